// Draws the desktop icon (an SVG of rectangles, some with rounded corners, on a 128×128 view
// box) as the window's icon: 64×64 ARGB pixels, each the cover of 4×4 samples, written as a C++
// source that the window library compiles. Run by the build: bake_icon ICON.svg OUT.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;       // pixels a side
constexpr double kView = 128.0; // the view box's units a side
constexpr int kSamples = 4;     // a side, within a pixel

struct Rect {
    double x = 0, y = 0, w = 0, h = 0, rx = 0;
    uint32_t rgb = 0;
};

std::optional<std::string> attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const auto at = element.find(key);
    if (at == std::string::npos) return std::nullopt;
    const auto from = at + key.size(), to = element.find('"', from);
    if (to == std::string::npos) return std::nullopt;
    return element.substr(from, to - from);
}

// The <rect> elements in document order; false when one lacks a size or a #rrggbb fill.
bool read_rects(const std::string& svg, std::vector<Rect>& out) {
    for (auto at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) {
        const std::string element = svg.substr(at, svg.find('>', at) - at);
        Rect r;
        auto number = [&](const char* name, double& v, bool needed) {
            const auto text = attribute(element, name);
            if (text) v = std::stod(*text);
            return text.has_value() || !needed;
        };
        const auto fill = attribute(element, "fill");
        if (!number("x", r.x, false) || !number("y", r.y, false) || !number("width", r.w, true) ||
            !number("height", r.h, true) || !number("rx", r.rx, false) || !fill ||
            fill->size() != 7 || (*fill)[0] != '#')
            return false;
        r.rgb = static_cast<uint32_t>(std::stoul(fill->substr(1), nullptr, 16));
        out.push_back(r);
    }
    return !out.empty();
}

bool inside(const Rect& r, double x, double y) {
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return false;
    // In a corner's square, within its quarter circle.
    const double cx = x < r.x + r.rx ? r.x + r.rx : x > r.x + r.w - r.rx ? r.x + r.w - r.rx : x;
    const double cy = y < r.y + r.rx ? r.y + r.rx : y > r.y + r.h - r.rx ? r.y + r.h - r.rx : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r.rx * r.rx;
}

uint32_t pixel(const std::vector<Rect>& rects, int px, int py) {
    double sum[3] = {0, 0, 0};
    int covered = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const double x = (px + (sx + 0.5) / kSamples) * kView / kSize;
            const double y = (py + (sy + 0.5) / kSamples) * kView / kSize;
            const Rect* top = nullptr;
            for (const Rect& r : rects)
                if (inside(r, x, y)) top = &r;
            if (!top) continue;
            ++covered;
            for (int c = 0; c < 3; ++c) sum[c] += top->rgb >> (16 - 8 * c) & 0xFF;
        }
    if (covered == 0) return 0;
    uint32_t argb = static_cast<uint32_t>(covered * 255 / (kSamples * kSamples)) << 24;
    for (int c = 0; c < 3; ++c)
        argb |= static_cast<uint32_t>(sum[c] / covered + 0.5) << (16 - 8 * c);
    return argb;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bake_icon ICON.svg OUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(in)), {});
    std::vector<Rect> rects;
    if (!read_rects(svg, rects)) {
        std::cerr << "bake_icon: " << argv[1] << ": no rectangles with a size and a #rrggbb fill\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Drawn by tools/bake-icon from data/org.lumarock.Lumarock.svg at build time.\n"
        << "#include \"host/window/window_icon.h\"\n\n"
        << "const uint32_t kWindowIcon[kWindowIconSize * kWindowIconSize] = {\n";
    for (int y = 0; y < kSize; ++y) {
        out << "   ";
        for (int x = 0; x < kSize; ++x) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " 0x%08X,", pixel(rects, x, y));
            out << hex;
        }
        out << "\n";
    }
    out << "};\n";
    std::ofstream(argv[2], std::ios::binary) << out.str();
    return 0;
}

// A decoder of the kitty graphics commands the terminal frontend writes, for tests: it keeps
// the images (24-bit RGB or 32-bit RGBA, zlib-compressed, or PNGs of palette indices, in base64
// chunks) and placements a
// terminal would, follows the cursor moves and screen clears, and gives the picture the placements
// show, before the terminal scales it. Whatever a terminal would not take (a stray byte, a chunk
// too long, a command that asks for a reply, a placement of an image it does not have) is noted as
// a fault.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DecodedPlacement {
    uint32_t image = 0, placement = 0;
    int col = 0, row = 0; // the cursor's cell when it was placed, from 0
    std::map<char, long> keys;
    long key(char k) const {
        auto it = keys.find(k);
        return it == keys.end() ? 0 : it->second;
    }
};

struct DecodedImage {
    int width = 0, height = 0;
    bool alpha = false;
    std::vector<uint32_t> xrgb; // ARGB where the image has alpha
};

class KittyDecoder {
  public:
    std::map<uint32_t, DecodedImage> images;
    std::map<std::pair<uint32_t, uint32_t>, DecodedPlacement> placements;
    std::vector<std::string> faults;

    void feed(std::string_view bytes) {
        pending_.append(bytes);
        std::size_t at = 0;
        const std::string_view s = pending_;
        while (at < s.size()) {
            if (s[at] != '\x1b') {
                fault("stray byte " + std::to_string(static_cast<unsigned char>(s[at])));
                ++at;
                continue;
            }
            if (at + 1 >= s.size()) break;
            if (s[at + 1] == '[') {
                std::size_t i = at + 2;
                while (i < s.size() && (s[i] < 0x40 || s[i] > 0x7E)) ++i;
                if (i == s.size()) break;
                csi(s.substr(at + 2, i - at - 2), s[i]);
                at = i + 1;
            } else if (s[at + 1] == '_') {
                const std::size_t end = s.find("\x1b\\", at + 2);
                if (end == std::string_view::npos) break;
                apc(s.substr(at + 2, end - at - 2));
                at = end + 2;
            } else {
                fault("unknown escape");
                at += 2;
            }
        }
        pending_.erase(0, at);
    }

    // The pixels the placements show, their source rectangle before scaling, those of higher z
    // over those of lower; empty (and a fault) when none is shown or they do not lie exactly
    // over one another.
    std::vector<uint32_t> shown(int& width, int& height) {
        width = height = 0;
        if (placements.empty()) {
            fault("nothing shown");
            return {};
        }
        std::vector<const DecodedPlacement*> order;
        for (const auto& [key, p] : placements) order.push_back(&p);
        std::stable_sort(order.begin(), order.end(),
                         [](auto* a, auto* b) { return a->key('z') < b->key('z'); });
        const DecodedPlacement& base = *order.front();
        std::vector<uint32_t> out;
        for (const DecodedPlacement* p : order) {
            if (p->col != base.col || p->row != base.row)
                return fault("placements at different cells"), std::vector<uint32_t>();
            for (char k : {'x', 'y', 'w', 'h', 'X', 'Y', 'c', 'r'})
                if (p->key(k) != base.key(k))
                    return fault(std::string("placements differ in ") + k), std::vector<uint32_t>();
            const DecodedImage& img = images[p->image];
            const long x = p->key('x'), y = p->key('y');
            const long w = p->key('w') ? p->key('w') : img.width - x;
            const long h = p->key('h') ? p->key('h') : img.height - y;
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > img.width || y + h > img.height)
                return fault("source rectangle outside the image"), std::vector<uint32_t>();
            if (out.empty()) out.assign(static_cast<std::size_t>(w * h), 0);
            for (long r = 0; r < h; ++r)
                for (long c = 0; c < w; ++c) {
                    const uint32_t px =
                        img.xrgb[static_cast<std::size_t>((y + r) * img.width + x + c)];
                    uint32_t& dst = out[static_cast<std::size_t>(r * w + c)];
                    const uint32_t alpha = img.alpha ? px >> 24 : 0xFF;
                    if (alpha == 0xFF)
                        dst = px & 0xFFFFFF;
                    else if (alpha != 0)
                        return fault("a pixel neither opaque nor transparent"),
                               std::vector<uint32_t>();
                }
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        }
        return out;
    }

  private:
    void fault(const std::string& what) { faults.push_back(what); }

    void csi(std::string_view params, char final) {
        if (final == 'H') {
            int row = 1, col = 1;
            const std::size_t semi = params.find(';');
            if (!params.empty()) row = std::atoi(std::string(params.substr(0, semi)).c_str());
            if (semi != std::string_view::npos)
                col = std::atoi(std::string(params.substr(semi + 1)).c_str());
            row_ = row - 1;
            col_ = col - 1;
        } else if (final == 'J' && params == "2") {
            placements.clear(); // clearing the screen takes the placements with it
        }
    }

    static std::map<char, std::string> parse_keys(std::string_view control) {
        std::map<char, std::string> keys;
        std::size_t at = 0;
        while (at < control.size()) {
            std::size_t comma = control.find(',', at);
            if (comma == std::string_view::npos) comma = control.size();
            const std::string_view kv = control.substr(at, comma - at);
            if (kv.size() >= 2 && kv[1] == '=') keys[kv[0]] = std::string(kv.substr(2));
            at = comma + 1;
        }
        return keys;
    }

    void apc(std::string_view body) {
        if (body.empty() || body[0] != 'G') return fault("an APC that is not a graphics command");
        body.remove_prefix(1);
        const std::size_t semi = body.find(';');
        const auto keys = parse_keys(body.substr(0, semi));
        const std::string_view payload =
            semi == std::string_view::npos ? std::string_view() : body.substr(semi + 1);
        if (payload.size() > 4096) fault("a chunk longer than 4096");
        auto get = [&](char k) {
            auto it = keys.find(k);
            return it == keys.end() ? std::string() : it->second;
        };
        auto num = [&](char k) { return std::atol(get(k).c_str()); };
        if (chunking_) {
            if (keys.size() != 1 || !keys.count('m')) fault("a later chunk with keys besides m");
            data_.append(payload);
            if (num('m') == 0) finish_transmit();
            return;
        }
        if (get('q') != "2") fault("a command that asks for replies");
        const std::string action = get('a').empty() ? "t" : get('a');
        if (action == "t") {
            first_ = keys;
            data_ = std::string(payload);
            chunking_ = num('m') == 1;
            if (!chunking_) finish_transmit();
        } else if (action == "p") {
            const uint32_t id = static_cast<uint32_t>(num('i'));
            if (!images.count(id)) return fault("a placement of an image not held");
            if (get('C') != "1") fault("a placement that moves the cursor");
            DecodedPlacement p;
            p.image = id;
            p.placement = static_cast<uint32_t>(num('p'));
            p.col = col_;
            p.row = row_;
            for (const auto& [k, v] : keys) p.keys[k] = std::atol(v.c_str());
            placements[{id, p.placement}] = p;
        } else if (action == "d") {
            const std::string what = get('d');
            const uint32_t id = static_cast<uint32_t>(num('i'));
            if (what == "i" && keys.count('p')) {
                placements.erase({id, static_cast<uint32_t>(num('p'))});
            } else if (what == "i" || what == "I") {
                for (auto it = placements.begin(); it != placements.end();)
                    it = it->first.first == id ? placements.erase(it) : std::next(it);
                if (what == "I") images.erase(id);
            } else {
                fault("a deletion of another kind");
            }
        } else {
            fault("action " + action);
        }
    }

    void finish_transmit() {
        chunking_ = false;
        auto get = [&](char k) {
            auto it = first_.find(k);
            return it == first_.end() ? std::string() : it->second;
        };
        const uint32_t id = static_cast<uint32_t>(std::atol(get('i').c_str()));
        if (get('f') == "100") {
            DecodedImage img;
            if (!png_image(base64(data_), img)) return;
            store(id, std::move(img));
            return;
        }
        const int w = std::atoi(get('s').c_str()), h = std::atoi(get('v').c_str());
        const bool alpha = get('f') == "32";
        if ((get('f') != "24" && !alpha) || w <= 0 || h <= 0)
            return fault("an image not of 24-bit RGB or 32-bit RGBA");
        const std::size_t depth = alpha ? 4 : 3;
        std::vector<uint8_t> raw = base64(data_);
        if (get('o') == "z") {
            std::vector<uint8_t> unpacked(static_cast<std::size_t>(w) * h * depth);
            uLongf n = static_cast<uLongf>(unpacked.size());
            if (uncompress(unpacked.data(), &n, raw.data(), static_cast<uLong>(raw.size())) !=
                    Z_OK ||
                n != unpacked.size())
                return fault("compressed data that does not inflate to the image");
            raw.swap(unpacked);
        }
        if (raw.size() != static_cast<std::size_t>(w) * h * depth) return fault("image size");
        DecodedImage img;
        img.width = w;
        img.height = h;
        img.alpha = alpha;
        img.xrgb.resize(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < img.xrgb.size(); ++i) {
            const uint8_t* p = raw.data() + i * depth;
            img.xrgb[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] |
                          (alpha ? uint32_t(p[3]) << 24 : 0);
        }
        store(id, std::move(img));
    }

    // A new image of an id replaces the old one and takes its placements away.
    void store(uint32_t id, DecodedImage img) {
        for (auto it = placements.begin(); it != placements.end();)
            it = it->first.first == id ? placements.erase(it) : std::next(it);
        images[id] = std::move(img);
    }

    static uint32_t be32(const uint8_t* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    // A PNG of palette indices (4 or 8 bits, scan lines of filter 0, the kind the frontend
    // writes), with its chunks' CRCs checked; transparency where it has a tRNS chunk.
    bool png_image(const std::vector<uint8_t>& png, DecodedImage& img) {
        static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (png.size() < 8 || !std::equal(sig, sig + 8, png.begin()))
            return fault("a PNG without its signature"), false;
        int depth = 0;
        std::vector<uint32_t> palette;
        std::vector<uint8_t> idat, trns;
        bool ended = false;
        for (std::size_t at = 8; at + 12 <= png.size() && !ended;) {
            const uint32_t n = be32(&png[at]);
            if (at + 12 + n > png.size()) return fault("a PNG chunk past its end"), false;
            const std::string type(png.begin() + at + 4, png.begin() + at + 8);
            const uint8_t* d = &png[at + 8];
            if (be32(d + n) != crc32(0, &png[at + 4], n + 4)) return fault("a PNG CRC"), false;
            if (type == "IHDR") {
                img.width = static_cast<int>(be32(d));
                img.height = static_cast<int>(be32(d + 4));
                depth = d[8];
                if (d[9] != 3 || (depth != 4 && depth != 8) || d[12] != 0)
                    return fault("a PNG not of palette indices"), false;
            } else if (type == "PLTE") {
                for (uint32_t i = 0; i + 3 <= n; i += 3)
                    palette.push_back(uint32_t(d[i]) << 16 | uint32_t(d[i + 1]) << 8 | d[i + 2]);
            } else if (type == "tRNS") {
                trns.assign(d, d + n);
            } else if (type == "IDAT") {
                idat.insert(idat.end(), d, d + n);
            } else if (type == "IEND") {
                ended = true;
            }
            at += 12 + n;
        }
        if (!ended || img.width <= 0 || img.height <= 0 || palette.empty())
            return fault("a PNG without its header, palette or end"), false;
        const std::size_t w = static_cast<std::size_t>(img.width);
        const std::size_t line = 1 + (w * static_cast<std::size_t>(depth) + 7) / 8;
        std::vector<uint8_t> raw(line * static_cast<std::size_t>(img.height));
        uLongf got = static_cast<uLongf>(raw.size());
        if (uncompress(raw.data(), &got, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
            got != raw.size())
            return fault("PNG data that does not inflate to its scan lines"), false;
        img.alpha = !trns.empty();
        img.xrgb.resize(w * static_cast<std::size_t>(img.height));
        for (std::size_t y = 0; y < static_cast<std::size_t>(img.height); ++y) {
            const uint8_t* row = raw.data() + y * line;
            if (row[0] != 0) return fault("a PNG filter other than none"), false;
            for (std::size_t x = 0; x < w; ++x) {
                const unsigned i =
                    depth == 8 ? row[1 + x] : (row[1 + x / 2] >> (x & 1 ? 0 : 4)) & 15;
                if (i >= palette.size()) return fault("a PNG index past its palette"), false;
                const uint32_t a = i < trns.size() ? trns[i] : 255;
                img.xrgb[y * w + x] = palette[i] | (img.alpha ? a << 24 : 0);
            }
        }
        return true;
    }

    std::vector<uint8_t> base64(std::string_view s) {
        std::vector<uint8_t> out;
        uint32_t acc = 0;
        int bits = 0;
        for (char c : s) {
            int v;
            if (c >= 'A' && c <= 'Z')
                v = c - 'A';
            else if (c >= 'a' && c <= 'z')
                v = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                v = c - '0' + 52;
            else if (c == '+')
                v = 62;
            else if (c == '/')
                v = 63;
            else if (c == '=')
                break;
            else {
                fault("a byte outside base64");
                continue;
            }
            acc = acc << 6 | static_cast<uint32_t>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<uint8_t>(acc >> bits));
            }
        }
        return out;
    }

    std::string pending_;
    int col_ = 0, row_ = 0;
    bool chunking_ = false;
    std::map<char, std::string> first_;
    std::string data_;
};

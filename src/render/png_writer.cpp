// The PNG writer, over libpng.
#include "render/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct PngFailure {
    std::string message;
};

void on_png_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->message = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// The rows of one image: stride bytes each, of `depth` bits a sample, RGB or palette indices.
struct PngImage {
    const uint8_t* rows;
    size_t stride;
    int width, height, depth, colour_type;
    const std::vector<png_color>* palette; // for palette images
};

// The libpng calls, apart so that nothing with a destructor lives across its setjmp. Palette
// images are written unfiltered with fast deflate: what text pictures need.
bool encode(FILE* file, const PngImage& image, PngFailure& failure) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    if (!png) {
        failure.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        failure.message = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), image.depth, image.colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.palette) {
        png_set_PLTE(png, info, image.palette->data(), static_cast<int>(image.palette->size()));
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rows + static_cast<size_t>(y) * image.stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes the image to path; a file left half-written is removed.
bool write_image(const std::string& path, const PngImage& image, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    PngFailure failure;
    bool ok = encode(file, image, failure);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        failure.message = std::strerror(errno);
    }
    if (!ok) {
        std::remove(path.c_str());
        error = "cannot write " + path + ": " + failure.message;
    }
    return ok;
}

bool empty_image(const std::string& path, int width, int height, std::string& error) {
    if (width > 0 && height > 0) return false;
    error = "cannot write " + path + ": the image is empty";
    return true;
}

} // namespace

bool write_png_indexed(const std::string& path, const uint8_t* numbers, int width, int height,
                       const uint32_t (&palette)[16], std::string& error) {
    if (empty_image(path, width, height, error)) return false;
    // Two colour numbers a byte, the left pixel in the high nibble.
    size_t stride = (static_cast<size_t>(width) + 1) / 2;
    std::vector<uint8_t> packed(stride * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = numbers + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint8_t* dst = packed.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x + 1 < width; x += 2)
            dst[x / 2] = static_cast<uint8_t>((src[x] & 0x0F) << 4 | (src[x + 1] & 0x0F));
        if (width & 1) dst[width / 2] = static_cast<uint8_t>((src[width - 1] & 0x0F) << 4);
    }
    std::vector<png_color> colours;
    for (uint32_t c : palette)
        colours.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                    static_cast<png_byte>(c)});
    return write_image(
        path, {packed.data(), stride, width, height, 4, PNG_COLOR_TYPE_PALETTE, &colours}, error);
}

bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error) {
    if (empty_image(path, width, height, error)) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        rgb[i * 3 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return write_image(
        path,
        {rgb.data(), static_cast<size_t>(width) * 3, width, height, 8, PNG_COLOR_TYPE_RGB, nullptr},
        error);
}

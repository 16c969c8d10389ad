// Graphics commands: packing, compression, base64 and chunking. Images of palette indices are
// PNGs of the render room's encoder; RGB goes out as kitty's own zlib-compressed pixels.
#include "host/terminal/pixels/kitty_graphics.h"

#include "host/render/png_writer.h"
#include "host/render/vga_font.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>

namespace {

void append_number(std::string& out, long long v) {
    // A long long needs at most 20 characters (a sign and 19 digits), so to_chars cannot run out
    // of room and its error is not looked at.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_key(std::string& out, char key, long long v) {
    // A continuation chunk goes straight from "\x1b_G" to its m key, which takes no comma; after
    // "a=t" or a number one is needed. out must not be empty.
    if (out.back() != 'G') out += ',';
    out += key;
    out += '=';
    append_number(out, v);
}

// Packs XRGB as 24-bit RGB (ARGB as 32-bit RGBA) into dst.
void pack_pixels(const uint32_t* xrgb, std::size_t pixels, bool alpha, std::vector<uint8_t>& dst) {
    const std::size_t depth = alpha ? 4 : 3;
    dst.resize(pixels * depth);
    uint8_t* d = dst.data();
    for (std::size_t i = 0; i < pixels; ++i, d += depth) {
        // With alpha, 0x80112233 becomes the bytes 11 22 33 80: the alpha moves from the top of
        // the word to the end of the pixel.
        d[0] = static_cast<uint8_t>(xrgb[i] >> 16);
        d[1] = static_cast<uint8_t>(xrgb[i] >> 8);
        d[2] = static_cast<uint8_t>(xrgb[i]);
        if (alpha) d[3] = static_cast<uint8_t>(xrgb[i] >> 24);
    }
}

// The commands that store packed (zlib) pixels as the image, in chunks.
void append_transmit(std::string& out, uint32_t image, const uint8_t* packed_data,
                     std::size_t packed, int width, int height, bool alpha, bool png = false) {
    // Chunks of whole base64 quanta: 3072 bytes make 4096 characters.
    constexpr std::size_t kRaw = kKittyChunk / 4 * 3;
    std::size_t at = 0;
    bool first = true;
    // The body runs once even for no bytes, so a failed compression still makes one complete
    // command with an empty payload.
    do {
        const std::size_t n = std::min<std::size_t>(kRaw, packed - at);
        const bool more = at + n < packed;
        out += "\x1b_G";
        if (first) {
            out += "a=t";
            append_key(out, 'i', image);
            // A PNG carries its own size and compression, so s, v and o go only with raw pixels.
            if (png) {
                append_key(out, 'f', 100);
            } else {
                append_key(out, 'f', alpha ? 32 : 24);
                append_key(out, 's', width);
                append_key(out, 'v', height);
                out += ",o=z";
            }
            append_key(out, 'q', 2);
        }
        // An image that fits one chunk has no m at all. 7000 bytes go as 3072 with m=1, 3072 with
        // m=1 and 856 with m=0.
        if (more || !first) append_key(out, 'm', more ? 1 : 0);
        out += ';';
        append_base64(out, packed_data + at, n);
        out += "\x1b\\";
        at += n;
        first = false;
    } while (at < packed);
}

} // namespace

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void append_base64(std::string& out, const uint8_t* data, std::size_t n) {
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += kBase64[v >> 18];
        out += kBase64[v >> 12 & 63];
        out += kBase64[v >> 6 & 63];
        out += kBase64[v & 63];
    }
    // One byte left gives two characters and "==", two give three and "=": 0x4D alone becomes
    // "TQ==". Padding ends the data, so a payload split over several calls must be cut at
    // multiples of three bytes, as append_transmit does.
    if (i < n) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < n) v |= uint32_t(data[i + 1]) << 8;
        out += kBase64[v >> 18];
        out += kBase64[v >> 12 & 63];
        out += i + 1 < n ? kBase64[v >> 6 & 63] : '=';
        out += '=';
    }
}

void kitty_transmit(std::string& out, uint32_t image, const uint32_t* xrgb, int width, int height,
                    bool alpha, KittyScratch& scratch) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pack_pixels(xrgb, pixels, alpha, scratch.rgb);
    // The worst-case size, so that compress2 always has room; the call then lowers packed to the
    // bytes really written.
    uLongf packed = compressBound(static_cast<uLong>(scratch.rgb.size()));
    scratch.packed.resize(packed);
    if (compress2(scratch.packed.data(), &packed, scratch.rgb.data(),
                  static_cast<uLong>(scratch.rgb.size()), 6) != Z_OK)
        packed = 0;
    append_transmit(out, image, scratch.packed.data(), packed, width, height, alpha);
}

struct KittyImageStream::State {
    z_stream z{};
    // open is true from a successful begin until finish, close or a failure; while it is false,
    // add ignores its pixels.
    bool open = false, alpha = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb, packed;
    // Indexed: the colours, the image's PNG as it is made, and the last two pixels matched with
    // their indices (a scan line of glyphs alternates between a foreground and a background).
    bool indexed = false;
    std::vector<uint32_t> colours;
    PngNibbleWriter png;
    uint32_t seen[2] = {0, 0};
    uint8_t seen_index[2] = {0, 0};

    // The latest match sits in seen[0], and a hit on seen[1] swaps the two. Once both colours of a
    // run are held, alternating between them never reaches the search through colours.
    uint8_t index_of(uint32_t px) {
        // The top byte of XRGB is dropped here as begin_indexed drops it from the colours, or
        // equal colours would fail to match.
        if (!alpha) px &= 0xFFFFFFu;
        if (px == seen[0]) return seen_index[0];
        if (px == seen[1]) {
            std::swap(seen[0], seen[1]);
            std::swap(seen_index[0], seen_index[1]);
            return seen_index[0];
        }
        uint8_t i = 0;
        while (i < colours.size() && colours[i] != px) ++i;
        if (i == colours.size()) i = 0; // not one of its colours: cannot come from the renderer
        seen[1] = seen[0];
        seen_index[1] = seen_index[0];
        seen[0] = px;
        seen_index[0] = i;
        return i;
    }
    // Rows of pixels as 4-bit indices, two a byte, into the PNG.
    void add_indexed(const uint32_t* px, std::size_t pixels) {
        const std::size_t w = static_cast<std::size_t>(width);
        // Only whole rows are encoded: pixels beyond the last full row are dropped by the
        // division, and a width of 0 gives no rows.
        const std::size_t lines = w ? pixels / w : 0;
        rgb.resize(png_nibble_stride(width));
        for (std::size_t y = 0; y < lines; ++y) {
            uint8_t* d = rgb.data();
            const uint32_t* s = px + y * w;
            std::size_t x = 0;
            for (; x + 2 <= w; x += 2)
                *d++ = static_cast<uint8_t>(index_of(s[x]) << 4 | index_of(s[x + 1]));
            // An odd width leaves its last pixel in the high four bits, with the low four 0.
            if (x < w) *d = static_cast<uint8_t>(index_of(s[x]) << 4);
            png.add(rgb.data());
        }
    }

    void close() {
        // Only the deflate path holds zlib state to release. Clearing open makes a second close
        // harmless.
        if (open && !indexed) deflateEnd(&z);
        open = false;
    }
    // Runs deflate over what is in z's input, growing the output as it fills.
    bool run(int flush) {
        for (;;) {
            // total_out counts the bytes written so far. Growing may move the buffer, so next_out
            // is worked out again on each turn; the first turn after begin grows it from 0 to
            // 262144 bytes.
            if (packed.size() - z.total_out < 65536) packed.resize(packed.size() + 262144);
            z.next_out = packed.data() + z.total_out;
            z.avail_out = static_cast<uInt>(packed.size() - z.total_out);
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_END) return true;
            // Z_BUF_ERROR only means that deflate could make no progress, so the loop goes on,
            // with more room if little is left.
            if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
            // Input used up with output room to spare means deflate holds back nothing it could
            // write now. Z_FINISH must go on until Z_STREAM_END, or the stream would lack its end.
            if (z.avail_in == 0 && z.avail_out > 0 && flush == Z_NO_FLUSH) return true;
        }
    }
};

KittyImageStream::KittyImageStream() : s_(std::make_unique<State>()) {}

KittyImageStream::~KittyImageStream() {
    // zlib's own memory is not freed by destroying State, so a stream still open is ended here.
    s_->close();
}

void KittyImageStream::begin_indexed(int width, int height, const uint32_t* colours, int count,
                                     bool alpha) {
    // This must come before indexed changes, since close goes by the old mode to tell whether a
    // deflate stream needs ending.
    s_->close();
    s_->alpha = alpha;
    s_->width = width;
    s_->height = height;
    s_->colours.clear();
    for (int i = 0; i < count; ++i)
        s_->colours.push_back(alpha ? colours[i] : colours[i] & 0xFFFFFFu);
    // Both entries start as colour 0 with index 0, a true pair; those left from the image before
    // could give indices into the wrong colours.
    for (int k = 0; k < 2; ++k) {
        s_->seen[k] = s_->colours.empty() ? 0 : s_->colours[0];
        s_->seen_index[k] = 0;
    }
    std::string error;
    s_->packed.clear(); // an image that cannot be made goes out empty
    s_->indexed = true;
    s_->open =
        s_->png.begin(width, height, s_->colours.data(), static_cast<int>(s_->colours.size()),
                      alpha, s_->packed, error, kGlyphWidth); // cells of 9 dots
}

void KittyImageStream::begin(int width, int height, bool alpha) {
    s_->close();
    s_->indexed = false;
    // Zeroed allocator fields make deflateInit use zlib's default ones, and total_out starts again
    // from 0.
    s_->z = z_stream{};
    s_->open = deflateInit(&s_->z, 6) == Z_OK;
    s_->alpha = alpha;
    s_->width = width;
    s_->height = height;
    s_->packed.clear();
}

void KittyImageStream::add(const uint32_t* xrgb, std::size_t pixels) {
    if (!s_->open) return;
    if (s_->indexed) {
        s_->add_indexed(xrgb, pixels);
        return;
    }
    pack_pixels(xrgb, pixels, s_->alpha, s_->rgb);
    s_->z.next_in = s_->rgb.data();
    s_->z.avail_in = static_cast<uInt>(s_->rgb.size());
    // run takes all the input before it returns true, so the next add may reuse rgb. After a
    // failure the stream is closed, and finish sends an empty payload.
    if (!s_->run(Z_NO_FLUSH)) s_->close();
}

void KittyImageStream::finish(std::string& out, uint32_t image) {
    if (s_->indexed) {
        if (s_->open) s_->png.finish();
        s_->open = s_->indexed = false;
        // Here the whole of packed is the image; the deflate path below passes total_out instead,
        // because run grows its buffer beyond what is written.
        append_transmit(out, image, s_->packed.data(), s_->packed.size(), s_->width, s_->height,
                        s_->alpha, true);
        return;
    }
    std::size_t packed = 0;
    if (s_->open) {
        s_->z.next_in = nullptr;
        s_->z.avail_in = 0;
        if (s_->run(Z_FINISH)) packed = s_->z.total_out;
    }
    s_->close();
    append_transmit(out, image, s_->packed.data(), packed, s_->width, s_->height, s_->alpha);
}

void kitty_place(std::string& out, const KittyPlacement& p) {
    out += "\x1b[";
    // The placement appears at the cursor, whose positions count from 1: row 0, column 0 gives
    // "\x1b[1;1H".
    append_number(out, p.row + 1);
    out += ';';
    append_number(out, p.col + 1);
    out += "H\x1b_Ga=p";
    append_key(out, 'i', p.image);
    append_key(out, 'p', p.placement);
    // x, X, Y and z are left out when 0, which is the protocol's default for them.
    if (p.src_x) append_key(out, 'x', p.src_x);
    append_key(out, 'y', p.src_y);
    append_key(out, 'w', p.src_w);
    append_key(out, 'h', p.src_h);
    if (p.offset_x) append_key(out, 'X', p.offset_x);
    if (p.offset_y) append_key(out, 'Y', p.offset_y);
    append_key(out, 'c', p.cols);
    append_key(out, 'r', p.rows);
    if (p.z) append_key(out, 'z', p.z);
    append_key(out, 'C', 1);
    append_key(out, 'q', 2);
    out += "\x1b\\";
}

void kitty_delete_placement(std::string& out, uint32_t image, uint32_t placement) {
    out += "\x1b_Ga=d,d=i";
    append_key(out, 'i', image);
    append_key(out, 'p', placement);
    append_key(out, 'q', 2);
    out += "\x1b\\";
}

void kitty_delete_image(std::string& out, uint32_t image) {
    out += "\x1b_Ga=d,d=I";
    append_key(out, 'i', image);
    append_key(out, 'q', 2);
    out += "\x1b\\";
}

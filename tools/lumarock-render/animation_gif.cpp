// The animation as a GIF through giflib: one global colour table of the 16 colours, a graphic
// control block (the delay in hundredths, nothing disposed) and an image of the changed
// rectangle for each frame, the NETSCAPE2.0 loop block for a loop.
#include "animation.h"

#include "format_image.h"

#include <gif_lib.h>

#include <cstring>

namespace {

// GIF's sizes are 16-bit.
constexpr int kGifLargest = 65535;

// giflib's write callback: UserData is the vector given to EGifOpen, and returning the full length
// tells giflib that everything was written.
int append_bytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// Owns the giflib handle. Any early return closes it through the destructor, where an error has
// nowhere to go; the normal end uses close(), which reports it and clears the pointer so that the
// handle is not closed twice.
struct GifWriter {
    GifFileType* gif = nullptr;
    ~GifWriter() {
        int err = 0;
        if (gif) EGifCloseFile(gif, &err);
    }
    bool close(std::string& error) {
        int err = 0;
        const int ok = EGifCloseFile(gif, &err);
        gif = nullptr;
        if (ok == GIF_OK) return true;
        error = std::string("giflib: ") + GifErrorString(err);
        return false;
    }
};

// Reads the error from the open handle, so it has to run before the writer closes it. It returns
// false so that a caller can return its result directly.
bool failed(GifFileType* gif, std::string& error) {
    error = std::string("giflib: ") + GifErrorString(gif->Error);
    return false;
}

} // namespace

bool animation_gif(AnimationCells& a, const VgaFont& font, std::vector<uint8_t>& out,
                   std::string& error) {
    const int line_height = a.style.line_height();
    const long width = static_cast<long>(a.columns) * a.style.glyph_width;
    // Too wide is refused, while too tall is cut below: rows can be left off the end, but columns
    // cannot without breaking every row.
    if (width > kGifLargest) {
        error = "the animation would be " + std::to_string(width) +
                " pixels wide, more than a GIF holds (65535)";
        return false;
    }
    if (static_cast<long>(a.rows) * line_height > kGifLargest) {
        // The rows a GIF holds; the rest of the picture is left out, and said so.
        const int rows = kGifLargest / line_height;
        a.note += std::string(a.note.empty() ? "" : "; ") + "a GIF holds " + std::to_string(rows) +
                  " of its " + std::to_string(a.rows) + " rows";
        // Cells are stored row by row, so shortening the vector drops the lowest rows. The cells
        // and a.rows must shrink together, and the caller's `a` stays cut: at 16 lines a row, 4095
        // rows remain.
        for (CellScreen& s : a.screens) s.cells.resize(static_cast<size_t>(rows) * a.columns * 2);
        a.rows = rows;
    }
    // Must start empty, since out.size() is taken below as the size of the file so far.
    out.clear();
    int err = 0;
    GifWriter w;
    w.gif = EGifOpen(&out, append_bytes, &err);
    if (!w.gif) {
        error = std::string("giflib: ") + GifErrorString(err);
        return false;
    }
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {static_cast<GifByteType>(a.palette[i] >> 16),
                      static_cast<GifByteType>(a.palette[i] >> 8),
                      static_cast<GifByteType>(a.palette[i])};
    // giflib copies the map into the screen description, so it is freed at once, whether or not
    // that worked. The count given to GifMakeMapObject must be a power of two, as 16 is.
    ColorMapObject* map = GifMakeMapObject(16, colours);
    // The version goes out with the screen description, so it is set first; the extensions below
    // belong to GIF89a.
    EGifSetGifVersion(w.gif, true);
    const bool screen_ok = map && EGifPutScreenDesc(w.gif, static_cast<int>(width),
                                                    a.rows * line_height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!screen_ok) return failed(w.gif, error);
    // A playback gets no loop block and so runs once. In the block's data, 1 is the sub-block's
    // number and the two zeros a 16-bit loop count, where 0 means without end.
    if (a.plays == 0) {
        static const GifByteType kNetscape[] = "NETSCAPE2.0";
        static const GifByteType kForEver[] = {1, 0, 0};
        if (EGifPutExtensionLeader(w.gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(w.gif, 11, kNetscape) != GIF_OK ||
            EGifPutExtensionBlock(w.gif, 3, kForEver) != GIF_OK ||
            EGifPutExtensionTrailer(w.gif) != GIF_OK)
            return failed(w.gif, error);
    }
    const std::vector<uint8_t>* before = nullptr;
    std::vector<GifPixelType> line;
    uint32_t shown_cs = 0; // the hundredths given so far, so that rounding never adds up
    for (size_t i = 0; i < a.screens.size(); ++i) {
        const CellScreen& s = a.screens[i];
        const uint32_t end = i + 1 < a.screens.size() ? a.screens[i + 1].start_ms : a.end_ms;
        CellRect rect;
        if (!changed_cells(a, before, s.cells, rect)) continue;
        if (!animation_has_room(a, out.size(), i)) break;
        // Each end is rounded from the start of the animation, and the delay is the difference:
        // ends at 267 and 533 ms become 27 and 53, so the delays are 27 and 26.
        const uint32_t end_cs = (end + 5) / 10;
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        // The field has 16 bits, so a longer stay is cut to 65535 hundredths, about 11 minutes.
        gcb.DelayTime = static_cast<int>(std::min<uint32_t>(end_cs - shown_cs, 65535));
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        shown_cs = end_cs;
        GifByteType block[4];
        EGifGCBToExtension(&gcb, block);
        RectDrawer d(a, font, s.cells, rect);
        // The control block applies to the image that follows it, so the two are written in this
        // order with nothing between.
        if (EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, 4, block) != GIF_OK ||
            EGifPutImageDesc(w.gif, rect.col * a.style.glyph_width, rect.row * line_height,
                             d.width(), d.height(), false, nullptr) != GIF_OK)
            return failed(w.gif, error);
        line.resize(static_cast<size_t>(d.width()));
        for (int y = 0; y < d.height(); ++y) {
            const uint8_t* nibbles = d.row(y);
            // giflib takes one byte a pixel, and the left dot of a pair is in the high half: 0x4F
            // becomes 4, then 15.
            for (int x = 0; x < d.width(); ++x)
                line[x] = x % 2 ? nibbles[x / 2] & 0x0F : nibbles[x / 2] >> 4;
            if (EGifPutLine(w.gif, line.data(), d.width()) != GIF_OK) return failed(w.gif, error);
        }
        before = &s.cells;
    }
    return w.close(error);
}

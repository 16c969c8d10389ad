/*
 * Gives a LoadedPicture its cell grid within the shared bounds. size_rows serves loaders that know
 * the number of cells beforehand and replaces the grid; grow_to_row extends it downwards as rows
 * are reached. Both check before they change the picture, so a failure leaves it as it was and
 * only sets the message.
 */
#include "program/formats/cell_grid.h"

#include <algorithm>

bool size_rows(int width, size_t count, LoadedPicture& out, std::string& error) {
    if (width <= 0 || width > kMaxPictureWidth) {
        error = "the width " + std::to_string(width) + " is outside 1 to " +
                std::to_string(kMaxPictureWidth);
        return false;
    }
    if (count == 0) {
        error = "the picture has no cells";
        return false;
    }
    if (count > kMaxPictureCells) {
        error = "the picture has more than " + std::to_string(kMaxPictureCells) + " cells";
        return false;
    }
    // Rounds up: 161 cells at width 80 make 240 / 80 = 3 rows, and cells 161 to 239 are blanked
    // below.
    const size_t rows = (count + width - 1) / width;
    if (rows > static_cast<size_t>(kMaxPictureHeight)) {
        error = "the picture is taller than " + std::to_string(kMaxPictureHeight) + " rows";
        return false;
    }
    out.width = width;
    out.height = static_cast<int>(rows);
    out.cells.assign(rows * width * 2, 0);
    for (size_t i = count; i < rows * width; ++i) {
        out.cells[2 * i] = kBlankChar;
        out.cells[2 * i + 1] = kBlankAttr;
    }
    return true;
}

bool grow_to_row(LoadedPicture& out, int y, std::string& error, int width) {
    if (y < out.height) return true;
    if (y >= kMaxPictureHeight || static_cast<size_t>(y + 1) * width > kMaxPictureCells) {
        // The bound that applies is the smaller of the height limit and the rows the cell limit
        // allows at this width.
        const size_t tallest =
            std::min<size_t>(kMaxPictureHeight, kMaxPictureCells / static_cast<size_t>(width));
        error = "row " + std::to_string(y + 1) + " is beyond the tallest picture (" +
                std::to_string(tallest) + " rows)";
        return false;
    }
    out.width = width;
    // Only the cells added are blanked. Rows already there are not rearranged, so `width` must
    // stay the same from call to call for one picture.
    const size_t from = out.cells.size();
    out.cells.resize(static_cast<size_t>(y + 1) * width * 2);
    for (size_t i = from; i < out.cells.size(); i += 2) {
        out.cells[i] = kBlankChar;
        out.cells[i + 1] = kBlankAttr;
    }
    out.height = y + 1;
    return true;
}

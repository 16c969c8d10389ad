#!/usr/bin/env python3
"""Draws the browser's frame picture and writes it as src/program/browser/frame_screen.cpp.

The picture is 80x25 cells of (character, attribute) in code page 437: the LUMAROCK logo in
half-block "pixels" on rows 1 to 7, the borders of the list area on rows 8 to 22, the lower
border on row 23, and the blank rows 24 and 25. Run it from the source tree's root:
    python3 tools/frame-screen/make_frame_screen.py > src/program/browser/frame_screen.cpp
"""

import sys

W, H = 80, 25
FULL, LOWER, UPPER, LEFT, RIGHT = 0xDB, 0xDC, 0xDF, 0xDD, 0xDE
LIGHT, MEDIUM, DARK = 0xB0, 0xB1, 0xB2

# The logo's letters, 7 pixels wide and 10 tall; each text row holds two pixel rows.
LETTERS = {
    "L": ["##.....", "##.....", "##.....", "##.....", "##.....",
          "##.....", "##.....", "##.....", "#######", "#######"],
    "U": ["##...##", "##...##", "##...##", "##...##", "##...##",
          "##...##", "##...##", "##...##", "#######", ".#####."],
    "M": ["##...##", "###.###", "#######", "##.#.##", "##.#.##",
          "##...##", "##...##", "##...##", "##...##", "##...##"],
    "A": [".#####.", "#######", "##...##", "##...##", "#######",
          "#######", "##...##", "##...##", "##...##", "##...##"],
    "R": ["######.", "#######", "##...##", "##...##", "######.",
          "######.", "##..##.", "##...##", "##...##", "##...##"],
    "O": [".#####.", "#######", "##...##", "##...##", "##...##",
          "##...##", "##...##", "##...##", "#######", ".#####."],
    "C": [".######", "#######", "##.....", "##.....", "##.....",
          "##.....", "##.....", "##.....", "#######", ".######"],
    "K": ["##...##", "##..##.", "##.##..", "####...", "###....",
          "####...", "##.##..", "##..##.", "##...##", "##...##"],
}
WORD = "LUMAROCK"
LOGO_TOP = 2  # text row of the logo's first pixel row pair
# Colour of each pixel row of the letters: white at the top through cyan to light blue.
ROW_COLOURS = [0x0F, 0x0F, 0x0B, 0x0B, 0x0B, 0x03, 0x03, 0x03, 0x09, 0x09]
SHADOW = 0x01  # blue: usable as a background too


def blank(attr):
    return [0x20, attr]


def main():
    cells = [[blank(0x0F) for _ in range(W)] for _ in range(H)]  # cells[row][col], from 0

    def put(col, row, ch, attr):  # 1-based, as the screen counts
        cells[row - 1][col - 1] = [ch, attr]

    # Header: the logo as pixels (x, y) -> colour, with a shadow one pixel right and down.
    pixels = {}
    width = len(WORD) * 8 - 1
    left = (W - width) // 2 + 1  # 1-based column of the first pixel
    for n, letter in enumerate(WORD):
        for y, line in enumerate(LETTERS[letter]):
            for x, bit in enumerate(line):
                if bit == "#":
                    pixels[(left + n * 8 + x, y)] = ROW_COLOURS[y]
    shadow = {}
    for (x, y) in pixels:
        if (x + 1, y + 1) not in pixels:
            shadow[(x + 1, y + 1)] = SHADOW
    shadow.update(pixels)
    pixels = shadow

    # The rule under the logo, pixel row 11 (the lower half of text row 7): brightest in the
    # middle, fading to blue at the edges where it meets the borders.
    def ramp(col):
        d = abs(col - 40.5) / 40.0  # 0 in the middle, 1 at the edges
        return 0x0B if d < 0.2 else 0x03 if d < 0.45 else 0x09 if d < 0.75 else 0x01

    for col in range(1, W + 1):
        pixels.setdefault((col, 11), ramp(col))

    for row in range(1, 8):
        for col in range(1, W + 1):
            put(col, row, 0x20, 0x00)
    for col in range(1, W + 1):
        for pair in range(6):
            top = pixels.get((col, pair * 2))
            bottom = pixels.get((col, pair * 2 + 1))
            row = LOGO_TOP + pair
            if top is None and bottom is None:
                continue
            if top == bottom:
                put(col, row, FULL, top)
            elif bottom is None:
                put(col, row, UPPER, top)
            elif top is None:
                put(col, row, LOWER, bottom)
            elif top <= 7:
                put(col, row, LOWER, bottom | top << 4)
            elif bottom <= 7:
                put(col, row, UPPER, top | bottom << 4)
            else:
                put(col, row, FULL, top)

    # Row 1: an upper half-block rule over the logo, leaving half a row of black above it.
    for col in range(1, W + 1):
        put(col, 1, UPPER, ramp(col))
    # Beside the logo, shades that thicken towards the frame's edges, on rows 2 to 6.
    shades = [(DARK, 0x01), (MEDIUM, 0x01), (LIGHT, 0x01), (LIGHT, 0x08), (0x20, 0x00)]
    for row in range(2, 7):
        for i, (ch, attr) in enumerate(shades):
            if cells[row - 1][i][0] == 0x20:
                put(1 + i, row, ch, attr)
            if cells[row - 1][W - 1 - i][0] == 0x20:
                put(W - i, row, ch, attr)

    # Borders of the list area: shaded outer columns and a bright inner edge that dims
    # downwards, continuing the rule's colours at its ends.
    for row in range(8, 23):
        inner = 0x0B if row < 11 else (0x03 if row < 15 else (0x09 if row < 19 else 0x01))
        put(1, row, MEDIUM, 0x01)
        put(2, row, RIGHT, inner)
        put(79, row, LEFT, inner)
        put(80, row, MEDIUM, 0x01)
        put(3, row, 0x20, 0x08)
        for col in range(4, 79):
            put(col, row, 0x20, 0x07)

    # Lower border: an upper half-block rule that closes the frame.
    for col in range(1, W + 1):
        put(col, 23, UPPER, ramp(col))
    put(1, 23, DARK, 0x01)
    put(2, 23, UPPER, 0x01)
    put(79, 23, UPPER, 0x01)
    put(80, 23, DARK, 0x01)

    # Row 24: blank but for one shade cell under the frame's corner; row 25: the status line.
    for col in range(1, W + 1):
        put(col, 24, 0x20, 0x0F)
        put(col, 25, 0x20, 0x0F)
    put(1, 24, LIGHT, 0x01)

    out = sys.stdout
    out.write("// The frame picture of the list screen: the LUMAROCK logo in half-block pixels, the\n")
    out.write("// borders of the list area and the blank status rows, 80x25 cells of character and\n")
    out.write("// attribute. Drawn by tools/frame-screen/make_frame_screen.py; edit the picture there.\n")
    out.write('#include "program/browser/frame_screen.h"\n\n')
    out.write("// clang-format off\n")
    out.write("const std::array<uint8_t, 4000> FrameScreen = {\n")
    for row in range(H):
        out.write("    // row %d\n" % (row + 1))
        flat = [b for c in cells[row] for b in c]
        for i in range(0, len(flat), 16):
            out.write("    " + ", ".join("0x%02X" % b for b in flat[i:i + 16]) + ",\n")
    out.write("};\n")
    out.write("// clang-format on\n")


if __name__ == "__main__":
    main()

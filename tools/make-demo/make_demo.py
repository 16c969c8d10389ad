#!/usr/bin/env python3
"""Writes the demo pictures in demo/: ANSI art drawn on an 80-column canvas, encoded with the
fewest colour sequences, ended by an end-of-file byte and a SAUCE record.

    python3 tools/make-demo/make_demo.py [OUTPUT_DIR]     (default: demo/ beside tools/)

The output is the same on every run, so the committed pictures can be checked against it.
"""
import math
import os
import struct
import sys

# PC colour numbers.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)
NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
         "dark grey", "light blue", "light green", "light cyan", "light red",
         "light magenta", "yellow", "white"]
# PC colour number to ANSI colour index (the map is its own inverse).
ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

FULL, UPPER, LOWER, LIGHT, MEDIUM, DENSE = 0xDB, 0xDF, 0xDC, 0xB0, 0xB1, 0xB2


def attr(fg, bg=BLACK, blink=False):
    return (fg & 15) | ((bg & 7) << 4) | (0x80 if blink else 0)


class Canvas:
    def __init__(self, rows):
        self.rows = rows
        self.cells = [[(0x20, attr(GREY)) for _ in range(80)] for _ in range(rows)]

    def put(self, col, row, ch, a):
        if 0 <= col < 80 and 0 <= row < self.rows:
            self.cells[row][col] = (ch if isinstance(ch, int) else ord(ch), a)

    def text(self, col, row, s, a):
        for i, c in enumerate(s):
            self.put(col + i, row, c, a)

    def centre(self, row, s, a):
        self.text((80 - len(s)) // 2, row, s, a)

    def fill(self, col, row, width, height, ch, a):
        for r in range(row, row + height):
            for c in range(col, col + width):
                self.put(c, r, ch, a)

    def box(self, col, row, width, height, a, double=True):
        h, v, tl, tr, bl, br = ((0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC) if double else
                                (0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9))
        right, bottom = col + width - 1, row + height - 1
        for c in range(col + 1, right):
            self.put(c, row, h, a)
            self.put(c, bottom, h, a)
        for r in range(row + 1, bottom):
            self.put(col, r, v, a)
            self.put(right, r, v, a)
        self.put(col, row, tl, a)
        self.put(right, row, tr, a)
        self.put(col, bottom, bl, a)
        self.put(right, bottom, br, a)


def sgr(state, a):
    """The sequence that takes the attribute from state to a, and the new state."""
    fg, bright, bg, blink = a & 7, a & 8, (a >> 4) & 7, a & 0x80
    codes = []
    if (state & 8 and not bright) or (state & 0x80 and not blink):
        codes.append(0)
        state = 0x07
    if bright and not state & 8:
        codes.append(1)
    if blink and not state & 0x80:
        codes.append(5)
    if fg != state & 7:
        codes.append(30 + ANSI[fg])
    if bg != (state >> 4) & 7:
        codes.append(40 + ANSI[bg])
    if not codes:
        return b"", state
    return b"\x1b[" + ";".join(map(str, codes)).encode() + b"m", a


def blank(cell):
    ch, a = cell
    return ch == 0x20 and (a & 0x70) == 0


def encode(canvas):
    """The canvas as ANSI bytes: runs of black blanks skipped with a forward move, trailing ones
    left out (a row of all 80 cells wraps to the next by itself, shorter rows end in CR LF)."""
    out = bytearray(b"\x1b[0m")
    state = 0x07
    for row in canvas.cells:
        # The end-of-file byte and ESC would be taken as such, never shown as glyphs.
        assert all(ch not in (0x1A, 0x1B) for ch, _ in row)
        end = 80
        while end > 0 and blank(row[end - 1]):
            end -= 1
        col = 0
        while col < end:
            if blank(row[col]):
                run = col
                while run < end and blank(row[run]):
                    run += 1
                if run - col >= 4:
                    out += b"\x1b[%dC" % (run - col)
                    col = run
                    continue
            ch, a = row[col]
            if ch == 0x20 and (a & 0x70) == (state & 0x70):
                a = state  # a blank shows only its background
            seq, state = sgr(state, a)
            out += seq
            out.append(ch)
            col += 1
        if end < 80:
            out += b"\r\n"
    out += b"\x1b[0m"
    return bytes(out)


def sauce(title, rows, data_size):
    def field(s, n):
        return s.encode("cp437")[:n].ljust(n, b" ")
    record = (b"SAUCE" + b"00" + field(title, 35) + field("Lumarock", 20) +
              field("Lumarock demo", 20) + b"20251224" + struct.pack("<I", data_size) +
              bytes([1, 1]) + struct.pack("<HHHH", 80, rows, 0, 0) + bytes([0, 0]) +
              b"IBM VGA".ljust(22, b"\0"))
    assert len(record) == 128
    return record


def picture(canvas, title):
    data = encode(canvas)
    blob = data + b"\x1a" + sauce(title, canvas.rows, len(data))
    assert len(blob) <= 65000, (title, len(blob))
    return blob


# --- LOGO.ANS -------------------------------------------------------------------------------

LETTERS = {
    "L": ["#..", "#..", "#..", "#..", "###"],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "A": ["###", "#.#", "###", "#.#", "#.#"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "O": ["###", "#.#", "#.#", "#.#", "###"],
    "C": ["###", "#..", "#..", "#..", "###"],
    "K": ["#.#", "#.#", "##.", "#.#", "#.#"],
}


def logo():
    c = Canvas(25)
    edge = attr(LCYAN, BLUE)
    c.box(0, 0, 80, 25, edge)
    # Night sky: shades of blue near the top, a moon, stars, some of them blinking.
    for col in range(1, 79):
        c.put(col, 1, DENSE, attr(BLUE))
        c.put(col, 2, MEDIUM, attr(BLUE))
        c.put(col, 3, LIGHT, attr(BLUE))
    for row, line in enumerate((" \xdc\xdb\xdb\xdc", "\xdb\xdb\xdb\xdb\xdb\xdb", " \xdf\xdb\xdb\xdf")):
        for i, ch in enumerate(line):
            if ch != " ":
                c.put(68 + i, 1 + row, ord(ch), attr(YELLOW if row else WHITE, BLUE))
    stars = [(5, 3), (17, 2), (29, 3), (41, 1), (52, 3), (61, 2), (76, 3), (11, 11), (71, 12),
             (36, 2), (58, 11), (23, 12), (46, 3), (3, 12), (77, 10), (9, 1), (32, 1)]
    for i, (col, row) in enumerate(stars):
        c.put(col, row, "*" if i % 3 == 0 else (0xFA if i % 3 == 1 else 0x0F),
              attr(WHITE if i % 2 else YELLOW, BLUE if row < 4 else BLACK, blink=(i % 4 == 0)))
    # The name in block letters, lit from above: yellow at the top to red at the foot,
    # with a shadow of stone down and to the right.
    shades = [attr(YELLOW), attr(YELLOW), attr(LRED), attr(RED), attr(RED)]
    word = "LUMAROCK"
    gap = 2
    width = sum(len(LETTERS[ch][0]) * 2 for ch in word) + gap * (len(word) - 1)
    left, top = (80 - width) // 2, 5
    for shadow in (True, False):
        col = left
        for ch in word:
            rows = LETTERS[ch]
            for y, line in enumerate(rows):
                for x, px in enumerate(line):
                    if px != "#":
                        continue
                    for dx in (0, 1):
                        if shadow:
                            c.put(col + 2 * x + dx + 1, top + y + 1, MEDIUM, attr(DARK))
                        else:
                            c.put(col + 2 * x + dx, top + y, FULL, shades[y])
            col += len(rows[0]) * 2 + gap
    # The tag lines.
    c.centre(12, " an ANSI-art browser and viewer ", attr(LCYAN))
    c.centre(13, "80 columns, 400 rows, scrolled by single scan lines", attr(GREY))
    # Mountains of rock under the sky: a lit ridge line, shaded stone, then the ground.
    for col in range(1, 79):
        h = (3.0 + 2.0 * math.sin(col / 7.0) + 1.2 * math.sin(col / 2.7 + 1.0)
             + 0.7 * math.sin(col / 1.3))
        ridge = 23 - max(1, min(7, int(round(h))))
        for row in range(ridge, 24):
            depth = row - ridge
            if depth == 0:
                ch, a = LOWER, attr(GREY)
            elif depth == 1:
                ch, a = DENSE, attr(GREY, BROWN)
            elif depth < 4:
                ch, a = MEDIUM, attr(DARK, BROWN)
            else:
                ch, a = LIGHT, attr(BROWN, BLACK)
            if row == 23:
                ch, a = DENSE, attr(BROWN, RED)
            c.put(col, row, ch, a)
    # Labels set into the bottom edge of the frame.
    c.put(2, 24, 0xB5, edge)
    c.text(3, 24, " Esc or End: back to the list ", attr(WHITE, BLUE))
    c.put(33, 24, 0xC6, edge)
    c.put(61, 24, 0xB5, edge)
    c.text(62, 24, " demo/LOGO.ANS ", attr(LCYAN, BLUE))
    c.put(77, 24, 0xC6, edge)
    return c


# --- COLOURS.ANS ----------------------------------------------------------------------------

def colours():
    c = Canvas(25)
    c.box(0, 0, 80, 25, attr(GREY))
    c.centre(0, " \xb5 The 16 colours of the VGA text screen \xc6 ", attr(WHITE))
    c.text(2, 2, "fore \\ back", attr(WHITE))
    for bg in range(8):
        c.text(16 + bg * 8, 2, " %-7s" % NAMES[bg].split()[-1][:7], attr(WHITE if bg else GREY, bg))
    for fg in range(16):
        row = 3 + fg
        name = NAMES[fg].replace("light ", "lt ") if fg > 8 else NAMES[fg]
        c.text(2, row, "%2d %-11s" % (fg, name), attr(fg if fg else DARK))
        for bg in range(8):
            a = attr(fg, bg)
            c.text(16 + bg * 8, row, " %02X " % a, a)
            for i, ch in enumerate((FULL, DENSE, MEDIUM, LIGHT)):
                c.put(16 + bg * 8 + 4 + i, row, ch, a)
    c.text(2, 20, "shades \xb0\xb1\xb2\xdb of every colour on black, then on its own dark half:",
           attr(GREY))
    for colour in range(16):
        col = colour * 5
        for i, ch in enumerate((LIGHT, MEDIUM, DENSE, FULL, FULL)):
            c.put(col + i, 21, ch, attr(colour))
            c.put(col + i, 22, (LIGHT, MEDIUM, DENSE, FULL, FULL)[4 - i],
                  attr(colour, colour & 7))
        c.text(col + 1, 23, "%2d" % colour, attr(colour if colour else DARK))
    c.text(2, 24, " attribute = background x 16 + foreground ", attr(GREY))
    c.text(52, 24, " demo/COLOURS.ANS ", attr(GREY))
    c.put(0, 24, 0xC8, attr(GREY))
    c.put(79, 24, 0xBC, attr(GREY))
    return c


# --- BLINK.ANS ------------------------------------------------------------------------------

def blink():
    c = Canvas(25)
    c.box(0, 0, 80, 25, attr(LMAGENTA, MAGENTA))
    c.centre(0, " \xb5 Blink and the graphics renditions \xc6 ", attr(WHITE, MAGENTA))
    # A marquee: two rows of blocks whose blinking halves alternate.
    for col in range(2, 78):
        on = (col // 2) % 2 == 0
        c.put(col, 2, LOWER, attr(YELLOW if on else LRED, BLACK, blink=on))
        c.put(col, 4, UPPER, attr(LRED if on else YELLOW, BLACK, blink=not on))
    c.centre(3, "  \x04  B L I N K  \x04  ", attr(WHITE, RED, blink=True))
    rows = [
        ("ESC[5m", "blinking text", attr(GREY, BLACK, True)),
        ("ESC[5;44;33m", "blinks the foreground only", attr(BROWN, BLUE, True)),
        ("ESC[1m", "bright: intensity on", attr(WHITE)),
        ("ESC[1m ESC[32m", "bright stays through a new colour", attr(LGREEN)),
        ("ESC[0;32m", "code 0 turns it off again", attr(GREEN)),
        ("ESC[1;34;45m", "bright blue on magenta", attr(LBLUE, MAGENTA)),
        ("ESC[44;33m", "brown on blue", attr(BROWN, BLUE)),
        ("ESC[0;1;5;46;33m", "yellow on cyan, blinking", attr(YELLOW, CYAN, True)),
        ("ESC[7m ESC[4m", "reverse and underline: no effect", attr(GREY)),
    ]
    for i, (seq, what, a) in enumerate(rows):
        row = 6 + i
        c.text(3, row, seq, attr(LCYAN))
        c.text(21, row, "\x10", attr(DARK))
        c.text(23, row, " " + what + " ", a)
    # Blinking over every background: the background keeps only its dark half.
    c.text(3, 16, "blink over the eight backgrounds:", attr(GREY))
    for bg in range(8):
        col = 3 + bg * 9
        c.text(col, 17, "  %-6s " % ("\x0f" * 3), attr(WHITE, bg, blink=True))
        c.text(col, 18, " " + NAMES[bg].split()[-1][:7].ljust(7) + " ", attr(WHITE if bg != 7 else BLACK, bg))
    # Steady and blinking side by side, so the two phases can be compared.
    c.text(3, 20, "steady", attr(GREY))
    c.text(10, 20, "\xdb\xdb\xb2\xb2\xb1\xb1\xb0\xb0", attr(LCYAN))
    c.text(20, 20, "blinking", attr(GREY))
    c.text(29, 20, "\xdb\xdb\xb2\xb2\xb1\xb1\xb0\xb0", attr(LCYAN, BLACK, True))
    c.text(39, 20, "half and half", attr(GREY))
    for i in range(8):
        c.put(53 + i, 20, FULL if i % 2 else DENSE, attr(LMAGENTA, BLACK, blink=bool(i % 2)))
    c.text(3, 22, "The VGA blinks the foreground of every cell with bit 7 set,", attr(DARK))
    c.text(3, 23, "16 frames on and 16 off.", attr(DARK))
    c.text(58, 24, " demo/BLINK.ANS ", attr(WHITE, MAGENTA))
    return c


# --- TALL.ANS -------------------------------------------------------------------------------

def tall():
    rows = 230
    c = Canvas(rows)
    bands = [BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, BLUE, GREEN, CYAN, RED]
    for row in range(rows):
        page = row // 25
        band = bands[page]
        # The ruler: the row's number on the left, a tick every fifth row.
        c.text(0, row, "%3d" % row, attr(GREY if row % 5 == 0 else DARK))
        c.put(3, row, 0xC3 if row % 5 == 0 else 0xB3, attr(band | 8))
        # A ribbon that winds down the page: any seam in the scroll shows as a kink.
        centre = 40 + 22 * math.sin(row / 9.0) + 6 * math.sin(row / 3.1)
        x0 = int(round(centre)) - 4
        for i, ch in enumerate((LIGHT, MEDIUM, DENSE, FULL, FULL, FULL, DENSE, MEDIUM, LIGHT)):
            c.put(x0 + i, row, ch, attr(band | 8 if 2 < i < 6 else band))
        # A second, thin ribbon in the other phase.
        x1 = int(round(40 - 22 * math.sin(row / 9.0)))
        c.put(x1, row, 0xFE, attr(YELLOW if row % 25 else WHITE))
        # The page edge on the right: the band colour of this screenful.
        c.fill(77, row, 3, 1, MEDIUM, attr(band))
        c.put(79, row, FULL, attr(band))
    for page in range(rows // 25 + 1):
        row = page * 25
        if row < rows and row not in (0, 100, 200):
            c.text(5, row, " screen %d: rows %d-%d " % (page + 1, row, min(row + 24, rows - 1)),
                   attr(WHITE, bands[page]))
    c.fill(5, 0, 70, 1, 0x20, attr(WHITE, BLUE))
    c.text(6, 0, "TALL: %d rows. Hold the arrow keys: the view speeds up and glides on." % rows,
           attr(WHITE, BLUE))
    c.text(6, 1, "The viewer holds 125 rows in video memory; every 100 rows it moves its",
           attr(LCYAN))
    c.text(6, 2, "window along. The rows below mark where the window steps happen.", attr(LCYAN))
    for row, window in ((100, "100-224"), (200, "200-229")):
        c.fill(4, row, 73, 1, 0xCD, attr(YELLOW, RED))
        c.text(8, row, " \x10 window step: video memory now holds rows %s \x11 " % window,
               attr(WHITE, RED))
        c.fill(4, row - 1, 73, 1, LOWER, attr(RED))
        c.fill(4, row + 1, 73, 1, UPPER, attr(RED))
        c.text(8, row + 2, " scrolling back up above this row steps the window back ",
               attr(YELLOW))
    c.fill(4, rows - 1, 73, 1, 0x20, attr(WHITE, GREEN))
    c.text(6, rows - 1, "the end: row %d. The view rests with this row at the bottom." % (rows - 1),
           attr(WHITE, GREEN))
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "demo")
    os.makedirs(out, exist_ok=True)
    pictures = [
        ("LOGO.ANS", logo(), "Lumarock"),
        ("COLOURS.ANS", colours(), "The 16 colours"),
        ("BLINK.ANS", blink(), "Blink and renditions"),
        ("TALL.ANS", tall(), "A tall picture: the window steps"),
    ]
    for name, canvas, title in pictures:
        blob = picture(canvas, title)
        with open(os.path.join(out, name), "wb") as f:
            f.write(blob)
        print("%-12s %6d bytes, %d rows" % (name, len(blob), canvas.rows))


if __name__ == "__main__":
    main()

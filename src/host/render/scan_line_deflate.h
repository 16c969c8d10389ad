// A zlib stream (deflate with dynamic Huffman blocks) of an image's scan lines, each behind its
// filter-type byte 0, made for pictures of text: the matches are looked for where text repeats
// (the line above, the next cell of a run, a line seen before) rather than by searching bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Appends to out the zlib stream of `lines` scan lines of `bytes` bytes each, asked of `row` in
// order, each behind a filter-type byte 0 (PNG's "None"). `period`: the bytes after which a run
// of identical cells repeats its pattern (9 for 9-dot cells at 4 bits a pixel), a distance tried
// at every byte; 0 when the image has no cells. Memory stays within a few times 32 KiB plus a
// line, whatever the height: the lines are taken a band at a time into a sliding window.
void zlib_scan_lines(size_t bytes, int lines, size_t period,
                     const std::function<const uint8_t*(int y)>& row, std::vector<uint8_t>& out);

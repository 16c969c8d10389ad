// A zlib stream (deflate with dynamic Huffman blocks) of an image's scan lines, each behind its
// filter-type byte 0, made for pictures of text: the matches are looked for where text repeats
// (the line above, the next cell of a run, a line seen before) rather than by searching bytes.
// The bytes depend on the lines alone: not on the machine's byte order, nor on the images an
// encoder made before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One stream at a time, fed a scan line at a time, each line behind a filter-type byte 0 (PNG's
// "None"); its buffers are kept from stream to stream.
// Memory stays within a few times 32 KiB plus a line, whatever the height: the lines go into a
// sliding window, and are cut into matches and coded as the window fills.
class ScanLineDeflater {
  public:
    ScanLineDeflater();
    ~ScanLineDeflater();
    ScanLineDeflater(const ScanLineDeflater&) = delete;
    ScanLineDeflater& operator=(const ScanLineDeflater&) = delete;

    // Starts a stream of scan lines of `bytes` bytes each, appended to out as it is made (out
    // stays the caller's, and must not be changed until finish). `period`: the bytes after which
    // a run of identical cells repeats its pattern (9 for 9-dot cells at 4 bits a pixel), a
    // distance tried at every byte; 0 when the image has no cells.
    void begin(size_t bytes, size_t period, std::vector<uint8_t>& out);
    // The next scan line, `bytes` bytes.
    void add(const uint8_t* line);
    // Ends the stream in out.
    void finish();

  private:
    struct State;
    std::unique_ptr<State> s_;
};

// Appends to out the zlib stream of `lines` scan lines of `bytes` bytes each, asked of `row` in
// order, through a deflater of the thread's (its buffers kept, never its state).
void zlib_scan_lines(size_t bytes, int lines, size_t period,
                     const std::function<const uint8_t*(int y)>& row, std::vector<uint8_t>& out);

// The commands of the kitty graphics protocol that the terminal frontend writes: an image of
// 24-bit RGB (or 32-bit RGBA) sent zlib-compressed, or a PNG of palette indices (the render
// room's 4-bit encoder), in base64 chunks, a placement of part of an image scaled over cells,
// deletions, and the query that tells whether a terminal speaks the protocol. Pure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where and how an image shows: its source rectangle in image pixels, drawn from an offset
// within the top-left cell to the far edges of the last of cols × rows cells.
struct KittyPlacement {
    uint32_t image = 0, placement = 0;
    int src_x = 0, src_y = 0, src_w = 0, src_h = 0;
    int col = 0, row = 0;           // the top-left cell, from 0
    int offset_x = 0, offset_y = 0; // pixels into that cell
    int cols = 0, rows = 0;
    int z = 0; // above the placements of lower z
    bool operator==(const KittyPlacement&) const = default;
};

// The base64 payload of a command is cut into chunks of at most this many characters.
constexpr std::size_t kKittyChunk = 4096;

// Scratch buffers of the encoder, kept between images.
struct KittyScratch {
    std::vector<uint8_t> rgb, packed;
};

// Appends the commands that store width × height pixels of XRGB as the image with the id (with
// alpha: ARGB, sent as 32-bit RGBA); an image of that id before is replaced. No reply is asked
// for.
void kitty_transmit(std::string& out, uint32_t image, const uint32_t* xrgb, int width, int height,
                    bool alpha, KittyScratch& scratch);
// An image compressed a band of rows at a time, so that a tall one costs the frame path no more
// than a band a frame; its commands go out whole once the last band is in (a transmission in
// chunks cannot be interleaved with the placements of the frames between).
class KittyImageStream {
  public:
    KittyImageStream();
    ~KittyImageStream();
    KittyImageStream(const KittyImageStream&) = delete;
    KittyImageStream& operator=(const KittyImageStream&) = delete;
    // Starts an image of width × height pixels (alpha: ARGB sent as 32-bit RGBA); one started
    // before is dropped.
    void begin(int width, int height, bool alpha);
    // Starts an image of width × height pixels in at most 16 colours, sent as a PNG of 4-bit
    // indices (a sixth of the bytes of RGB to compress): pixels are matched against the colours,
    // XRGB, or ARGB with alpha, where an entry of alpha 0 is transparent.
    void begin_indexed(int width, int height, const uint32_t* colours, int count, bool alpha);
    // Packs and compresses the next pixels of XRGB (or ARGB), whole rows of the image.
    void add(const uint32_t* xrgb, std::size_t pixels);
    // Appends the commands that store the image under the id, as kitty_transmit does.
    void finish(std::string& out, uint32_t image);

  private:
    struct State;
    std::unique_ptr<State> s_;
};

// Appends n bytes in base64 (with its padding), as the commands of this protocol and OSC 52
// carry data.
void append_base64(std::string& out, const uint8_t* data, std::size_t n);

// Appends the cursor move and the command that shows (or moves) the placement; the cursor stays.
void kitty_place(std::string& out, const KittyPlacement& p);
// Appends the command that removes one placement, keeping the image for another.
void kitty_delete_placement(std::string& out, uint32_t image, uint32_t placement);
// Appends the command that removes an image, its placements and its data.
void kitty_delete_image(std::string& out, uint32_t image);
// The query: a one-pixel image the terminal loads and answers for without keeping it, id 31,
// which its reply names first.
constexpr char kKittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr char kKittyQueryIdKey[] = "i=31";

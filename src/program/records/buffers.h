// The sizes and segments of the program's buffers: the load buffer, the render buffer, the list
// image and the segment that stands for the list image as the video kit's target screen.
#pragma once

#include <cstdint>

// The largest picture the program lists and loads, in bytes.
constexpr int kLargestPicture = 65000;

constexpr int kLoadBufferSize = kLargestPicture + 1;
constexpr int kRenderBufferSize = 64000;
constexpr int kListScreenSize = 4000;

// The segment that stands for the list image when it is the video kit's target screen.
constexpr uint16_t kListScreenSegment = 0x9000;

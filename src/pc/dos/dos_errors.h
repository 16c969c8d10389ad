// DOS error numbers as the program sees them in its I/O results.
#pragma once

#include <cstdint>

namespace dos_error {
constexpr uint16_t kNone = 0;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kInvalidDrive = 15;
constexpr uint16_t kNoMoreFiles = 18;
constexpr uint16_t kShortRead = 100;
constexpr uint16_t kCriticalBase = 150; // + the critical-error code
constexpr uint16_t kDriveNotReady = 152;
constexpr uint16_t kDataError = 154; // the data read back is not what was written (a bad CRC)
} // namespace dos_error

namespace dos_attr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolume = 0x08;
constexpr uint8_t kSubdirectory = 0x10; // the entry is a directory (".", ".." too)
constexpr uint8_t kArchive = 0x20;
} // namespace dos_attr

// The bounds that keep a hostile archive from costing more than a picture pack would: how many
// members are listed, how much is unpacked to list or open, how much decompressed data is held
// at once, and how deep archives inside archives are opened.
#pragma once

#include <cstddef>
#include <cstdint>

namespace archive_limit {
constexpr std::size_t kMembers = 65536;  // entries listed per archive; later ones are left out
constexpr std::size_t kPathBytes = 4096; // a member path longer than this is left out
constexpr uint64_t kListedBytes = 512ull << 20;   // unpacked bytes a listing may read through
constexpr uint32_t kMemberBytes = 64u << 20;      // the largest member that opens (or nests)
constexpr uint64_t kHeldBytes = 256ull << 20;     // decompressed bytes held at once, in all
constexpr uint64_t kCachedBytes = 64ull << 20;    // of them, members kept after their close
constexpr uint32_t kCachedMemberBytes = 1u << 20; // the largest member kept after its close
constexpr int kDepth = 4;                         // archives opened one inside another
constexpr std::size_t kIndexes = 16;              // archive listings kept
} // namespace archive_limit

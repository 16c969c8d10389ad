// The members of solid archives (tar.gz, 7z, ...) in one call: a reader thread of their own
// reads them in the order the workers take them, one pass through each archive, and hands their
// bytes over through a bounded queue, so that decompression and drawing overlap and no worker
// waits for another's turn at the archive.
#pragma once

#include "picture_source.h"
#include "render_jobs.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FedMember {
    bool ok = false;
    std::string bytes; // when ok
    std::string error; // otherwise
};

// Whether the job's picture comes through the feed.
bool fed_job(const RenderJob& job);

class MemberFeed {
  public:
    // How far the reader may run ahead of the workers: members, and their bytes (one member is
    // always allowed, whatever its size).
    static constexpr std::size_t kAhead = 256;
    static constexpr std::size_t kAheadBytes = std::size_t{32} << 20;

    // Starts the reader over the fed jobs in `order` (positions of `jobs` as the workers take
    // them), when there are any.
    MemberFeed(const std::vector<RenderJob>& jobs, const std::vector<std::size_t>& order,
               bool extended, SharedArchives& archives);
    ~MemberFeed();
    MemberFeed(const MemberFeed&) = delete;
    MemberFeed& operator=(const MemberFeed&) = delete;

    // The member read for the job at position `k` of the order, waiting until the reader has
    // it; each is taken once.
    FedMember take(std::size_t k);

  private:
    void read_all(const std::vector<RenderJob>& jobs, const std::vector<std::size_t>& order,
                  bool extended, SharedArchives& archives);

    std::mutex lock_;
    std::condition_variable ready_, room_;
    std::map<std::size_t, FedMember> read_; // by position, read and not yet taken
    std::size_t held_ = 0;                  // their bytes
    bool stop_ = false;
    std::thread reader_;
};

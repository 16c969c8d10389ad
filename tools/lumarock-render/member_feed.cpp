// The reader fills the queue in order and waits while it is full; a worker takes its own
// member out of it, waiting only for the reader to reach it. Workers take positions in
// increasing order, so every member read before the one a worker waits for has a worker of its
// own and leaves the queue: the reader always gets room again.
#include "member_feed.h"

#include <exception>

bool fed_job(const RenderJob& job) {
    return job.solid && job.failure.empty() && !job.note;
}

MemberFeed::MemberFeed(const std::vector<RenderJob>& jobs, const std::vector<std::size_t>& order,
                       bool extended, SharedArchives& archives) {
    for (std::size_t i : order)
        if (fed_job(jobs[i])) {
            reader_ = std::thread([&, extended] { read_all(jobs, order, extended, archives); });
            return;
        }
}

MemberFeed::~MemberFeed() {
    {
        std::lock_guard<std::mutex> g(lock_);
        stop_ = true;
    }
    room_.notify_all();
    if (reader_.joinable()) reader_.join();
}

void MemberFeed::read_all(const std::vector<RenderJob>& jobs, const std::vector<std::size_t>& order,
                          bool extended, SharedArchives& archives) {
    for (std::size_t k = 0; k < order.size(); ++k) {
        const RenderJob& job = jobs[order[k]];
        if (!fed_job(job)) continue;
        {
            std::unique_lock<std::mutex> g(lock_);
            room_.wait(g, [&] {
                return stop_ || read_.empty() || (read_.size() < kAhead && held_ < kAheadBytes);
            });
            if (stop_) return;
        }
        FedMember m;
        try {
            m.ok = read_member(job.input, archives, largest_picture_for(job.input, extended),
                               m.bytes, m.error);
        } catch (const std::exception& e) { // no memory for it: that member fails, not the call
            m = FedMember{false, {}, "cannot read " + job.input + ": " + e.what()};
        }
        std::lock_guard<std::mutex> g(lock_);
        held_ += m.bytes.size();
        read_.emplace(k, std::move(m));
        ready_.notify_all();
    }
}

FedMember MemberFeed::take(std::size_t k) {
    std::unique_lock<std::mutex> g(lock_);
    ready_.wait(g, [&] { return read_.count(k) != 0; });
    auto at = read_.find(k);
    held_ -= at->second.bytes.size();
    FedMember m = std::move(at->second);
    read_.erase(at);
    room_.notify_one();
    return m;
}

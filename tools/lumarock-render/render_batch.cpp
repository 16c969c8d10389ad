// The workers take the next job from a shared counter; each job's output is kept until the jobs
// before it have been written, so that what the tool prints does not depend on the timing.
#include "render_batch.h"

#include "format_image.h"
#include "image_file.h"
#include "json_text.h"
#include "member_feed.h"
#include "picture_export.h"
#include "picture_image.h"
#include "picture_info.h"
#include "picture_prep.h"
#include "picture_source.h"
#include "report_text.h"

#include "program/formats/picture_format.h"
#include "program/records/listing_rule.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <thread>

namespace {

struct JobResult {
    std::string out; // for standard output
    std::string err; // for standard error
    bool failed = false;
};

// `fed`: the picture's bytes as the member feed read them, for a member of a solid archive.
JobResult run_job(const RenderJob& job, const RenderOptions& o, const VgaFont& font,
                  SharedArchives& archives, bool several, FedMember* fed) {
    JobResult r;
    auto fail = [&](const std::string& message) {
        r.err += "lumarock-render: " + message + "\n";
        r.failed = true;
        // A catalogue keeps a line for every picture, those it cannot describe too.
        if (o.mode == RenderMode::Info)
            r.out = "{\"file\":" + json_host_text(job.input) +
                    ",\"error\":" + json_host_text(message) + "}\n";
        return r;
    };
    if (job.note) {
        r.err = "lumarock-render: " + job.failure + "\n";
        return r;
    }
    if (!job.failure.empty()) return fail(job.input + ": " + job.failure);
    std::string error;
    auto unplaced = [&] {
        return fail(job.input + " is inside an archive, where its image cannot go; -d DIR or -o " +
                    "OUT says where");
    };
    std::vector<uint8_t> png;
    std::string note; // what an output that was made leaves out
    if (o.extended && picture_format_of(job.input)) {
        // A picture in one of the drawing programs' formats, drawn in its own look.
        LoadedPicture pic;
        ColourFit fit;
        std::string bytes; // for --info
        if (fed && !fed->ok) return fail(fed->error);
        if (fed ? !load_format_bytes(job.input, fed->bytes, o.look, pic, fit, error)
                : !load_format_source(job.input, archives, o.look, pic, fit, error,
                                      o.mode == RenderMode::Info ? &bytes : nullptr))
            return fail(error);
        if (job.unplaced) return unplaced();
        if (o.mode == RenderMode::Info) {
            r.out = format_info_json(job.input, fed ? fed->bytes : bytes, pic, fit) + "\n";
            return r;
        }
        if (!format_output(o, job.input, pic, fit, font, png, error, note))
            return fail("cannot render " + job.input + ": " + error);
    } else {
        std::string bytes;
        if (fed && !fed->ok) return fail(fed->error);
        if (fed)
            bytes = std::move(fed->bytes);
        else if (!read_picture_file(job.input, archives, bytes, error, o.extended))
            return fail(error);
        if (job.unplaced) return unplaced();
        if (!o.extended) r.err = format_note(job.input);
        PreparedPicture pic;
        prepare_picture(bytes, pic, o.extended, text_file_name(job.input));
        apply_look(bytes, o.look, pic);
        if (o.mode == RenderMode::Info) {
            r.out = picture_info_json(job.input, bytes, pic) + "\n";
            return r;
        }
        r.err += report_lines(pic, several ? job.input + ": " : "");
        if (!picture_output(o, job.input, bytes, pic, font, png, error, note))
            return fail("cannot render " + job.input + ": " + error);
    }
    if (!note.empty()) r.err += "lumarock-render: " + job.input + ": " + note + "\n";
    if (job.output == "-") {
        r.out.assign(png.begin(), png.end());
        return r;
    }
    if (!o.output_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(job.output).parent_path(), ec);
    }
    if (!write_image_file(job.output, png, error)) return fail(error);
    return r;
}

// Standard output and standard error in job order, and the progress line on standard error.
class Printer {
  public:
    Printer(size_t count, bool progress) : results_(count), progress_(progress) {}

    void done(size_t index, JobResult result) {
        std::lock_guard<std::mutex> g(lock_);
        results_[index] = std::move(result);
        ++finished_;
        bool wrote = false;
        while (next_ < results_.size() && results_[next_]) {
            JobResult& r = *results_[next_];
            if (!r.err.empty()) {
                erase_progress();
                const std::string err = harmless_lines(r.err);
                std::fwrite(err.data(), 1, err.size(), stderr);
            }
            failed_ += r.failed;
            if (!r.out.empty() && !out_failed_) {
                wrote = true;
                if (std::fwrite(r.out.data(), 1, r.out.size(), stdout) != r.out.size())
                    output_failed();
            }
            results_[next_].reset();
            ++next_;
        }
        if (wrote && !out_failed_ && std::fflush(stdout) != 0) output_failed();
        show_progress(finished_ == results_.size());
    }

    void finish() {
        std::lock_guard<std::mutex> g(lock_);
        erase_progress();
        if (!out_failed_ && std::fflush(stdout) != 0) output_failed();
        std::fflush(stderr);
    }
    int failed() const { return failed_; }

  private:
    // Standard output that takes no more (a full disk, a closed pipe) fails the call once; what
    // would have followed is not written.
    void output_failed() {
        const int err = errno;
        out_failed_ = true;
        ++failed_;
        erase_progress();
        std::fprintf(stderr, "lumarock-render: cannot write to standard output: %s\n",
                     std::strerror(err));
    }

    void erase_progress() {
        if (!shown_) return;
        std::fputs("\r\x1b[K", stderr);
        shown_ = false;
    }
    // At most ten times a second, and the last count always.
    void show_progress(bool last) {
        if (!progress_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && shown_ && now - last_shown_ < std::chrono::milliseconds(100)) return;
        last_shown_ = now;
        std::fprintf(stderr, "\r\x1b[Klumarock-render: %zu/%zu pictures", finished_,
                     results_.size());
        if (failed_) std::fprintf(stderr, ", %d failed", failed_);
        std::fflush(stderr);
        shown_ = true;
    }

    std::mutex lock_;
    std::vector<std::optional<JobResult>> results_;
    size_t next_ = 0, finished_ = 0;
    int failed_ = 0;
    bool progress_ = false, shown_ = false, out_failed_ = false;
    std::chrono::steady_clock::time_point last_shown_{};
};

} // namespace

// The order the workers take the jobs in: as given, but the members of each archive listed for
// the call in the archive's own order, so that a solid archive is read in one pass.
std::vector<size_t> reading_order(const std::vector<RenderJob>& jobs) {
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (size_t from = 0; from < jobs.size();) {
        size_t to = from + 1;
        while (to < jobs.size() && jobs[from].archive && jobs[to].archive == jobs[from].archive)
            ++to;
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(from),
                         order.begin() + static_cast<std::ptrdiff_t>(to),
                         [&](size_t a, size_t b) { return jobs[a].ordinal < jobs[b].ordinal; });
        from = to;
    }
    return order;
}

int run_batch(const std::vector<RenderJob>& jobs, const RenderOptions& o, const VgaFont& font,
              SharedArchives& archives, bool progress) {
    Printer printer(jobs.size(), progress);
    const std::vector<size_t> order = reading_order(jobs);
    MemberFeed feed(jobs, order, o.extended, archives);
    std::atomic<size_t> next{0};
    const bool several = jobs.size() > 1;
    auto work = [&] {
        for (size_t k = next++; k < jobs.size(); k = next++) {
            const RenderJob& job = jobs[order[k]];
            std::optional<FedMember> fed;
            if (fed_job(job)) fed = feed.take(k);
            printer.done(order[k], run_job(job, o, font, archives, several, fed ? &*fed : nullptr));
        }
    };
    // A worker's first picture costs it more than the next ones (its memory touched for the
    // first time, its thread made and ended): unless told, a worker for every few pictures.
    constexpr size_t kPicturesAWorker = 8;
    size_t workers =
        o.jobs > 0 ? static_cast<size_t>(o.jobs)
                   : std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                      (jobs.size() + kPicturesAWorker - 1) / kPicturesAWorker);
    workers = std::max<size_t>(1, std::min(workers, jobs.size()));
    // Each picture's machine and image are freed before the next; held by the allocator rather
    // than handed back to the system, they are not faulted in again for every picture.
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    std::vector<std::thread> threads;
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work(); // the main thread is a worker too
    for (std::thread& t : threads) t.join();
    printer.finish();
    return printer.failed();
}

/*
 * Feeds libarchive from a window of an archive's bytes, held in a host file or in memory.
 * open_archive_reader sets the window, chooses the formats and installs the read, seek and skip
 * callbacks, which share the reader's `position`; the caller then takes entries one by one.
 * Positions count from the window's start, and read_archive_bytes turns them into file or image
 * reads. Calls that may convert names run under a UTF-8 locale set for the calling thread.
 */
#include "pc/dos/archive/archive_reader.h"

#include "pc/dos/host/host_fs.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlockBytes = 4096;

using Support = int (*)(::archive*);

// Filters that libarchive would run as an outside program when it lacks them say so with a
// warning: such a filter is never offered.
const std::vector<Support>& built_in_filters() {
    // Probed once for the process, each filter on a throwaway handle. ARCHIVE_WARN is not
    // ARCHIVE_OK, so a filter that needs an outside program drops out here.
    static const std::vector<Support> filters = [] {
        std::vector<Support> ok;
        for (Support s : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                          archive_read_support_filter_xz, archive_read_support_filter_lzma}) {
            ::archive* probe = archive_read_new();
            if (probe && s(probe) == ARCHIVE_OK) ok.push_back(s);
            if (probe) archive_read_free(probe);
        }
        return ok;
    }();
    return filters;
}

la_ssize_t read_callback(::archive*, void* data, const void** buffer) {
    auto& r = *static_cast<ArchiveReader*>(data);
    uint64_t length = r.end - r.begin;
    if (r.position >= length) {
        *buffer = r.block.data();
        return 0;
    }
    // A window of 10000 bytes arrives in reads of 4096, 4096 and 1808, and the next call reports
    // the end with 0. The block belongs to the reader because libarchive uses it after the
    // callback returns.
    std::size_t want =
        static_cast<std::size_t>(std::min<uint64_t>(r.block.size(), length - r.position));
    long got = read_archive_bytes(r.bytes, r.begin + r.position, r.block.data(), want);
    if (got < 0) {
        r.failed = true;
        archive_set_error(r.a, EIO, "read error");
        return -1;
    }
    r.position += static_cast<uint64_t>(got);
    *buffer = r.block.data();
    return got;
}

la_int64_t seek_callback(::archive*, void* data, la_int64_t offset, int whence) {
    auto& r = *static_cast<ArchiveReader*>(data);
    auto length = static_cast<la_int64_t>(r.end - r.begin);
    la_int64_t base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? static_cast<la_int64_t>(r.position)
                                           : length;
    // In a window of 4000 bytes, SEEK_END with -22 gives 3978. A target past the end stops at the
    // end, while one before the start is an error.
    la_int64_t to = base + offset;
    if (to < 0) return ARCHIVE_FATAL;
    r.position = static_cast<uint64_t>(std::min(to, length));
    return static_cast<la_int64_t>(r.position);
}

la_int64_t skip_callback(::archive*, void* data, la_int64_t request) {
    auto& r = *static_cast<ArchiveReader*>(data);
    uint64_t length = r.end - r.begin;
    uint64_t left = length - std::min(length, r.position);
    // Skips no further than the window's end and returns the distance really moved, which may be
    // less than asked; a negative request moves nothing.
    uint64_t n = std::min<uint64_t>(left, request < 0 ? 0 : static_cast<uint64_t>(request));
    r.position += n;
    return static_cast<la_int64_t>(n);
}

// libarchive converts a name that the archive encodes (UTF-8, UTF-16) to the locale's character
// set, and drops it where that set lacks a character; a program that never set its locale runs
// in ASCII. Its calls run under a UTF-8 character locale of their thread's own, so a name comes
// out whole in any locale and no other thread's conversions change.
class Utf8Names {
  public:
    Utf8Names() {
        // uselocale returns the locale it replaces, which the destructor puts back. If no UTF-8
        // locale could be made, previous_ stays null and the thread's locale is left alone.
        if (locale_t utf8 = utf8_locale()) previous_ = uselocale(utf8);
    }
    ~Utf8Names() {
        if (previous_) uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

  private:
    static locale_t utf8_locale() {
        // Made once and kept for the life of the process, as threads may be using it at any time.
        static const locale_t made = [] {
            for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
                if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                    return l;
            return static_cast<locale_t>(nullptr);
        }();
        return made;
    }
    locale_t previous_ = nullptr;
};

} // namespace

ArchiveBytes::HostFile::~HostFile() {
    if (fd >= 0) ::close(fd);
}

bool open_archive_file(int base, const std::string& path, ArchiveBytes& out) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. The type is checked
    // afterwards on the descriptor itself, so what was checked is what gets read.
    int fd = open_below(base, path, O_RDONLY | O_NONBLOCK | O_NOCTTY).release();
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out = ArchiveBytes{};
    out.file = std::make_shared<ArchiveBytes::HostFile>();
    out.file->fd = fd;
    out.size = static_cast<uint64_t>(st.st_size);
    return true;
}

long read_archive_bytes(const ArchiveBytes& bytes, uint64_t offset, uint8_t* buffer,
                        std::size_t n) {
    // This must come before the subtraction below, which would wrap around for an offset past the
    // end.
    if (offset >= bytes.size) return 0;
    n = static_cast<std::size_t>(std::min<uint64_t>(n, bytes.size - offset));
    if (bytes.image) {
        std::memcpy(buffer, bytes.image->data() + offset, n);
        return static_cast<long>(n);
    }
    if (!bytes.file) return -1;
    std::size_t total = 0;
    while (total < n) {
        // pread leaves the descriptor's own offset alone, so readers that share one HostFile do
        // not disturb each other.
        ssize_t got =
            ::pread(bytes.file->fd, buffer + total, n - total, static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break; // the file got shorter since it was opened
        total += static_cast<std::size_t>(got);
    }
    return static_cast<long>(total);
}

ArchiveReader::~ArchiveReader() {
    // Freed in the destructor's body, while the block and bytes that the callbacks use still
    // exist.
    if (a) archive_read_free(a);
}

std::unique_ptr<ArchiveReader> open_archive_reader(const ArchiveBytes& bytes, uint64_t begin,
                                                   uint64_t end, ArchiveReadMode mode) {
    Utf8Names names;
    auto r = std::make_unique<ArchiveReader>();
    r->bytes = bytes;
    // Both ends are clamped so that begin <= end <= size, and the callbacks can subtract them
    // without wrapping.
    r->begin = std::min(begin, bytes.size);
    r->end = std::max(r->begin, std::min(end, bytes.size));
    r->block.resize(kBlockBytes);
    r->a = archive_read_new();
    if (!r->a) return nullptr;
    if (mode == ArchiveReadMode::ZipMember) {
        // Without the seekable format the central directory is not consulted: reading starts at
        // the local header where the window begins.
        archive_read_support_format_zip_streamable(r->a);
    } else {
        for (Support s : built_in_filters()) s(r->a);
        // A ZIP is listed from its central directory; one cut short, from its local headers.
        archive_read_support_format_zip_seekable(r->a);
        archive_read_support_format_zip_streamable(r->a);
        archive_read_support_format_tar(r->a);
        archive_read_support_format_lha(r->a);
        archive_read_support_format_rar(r->a);
        archive_read_support_format_rar5(r->a);
        archive_read_support_format_7zip(r->a);
    }
    archive_read_set_read_callback(r->a, read_callback);
    archive_read_set_seek_callback(r->a, seek_callback);
    archive_read_set_skip_callback(r->a, skip_callback);
    // The callbacks get the reader's heap address, which stays the same when the unique_ptr is
    // handed to the caller.
    archive_read_set_callback_data(r->a, r.get());
    if (archive_read_open1(r->a) != ARCHIVE_OK) return nullptr;
    return r;
}

int next_archive_entry(ArchiveReader& r, ::archive_entry*& entry) {
    Utf8Names names;
    int e = archive_read_next_header(r.a, &entry);
    if (e == ARCHIVE_EOF) return 0;
    // A warning still yields a usable header, so it counts as read; other codes end the walk with
    // -1.
    if (e == ARCHIVE_OK || e == ARCHIVE_WARN) return 1;
    return -1;
}

const char* archive_entry_name(::archive_entry* entry) {
    Utf8Names names;
    // The text belongs to the entry, so copy it before reading the next header. The UTF-8 form is
    // tried when the locale form gives null.
    const char* p = archive_entry_pathname(entry);
    return p ? p : archive_entry_pathname_utf8(entry);
}

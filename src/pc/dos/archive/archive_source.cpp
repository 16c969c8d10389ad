/*
 * Puts a DOS source interface over the archive shelf, so that directories and members of an
 * archive are walked, searched and opened like other sources. A directory source asks the shelf to
 * step to a name and wraps the result in a new directory source or a member source; opening a
 * member source fetches its data and wraps it in a file. Each source carries its own ArchivePlace,
 * which keeps the index alive, but only refers to the shelf, which must outlive it.
 */
#include "pc/dos/archive/archive_source.h"

#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_long_names.h"

#include <algorithm>

namespace {

// Shares ownership of the member's bytes, so an open file goes on working after the shelf has
// dropped them from its cache.
class MemberFile : public DosFile {
  public:
    explicit MemberFile(std::shared_ptr<const ArchiveMemberData> data) : data_(std::move(data)) {}

    uint16_t size(uint32_t& size) override {
        size = data_->size;
        return dos_error::kNone;
    }
    uint16_t read_at(uint32_t position, uint8_t* buffer, uint16_t count, uint16_t& got) override {
        got = 0;
        // The test comes before any copying because damaged data may have had its bytes cleared
        // while its size still stands.
        if (data_->damaged) return dos_error::kDataError;
        // Reading at or past the end gives 0 bytes and no error. With a size of 1000, position 900
        // and count 200, n is 100. It never exceeds count, so it fits the 16 bits of `got`.
        uint32_t n =
            position >= data_->size ? 0 : std::min<uint32_t>(count, data_->size - position);
        if (n) std::copy_n(data_->bytes.data() + position, n, buffer);
        got = static_cast<uint16_t>(n);
        return dos_error::kNone;
    }

  private:
    std::shared_ptr<const ArchiveMemberData> data_;
};

// A member file: it has no entries and opens with its bytes.
class MemberSource : public DosSource {
  public:
    MemberSource(ArchiveShelf& shelf, ArchivePlace place, uint32_t file, std::string shown)
        : shelf_(shelf), place_(std::move(place)), file_(file), shown_(std::move(shown)) {}

    // There is nothing below a member, and that is told by leaving the next source unset, not by
    // an error code.
    uint16_t step(std::string_view, std::unique_ptr<DosSource>&, std::string&) override {
        return dos_error::kNone;
    }
    uint16_t listable(bool& passable) override {
        passable = false;
        return dos_error::kPathNotFound;
    }
    uint16_t search(const DosPattern&, uint8_t, bool, DosSearch&) override {
        return dos_error::kPathNotFound;
    }
    // Says only that a member is something to open; the shelf can still refuse in open, for
    // instance when the member is encrypted or there is no room for it.
    uint16_t openable() override { return dos_error::kNone; }
    uint16_t open(std::unique_ptr<DosFile>& file) override {
        std::shared_ptr<const ArchiveMemberData> data;
        if (uint16_t e = shelf_.open(place_, file_, data)) return e;
        file = std::make_unique<MemberFile>(std::move(data));
        return dos_error::kNone;
    }
    std::string shown_path() const override { return shown_; }

  private:
    ArchiveShelf& shelf_;
    ArchivePlace place_;
    uint32_t file_;
    std::string shown_;
};

// A directory of an archive, its listing held in the index.
class ArchiveDirSource : public DosSource {
  public:
    ArchiveDirSource(ArchiveShelf& shelf, ArchivePlace place, std::string shown)
        : shelf_(shelf), place_(std::move(place)), shown_(std::move(shown)) {}

    // A name that is not there returns kNone with `next` untouched, so the caller must look at
    // `next` and not just at the code.
    uint16_t step(std::string_view dos, std::unique_ptr<DosSource>& next,
                  std::string& shown) override {
        // The shelf moves the place it is given, so it works on a copy and this source stays where
        // it is.
        ArchivePlace there = place_;
        uint32_t file = 0;
        std::string stored;
        switch (shelf_.step(there, dos, file, shown, false, &stored)) {
            case ArchiveShelf::Step::Missing: break;
            case ArchiveShelf::Step::Dir:
                // The path grows by the name as the archive stores it, while `shown` gets the DOS
                // alias. From "a.zip", the stored name "Long name.txt" leads to "a.zip/Long
                // name.txt".
                next = archive_dir_source(shelf_, std::move(there), shown_ + "/" + stored);
                break;
            case ArchiveShelf::Step::File:
                next = std::make_unique<MemberSource>(shelf_, std::move(there), file,
                                                      shown_ + "/" + stored);
                break;
        }
        return dos_error::kNone;
    }
    uint16_t listable(bool& passable) override {
        passable = true;
        return dos_error::kNone;
    }
    // Every directory of an archive lists "." and "..", the root too: it lies in a directory.
    uint16_t search(const DosPattern& pattern, uint8_t attr, bool, DosSearch& s) override {
        int64_t mtime = place_.index->dirs[place_.dir].mtime;
        for (const char* dots : {".", ".."}) {
            DosSearch::Found f;
            f.attr = dos_attr::kSubdirectory;
            f.name = dots;
            offer_found(s, pattern, attr, std::move(f), mtime);
        }
        std::vector<ArchiveShelf::Listed> listed;
        shelf_.list(place_, listed);
        for (ArchiveShelf::Listed& l : listed)
            offer_found(s, pattern, attr,
                        DosSearch::Found{.attr = l.attr,
                                         .size = l.size,
                                         .name = std::move(l.dos),
                                         .long_name = std::move(l.name),
                                         .full_size = l.full_size,
                                         .long_attr = l.too_deep ? long_find::kOffline : 0u},
                        l.mtime);
        return dos_error::kNone;
    }
    // A directory cannot be opened as a file, so asking first and opening outright give the same
    // refusal.
    uint16_t openable() override { return dos_error::kAccessDenied; }
    uint16_t open(std::unique_ptr<DosFile>&) override { return dos_error::kAccessDenied; }
    std::string shown_path() const override { return shown_; }

  private:
    ArchiveShelf& shelf_;
    ArchivePlace place_;
    std::string shown_;
};

} // namespace

std::unique_ptr<DosSource> archive_dir_source(ArchiveShelf& shelf, ArchivePlace place,
                                              std::string shown) {
    return std::make_unique<ArchiveDirSource>(shelf, std::move(place), std::move(shown));
}

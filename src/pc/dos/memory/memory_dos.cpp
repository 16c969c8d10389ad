/*
 * Answers DOS calls from drives held in memory as trees of nodes. The DOS calls start with enter,
 * which counts them and gives a planned error when one is due. Paths go through locate, which
 * picks the drive and joins the path to its current directory, or through resolve, which also
 * wants the drive ready; walk and child then follow the names down the tree. The calls that build
 * the tree bypass enter and throw std::invalid_argument for a path they cannot use, where the DOS
 * calls give error codes.
 */
#include "pc/dos/memory/memory_dos.h"

#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_path.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr uint16_t kCdromAnswer = 0xADAD; // any non-zero AX marks a CD-ROM drive

std::string describe(std::string_view path) {
    return "MemoryDos: no such entry: " + std::string(path);
}
} // namespace

// C: is there from the start, so a tree can be filled without adding a drive first.
MemoryDos::MemoryDos() {
    add_drive('C');
}

void MemoryDos::add_drive(char letter, MemoryDriveAnswers a) {
    // The index counts from A: 'c' becomes 'C' and gives 2, while '1' gives -16 and throws.
    int d = dos_upper(letter) - 'A';
    if (d < 0 || d >= 26) throw std::invalid_argument("MemoryDos: bad drive letter");
    Drive& drive = drives_.add(d);
    // walk and search_dir test this attribute on the root as on other nodes; without it no name
    // below the root would be found.
    drive.root.attr = dos_attr::kSubdirectory;
    drive.answers = a;
}

// Compares the short name alone, never the long one. make looks here before it adds a node, which
// keeps names unique within a directory.
MemoryDos::Node* MemoryDos::child(Node& dir, std::string_view name) {
    for (auto& c : dir.children)
        if (dos_name_equal(c->name, name)) return c.get();
    return nullptr;
}

// Follows folded names from the root; no names give the root itself. On null, dir_missing tells a
// missing directory from a missing last name: for A\B\F.TXT, no A fails at index 0 of 3 and sets
// it, no F.TXT fails at index 2 and leaves it false. A name with wildcards matches nothing.
MemoryDos::Node* MemoryDos::walk(Node& root, const std::vector<std::string>& parts,
                                 bool& dir_missing) {
    dir_missing = false;
    Node* n = &root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Tested on the node about to be entered, so a file is fine as the last name but counts as
        // a missing directory when more names follow.
        if (!(n->attr & dos_attr::kSubdirectory)) {
            dir_missing = true;
            return nullptr;
        }
        Node* c = has_wildcards(parts[i]) ? nullptr : child(*n, parts[i]);
        if (!c) {
            dir_missing = i + 1 < parts.size();
            return nullptr;
        }
        n = c;
    }
    return n;
}

// Works out names without looking whether they exist. A relative path starts at the current
// directory of the drive it names, not of the current drive: with GAMES current on D:, "D:X.DAT"
// gives GAMES, X.DAT, and "D:\X.DAT" gives X.DAT alone.
uint16_t MemoryDos::locate(std::string_view path, int& drive, std::vector<std::string>& parts) {
    DosPath p;
    if (!parse_dos_path(path, p)) return dos_error::kPathNotFound;
    drive = p.drive >= 0 ? p.drive : drives_.current;
    Drive* d = drives_.at(drive);
    if (!d) return dos_error::kInvalidDrive;
    parts = fold_dos_path(p.absolute ? std::vector<std::string>{} : d->current, p.parts);
    return dos_error::kNone;
}

// Kept apart from locate so that the tree of a drive that is not ready can still be built and
// inspected.
uint16_t MemoryDos::resolve(std::string_view path, int& drive, std::vector<std::string>& parts) {
    if (uint16_t e = locate(path, drive, parts)) return e;
    return drives_.at(drive)->answers.ready ? dos_error::kNone : dos_error::kDriveNotReady;
}

MemoryDos::Node& MemoryDos::existing(std::string_view path) {
    int drive = 0;
    std::vector<std::string> parts;
    bool dir_missing = false;
    Node* n = locate(path, drive, parts) == 0 ? walk(drives_.at(drive)->root, parts, dir_missing)
                                              : nullptr;
    if (!n) throw std::invalid_argument(describe(path));
    return *n;
}

// The call is counted even when it fails. With skip 2 and times 1, the first two calls use up
// skip, the third gives the error and brings times to 0, and the fourth passes. A negative times
// is never counted down, so that failure goes on until fail sets another.
uint16_t MemoryDos::enter(DosCall call) {
    auto i = static_cast<std::size_t>(call);
    ++calls_[i];
    Failure& f = failures_[i];
    if (f.times == 0) return dos_error::kNone;
    if (f.skip > 0) {
        --f.skip;
        return dos_error::kNone;
    }
    if (f.times > 0) --f.times;
    return f.error;
}

// Makes whatever is missing on the way, the drive included, then gives the last node its
// attributes. A directory made again keeps its children; a path made as a file loses them.
MemoryDos::Node& MemoryDos::make(std::string_view path, uint8_t attr, bool is_dir) {
    DosPath p;
    if (!parse_dos_path(path, p) || p.parts.empty())
        throw std::invalid_argument("MemoryDos: bad path " + std::string(path));
    int drive = p.drive >= 0 ? p.drive : drives_.current;
    // Has to come before locate, which fails for a drive that is not there.
    if (!drives_.at(drive)) add_drive(static_cast<char>('A' + drive));
    std::vector<std::string> parts;
    locate(path, drive, parts);
    Drive& d = *drives_.at(drive);
    // A path with names in it can still fold back to the root, which cannot be made anew.
    if (parts.empty()) throw std::invalid_argument("MemoryDos: bad path " + std::string(path));
    Node* n = &d.root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        Node* c = child(*n, parts[i]);
        if (!c) {
            n->children.push_back(std::make_unique<Node>());
            c = n->children.back().get();
            c->name = parts[i];
            // A new node starts as a directory so that walk can pass through it; the last one gets
            // the caller's attributes just below.
            c->attr = dos_attr::kSubdirectory;
        }
        if (last) {
            c->attr = attr;
            if (!is_dir) c->children.clear();
        }
        n = c;
    }
    return *n;
}

// The attributes are stored as given, so they must include kSubdirectory for paths to lead below
// this node.
void MemoryDos::add_dir(std::string_view path, uint8_t attr) {
    make(path, attr, true);
}

void MemoryDos::add_file(std::string_view path, std::string_view bytes, uint8_t attr) {
    Node& n = make(path, attr, false);
    n.bytes = std::string(bytes);
    // A size reported for the old contents must not outlive them.
    n.has_reported_size = false;
}

// Kept apart from the bytes: reads still end where the bytes do, whatever size is set.
void MemoryDos::set_reported_size(std::string_view path, uint32_t size) {
    Node& n = existing(path);
    n.has_reported_size = true;
    n.reported_size = size;
}

void MemoryDos::set_long_name(std::string_view path, std::string_view long_name) {
    existing(path).long_name = std::string(long_name);
}

// The error affects listing, not passage: searches give just the dot entries, change_dir refuses
// the directory and settle climbs out of it, but walk still goes through, so files below can be
// opened. 0 clears it.
void MemoryDos::fail_listing(std::string_view path, uint16_t error) {
    existing(path).list_error = error;
}

// Nodes are owned by their parent, so the parent is looked up and the entry erased there, with all
// below it. A current directory inside it is kept as names, not pointers, and stays stale until
// select_drive settles it.
void MemoryDos::remove(std::string_view path) {
    int drive = 0;
    std::vector<std::string> parts;
    if (locate(path, drive, parts) || parts.empty()) throw std::invalid_argument(describe(path));
    std::string name = parts.back();
    parts.pop_back();
    bool dir_missing = false;
    Node* parent = walk(drives_.at(drive)->root, parts, dir_missing);
    if (!parent) throw std::invalid_argument(describe(path));
    auto& ch = parent->children;
    auto it = std::find_if(ch.begin(), ch.end(),
                           [&](const auto& c) { return dos_name_equal(c->name, name); });
    if (it == ch.end()) throw std::invalid_argument(describe(path));
    ch.erase(it);
}

// Unlike change_dir, this also makes the drive the current one. Nothing is changed until the whole
// path has been checked.
void MemoryDos::set_current(std::string_view path) {
    int drive = 0;
    std::vector<std::string> parts;
    if (locate(path, drive, parts)) throw std::invalid_argument(describe(path));
    Drive* d = drives_.at(drive);
    std::vector<std::string> names;
    Node* n = &d->root;
    for (const std::string& part : parts) {
        n = child(*n, part);
        if (!n || !(n->attr & dos_attr::kSubdirectory)) throw std::invalid_argument(describe(path));
        names.push_back(n->name);
    }
    drives_.current = drive;
    d->current = std::move(names);
}

// From now on this number is the answer in place of the count of CD-ROM drives, even when it is 0.
void MemoryDos::set_cdrom_letters(uint16_t n) {
    cdrom_letters_set_ = true;
    cdrom_letters_ = n;
}

// Replaces the plan the call had, with what was left of its skip and times.
void MemoryDos::fail(DosCall call, uint16_t error, int skip, int times) {
    failures_[static_cast<std::size_t>(call)] = Failure{error, skip, times};
}

int MemoryDos::calls(DosCall call) const {
    return calls_[static_cast<std::size_t>(call)];
}

int MemoryDos::open_handles() const {
    return handles_.open_count();
}

// The cast is needed because existing also serves the setters; nothing is written through it here.
bool MemoryDos::stat(std::string_view path, uint8_t& attr, uint32_t& size) const {
    try {
        const Node& n = const_cast<MemoryDos*>(this)->existing(path);
        attr = n.attr;
        size = n.size();
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// Drops names from the end until the rest leads to a readable directory: with A\B current and B
// removed, A is tried next. An empty list is the root, which is accepted even if its listing
// fails.
void MemoryDos::settle(Drive& d) {
    while (!d.current.empty()) {
        bool dir_missing = false;
        const Node* n = walk(d.root, d.current, dir_missing);
        if (n && (n->attr & dos_attr::kSubdirectory) && n->list_error == 0) return;
        d.current.pop_back();
    }
}

uint8_t MemoryDos::current_drive() {
    // There is no way to report an error here, so a planned one is used up and counted but has no
    // effect.
    enter(DosCall::CurrentDrive);
    return static_cast<uint8_t>(drives_.current);
}

// A drive whose current directory has gone or can no longer be read comes back at the nearest
// directory above it that can, as on the host.
uint8_t MemoryDos::select_drive(uint8_t drive) {
    if (enter(DosCall::SelectDrive) != 0) return drives_.letters(); // selects nothing
    uint8_t letters = drives_.select(drive);
    if (Drive* d = drives_.at(drive)) settle(*d);
    return letters;
}

// Answered from the names kept, so a drive that is not ready still gives its directory.
uint16_t MemoryDos::get_current_dir(uint8_t drive, std::string& path) {
    if (uint16_t e = enter(DosCall::GetCurrentDir)) return e;
    Drive* d = drives_.numbered(drive);
    if (!d) return dos_error::kInvalidDrive;
    path = join_dos_path(d->current);
    return dos_error::kNone;
}

// Sets the directory of the drive in the path and leaves the current drive alone. The new names
// are collected aside, so a failed call leaves the old directory in place.
uint16_t MemoryDos::change_dir(std::string_view path) {
    if (uint16_t e = enter(DosCall::ChangeDir)) return e;
    if (path.empty()) return dos_error::kPathNotFound;
    int drive = 0;
    std::vector<std::string> parts;
    if (uint16_t e = resolve(path, drive, parts)) return e;
    Drive& d = *drives_.at(drive);
    std::vector<std::string> names;
    Node* n = &d.root;
    for (const std::string& part : parts) {
        n = has_wildcards(part) ? nullptr : child(*n, part);
        if (!n || !(n->attr & dos_attr::kSubdirectory)) return dos_error::kPathNotFound;
        // Takes the node's own spelling, not the caller's, which is what get_current_dir will
        // show. walk gives just the last node, hence the separate loop.
        names.push_back(n->name);
    }
    if (n->list_error) return n->list_error;
    d.current = std::move(names);
    return dos_error::kNone;
}

// Gathers every match at once into s.found, in the order the nodes were added. With every_name the
// pattern takes in all names, and pattern_text is handed back for the long-name search to apply.
uint16_t MemoryDos::search_dir(std::string_view filespec, bool every_name, uint8_t attr,
                               DosSearch& s, std::string_view& pattern_text) {
    std::string_view dir_path;
    if (!split_search_spec(filespec, dir_path, pattern_text)) return dos_error::kPathNotFound;
    std::vector<std::string> dir;
    // A bare "*.TXT" has no directory part and means the current directory, hence the ".".
    if (uint16_t e = resolve(dir_path.empty() ? "." : dir_path, s.drive, dir)) return e;
    bool dir_missing = false;
    const Node* n = walk(drives_.at(s.drive)->root, dir, dir_missing);
    if (!n || !(n->attr & dos_attr::kSubdirectory)) return dos_error::kPathNotFound;
    DosPattern pattern = make_dos_pattern(every_name ? "*.*" : pattern_text);
    auto offer = [&](uint8_t a, uint32_t size, const std::string& name,
                     const std::string& long_name) {
        if (dos_pattern_matches(pattern, name) && dos_attr_matches(a, attr))
            s.found.push_back(DosSearch::Found{
                .attr = a, .size = size, .name = name, .long_name = long_name, .full_size = size});
    };
    // The root has no dot entries, as in DOS.
    if (!dir.empty()) {
        offer(dos_attr::kSubdirectory, 0, ".", {});
        offer(dos_attr::kSubdirectory, 0, "..", {});
    }
    if (n->list_error) {
        // The search itself succeeds; the error comes after the dot entries, so a program can
        // still find its way out.
        s.end = n->list_error;
    } else {
        for (const auto& c : n->children) offer(c->attr, c->size(), c->name, c->long_name);
    }
    return dos_error::kNone;
}

uint16_t MemoryDos::find_first(std::string_view filespec, uint8_t attr, Dta& dta) {
    if (uint16_t e = enter(DosCall::FindFirst)) return e;
    DosSearch s;
    std::string_view pattern_text;
    if (uint16_t e = search_dir(filespec, false, attr, s, pattern_text)) return e;
    return searches_.start(std::move(s), dta);
}

uint16_t MemoryDos::find_next(Dta& dta) {
    if (uint16_t e = enter(DosCall::FindNext)) return e;
    const DosSearch* s = searches_.of(dta);
    if (!s) return dos_error::kNoMoreFiles;
    // Asked again on each step, since the drive may have stopped being ready after the search
    // began.
    if (Drive* d = drives_.at(s->drive); d && !d->answers.ready) return dos_error::kDriveNotReady;
    return searches_.next(dta);
}

uint16_t MemoryDos::find_first_long(std::string_view filespec, uint8_t allowed, uint8_t required,
                                    uint16_t date_format, uint16_t& handle, FindData& out) {
    if (uint16_t e = enter(DosCall::FindFirstLong)) return e;
    DosSearch s;
    std::string_view pattern_text;
    if (uint16_t e = search_dir(filespec, true, allowed, s, pattern_text)) return e;
    return searches_.start_long(std::move(s), pattern_text, required, date_format, handle, out);
}

uint16_t MemoryDos::find_next_long(uint16_t handle, uint16_t date_format, FindData& out) {
    if (uint16_t e = enter(DosCall::FindNextLong)) return e;
    const DosSearch* s = searches_.of_long(handle);
    if (!s) return dos_error::kInvalidHandle;
    if (Drive* d = drives_.at(s->drive); d && !d->answers.ready) return dos_error::kDriveNotReady;
    return searches_.next_long(handle, date_format, out);
}

uint16_t MemoryDos::find_close_long(uint16_t handle) {
    if (uint16_t e = enter(DosCall::FindCloseLong)) return e;
    return searches_.close_long(handle);
}

uint16_t MemoryDos::open(std::string_view name, uint8_t mode, uint16_t& handle) {
    if (uint16_t e = enter(DosCall::Open)) return e;
    // The low three bits are the access mode, 0 being read. Sharing bits above them are ignored:
    // 40h passes, 02h (read and write) is refused.
    if ((mode & 7) != 0) return dos_error::kAccessDenied; // this backend only reads
    int drive = 0;
    std::vector<std::string> parts;
    if (uint16_t e = resolve(name, drive, parts)) return e;
    if (parts.empty()) return dos_error::kAccessDenied;
    bool dir_missing = false;
    Node* n = walk(drives_.at(drive)->root, parts, dir_missing);
    // DOS programs tell these two apart: a missing directory on the way gives the first, a missing
    // last name the second.
    if (!n) return dir_missing ? dos_error::kPathNotFound : dos_error::kFileNotFound;
    if (n->attr & (dos_attr::kSubdirectory | dos_attr::kVolume)) return dos_error::kAccessDenied;
    uint16_t number = 0;
    // Taken after all other checks, so a refused open uses up no handle.
    Handle* slot = handles_.free_slot(number);
    if (!slot) return dos_error::kTooManyOpenFiles;
    *slot = Handle{true, n->bytes, n->size(), 0};
    handle = number;
    return dos_error::kNone;
}

uint16_t MemoryDos::file_size(uint16_t handle, uint32_t& size) {
    if (uint16_t e = enter(DosCall::FileSize)) return e;
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    size = h->size;
    return dos_error::kNone;
}

// Any position is accepted, even past the end; the next read there gives 0 bytes and kShortRead.
uint16_t MemoryDos::seek(uint16_t handle, uint32_t position) {
    if (uint16_t e = enter(DosCall::Seek)) return e;
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    h->position = position;
    return dos_error::kNone;
}

// A read cut off by the end reports kShortRead, unlike a full one. With 10 bytes, position 8 and
// count 4, left is 2, got is 2 and the position becomes 10; with count 2 the result is kNone.
uint16_t MemoryDos::read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) {
    // Set before enter, so that a planned failure also reports no bytes.
    got = 0;
    if (uint16_t e = enter(DosCall::Read)) return e;
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    std::size_t left = h->position < h->bytes.size() ? h->bytes.size() - h->position : 0;
    std::size_t n = std::min<std::size_t>(count, left);
    // The position is added only when something is copied, because it may lie beyond the bytes and
    // the pointer would then be invalid.
    std::copy_n(h->bytes.data() + (n ? h->position : 0), n, buffer);
    h->position += static_cast<uint32_t>(n);
    got = static_cast<uint16_t>(n);
    return n < count ? dos_error::kShortRead : dos_error::kNone;
}

uint16_t MemoryDos::close(uint16_t handle) {
    // A planned failure returns before the slot is cleared, so the handle stays open and
    // open_handles still counts it.
    if (uint16_t e = enter(DosCall::Close)) return e;
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    *h = Handle{};
    return dos_error::kNone;
}

// The result stands for the carry flag: true means ax holds an error, false that it holds the
// answer, 0 for removable and 1 for fixed.
bool MemoryDos::ioctl_removable(uint8_t drive, uint16_t& ax) {
    if (uint16_t e = enter(DosCall::IoctlRemovable)) {
        ax = e;
        return true;
    }
    Drive* d = drives_.numbered(drive);
    // The exists answer is separate from the drive's tree, so a drive whose paths work can still
    // be denied here.
    if (!d || !d->answers.exists) {
        ax = dos_error::kInvalidDrive;
        return true;
    }
    if (d->answers.removable_carry) {
        ax = 1;
        return true;
    }
    ax = d->answers.removable ? 0 : 1;
    return false;
}

// True again means carry; no error code is given and dx is left as it was.
bool MemoryDos::ioctl_remote(uint8_t drive, uint16_t& dx) {
    if (enter(DosCall::IoctlRemote)) return true;
    Drive* d = drives_.numbered(drive);
    if (!d || !d->answers.exists) return true;
    dx = d->answers.device_attr;
    return false;
}

uint16_t MemoryDos::cdrom_installation_check() {
    if (enter(DosCall::CdromInstallCheck)) return 0;
    if (cdrom_letters_set_) return cdrom_letters_;
    uint16_t n = 0;
    for (const auto& d : drives_.by_letter)
        if (d && d->answers.cdrom) ++n;
    return n;
}

uint16_t MemoryDos::cdrom_drive_check(uint16_t drive) {
    if (enter(DosCall::CdromDriveCheck)) return 0;
    // Counts from 0 for A:, so 2 is C:. Numbers of 26 and up are answered with 0 before the table
    // is asked.
    Drive* d = drive < 26 ? drives_.at(drive) : nullptr;
    return d && d->answers.cdrom ? kCdromAnswer : 0;
}

#include "platform/dos/memory_dos.h"

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_path.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr uint16_t kCdromAnswer = 0xADAD; // any non-zero AX marks a CD-ROM drive

std::string describe(std::string_view path) {
    return "MemoryDos: no such entry: " + std::string(path);
}
} // namespace

MemoryDos::MemoryDos() {
    add_drive('C');
}

void MemoryDos::add_drive(char letter, MemoryDriveAnswers a) {
    int d = dos_upper(letter) - 'A';
    if (d < 0 || d >= 26) throw std::invalid_argument("MemoryDos: bad drive letter");
    if (!drives_[d]) {
        drives_[d] = std::make_unique<Drive>();
        drives_[d]->root.attr = dos_attr::kDirectory;
    }
    drives_[d]->answers = a;
}

MemoryDos::Drive* MemoryDos::drive_at(int index) {
    if (index < 0 || index >= 26) return nullptr;
    return drives_[index].get();
}

MemoryDos::Node* MemoryDos::child(Node& dir, std::string_view name) {
    for (auto& c : dir.children)
        if (dos_name_equal(c->name, name)) return c.get();
    return nullptr;
}

MemoryDos::Node* MemoryDos::walk(Node& root, const std::vector<std::string>& parts,
                                 bool& dir_missing) {
    dir_missing = false;
    Node* n = &root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!(n->attr & dos_attr::kDirectory) || has_wildcards(parts[i])) {
            dir_missing = true;
            return nullptr;
        }
        Node* c = child(*n, parts[i]);
        if (!c) {
            dir_missing = i + 1 < parts.size();
            return nullptr;
        }
        n = c;
    }
    return n;
}

uint16_t MemoryDos::resolve(std::string_view path, int& drive, std::vector<std::string>& parts) {
    DosPath p;
    if (!parse_dos_path(path, p)) return dos_error::kPathNotFound;
    drive = p.drive >= 0 ? p.drive : current_;
    Drive* d = drive_at(drive);
    if (!d) return dos_error::kInvalidDrive;
    if (!d->answers.ready) return dos_error::kDriveNotReady;
    parts = fold_dos_path(p.absolute ? std::vector<std::string>{} : d->current, p.parts);
    return dos_error::kNone;
}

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

MemoryDos::Node& MemoryDos::make(std::string_view path, uint8_t attr, bool is_dir) {
    DosPath p;
    if (!parse_dos_path(path, p) || p.parts.empty())
        throw std::invalid_argument("MemoryDos: bad path " + std::string(path));
    int drive = p.drive >= 0 ? p.drive : current_;
    if (!drives_[drive]) add_drive(static_cast<char>('A' + drive));
    Drive& d = *drives_[drive];
    std::vector<std::string> parts =
        fold_dos_path(p.absolute ? std::vector<std::string>{} : d.current, p.parts);
    if (parts.empty()) throw std::invalid_argument("MemoryDos: bad path " + std::string(path));
    Node* n = &d.root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        Node* c = child(*n, parts[i]);
        if (!c) {
            n->children.push_back(std::make_unique<Node>());
            c = n->children.back().get();
            c->name = parts[i];
            c->attr = dos_attr::kDirectory;
        }
        if (last) {
            c->attr = attr;
            if (!is_dir) c->children.clear();
        }
        n = c;
    }
    return *n;
}

void MemoryDos::add_dir(std::string_view path, uint8_t attr) {
    make(path, attr, true);
}

void MemoryDos::add_file(std::string_view path, std::string_view bytes, uint8_t attr) {
    Node& n = make(path, attr, false);
    n.bytes = std::string(bytes);
    n.has_reported_size = false;
}

void MemoryDos::set_reported_size(std::string_view path, uint32_t size) {
    int drive = 0;
    std::vector<std::string> parts;
    bool dir_missing = false;
    Node* n = nullptr;
    DosPath p;
    if (parse_dos_path(path, p)) {
        drive = p.drive >= 0 ? p.drive : current_;
        if (Drive* d = drive_at(drive)) {
            parts = fold_dos_path(p.absolute ? std::vector<std::string>{} : d->current, p.parts);
            n = walk(d->root, parts, dir_missing);
        }
    }
    if (!n) throw std::invalid_argument(describe(path));
    n->has_reported_size = true;
    n->reported_size = size;
}

void MemoryDos::remove(std::string_view path) {
    DosPath p;
    Drive* d = nullptr;
    if (parse_dos_path(path, p)) d = drive_at(p.drive >= 0 ? p.drive : current_);
    if (!d) throw std::invalid_argument(describe(path));
    std::vector<std::string> parts =
        fold_dos_path(p.absolute ? std::vector<std::string>{} : d->current, p.parts);
    if (parts.empty()) throw std::invalid_argument(describe(path));
    std::string name = parts.back();
    parts.pop_back();
    bool dir_missing = false;
    Node* parent = walk(d->root, parts, dir_missing);
    if (!parent) throw std::invalid_argument(describe(path));
    auto& ch = parent->children;
    auto it = std::find_if(ch.begin(), ch.end(),
                           [&](const auto& c) { return dos_name_equal(c->name, name); });
    if (it == ch.end()) throw std::invalid_argument(describe(path));
    ch.erase(it);
}

void MemoryDos::set_current(std::string_view path) {
    DosPath p;
    Drive* d = nullptr;
    if (parse_dos_path(path, p)) d = drive_at(p.drive >= 0 ? p.drive : current_);
    if (!d) throw std::invalid_argument(describe(path));
    std::vector<std::string> parts =
        fold_dos_path(p.absolute ? std::vector<std::string>{} : d->current, p.parts);
    std::vector<std::string> names;
    Node* n = &d->root;
    for (const std::string& part : parts) {
        n = child(*n, part);
        if (!n || !(n->attr & dos_attr::kDirectory)) throw std::invalid_argument(describe(path));
        names.push_back(n->name);
    }
    current_ = p.drive >= 0 ? p.drive : current_;
    d->current = std::move(names);
}

void MemoryDos::set_cdrom_letters(uint16_t n) {
    cdrom_letters_set_ = true;
    cdrom_letters_ = n;
}

void MemoryDos::fail(DosCall call, uint16_t error, int skip, int times) {
    failures_[static_cast<std::size_t>(call)] = Failure{error, skip, times};
}

int MemoryDos::calls(DosCall call) const {
    return calls_[static_cast<std::size_t>(call)];
}

int MemoryDos::open_handles() const {
    return static_cast<int>(
        std::count_if(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; }));
}

bool MemoryDos::stat(std::string_view path, uint8_t& attr, uint32_t& size) const {
    auto* self = const_cast<MemoryDos*>(this);
    DosPath p;
    if (!parse_dos_path(path, p)) return false;
    Drive* d = self->drive_at(p.drive >= 0 ? p.drive : current_);
    if (!d) return false;
    bool dir_missing = false;
    Node* n =
        walk(d->root, fold_dos_path(p.absolute ? std::vector<std::string>{} : d->current, p.parts),
             dir_missing);
    if (!n) return false;
    attr = n->attr;
    size = n->size();
    return true;
}

uint8_t MemoryDos::current_drive() {
    enter(DosCall::CurrentDrive);
    return static_cast<uint8_t>(current_);
}

uint8_t MemoryDos::select_drive(uint8_t drive) {
    bool failed = enter(DosCall::SelectDrive) != 0;
    if (!failed && drive_at(drive)) current_ = drive;
    int last = 0;
    for (int i = 0; i < 26; ++i)
        if (drives_[i]) last = i + 1;
    return static_cast<uint8_t>(std::max(last, 5));
}

uint16_t MemoryDos::get_current_dir(uint8_t drive, std::string& path) {
    if (uint16_t e = enter(DosCall::GetCurrentDir)) return e;
    Drive* d = drive_at(drive == 0 ? current_ : drive - 1);
    if (!d) return dos_error::kInvalidDrive;
    path = join_dos_path(d->current);
    return dos_error::kNone;
}

uint16_t MemoryDos::change_dir(std::string_view path) {
    if (uint16_t e = enter(DosCall::ChangeDir)) return e;
    if (path.empty()) return dos_error::kPathNotFound;
    int drive = 0;
    std::vector<std::string> parts;
    if (uint16_t e = resolve(path, drive, parts)) return e;
    Drive& d = *drives_[drive];
    std::vector<std::string> names;
    Node* n = &d.root;
    for (const std::string& part : parts) {
        n = has_wildcards(part) ? nullptr : child(*n, part);
        if (!n || !(n->attr & dos_attr::kDirectory)) return dos_error::kPathNotFound;
        names.push_back(n->name);
    }
    d.current = std::move(names);
    return dos_error::kNone;
}

uint16_t MemoryDos::find_first(std::string_view filespec, uint8_t attr, Dta& dta) {
    if (uint16_t e = enter(DosCall::FindFirst)) return e;
    std::string_view dir_path, pattern;
    if (!split_search_spec(filespec, dir_path, pattern)) return dos_error::kPathNotFound;
    int drive = 0;
    std::vector<std::string> dir;
    if (uint16_t e = resolve(dir_path.empty() ? "." : dir_path, drive, dir)) return e;
    bool dir_missing = false;
    Node* n = walk(drives_[drive]->root, dir, dir_missing);
    if (!n || !(n->attr & dos_attr::kDirectory)) return dos_error::kPathNotFound;
    Search s;
    s.drive = drive;
    s.dir = std::move(dir);
    s.pattern = make_dos_pattern(pattern);
    s.mask = attr;
    uint32_t id = next_search_++;
    dta.search_id = id;
    uint16_t e = next_match(s, dta);
    if (e == dos_error::kNone) searches_[id] = std::move(s);
    return e;
}

uint16_t MemoryDos::find_next(Dta& dta) {
    if (uint16_t e = enter(DosCall::FindNext)) return e;
    auto it = searches_.find(dta.search_id);
    if (it == searches_.end()) return dos_error::kNoMoreFiles;
    Drive* d = drive_at(it->second.drive);
    if (!d) return dos_error::kNoMoreFiles;
    if (!d->answers.ready) return dos_error::kDriveNotReady;
    uint16_t e = next_match(it->second, dta);
    if (e != dos_error::kNone) searches_.erase(it);
    return e;
}

uint16_t MemoryDos::next_match(Search& s, Dta& dta) {
    Drive* d = drive_at(s.drive);
    bool dir_missing = false;
    Node* dir = d ? walk(d->root, s.dir, dir_missing) : nullptr;
    if (!dir || !(dir->attr & dos_attr::kDirectory)) return dos_error::kNoMoreFiles;
    std::size_t dots = s.dir.empty() ? 0 : 2;
    while (s.next < dots + dir->children.size()) {
        std::size_t i = s.next++;
        std::string_view name;
        uint8_t attr = dos_attr::kDirectory;
        uint32_t size = 0;
        if (i < dots) {
            name = i == 0 ? "." : "..";
        } else {
            const Node& c = *dir->children[i - dots];
            name = c.name;
            attr = c.attr;
            size = c.size();
        }
        if (!dos_pattern_matches(s.pattern, name) || !dos_attr_matches(attr, s.mask)) continue;
        dta.attr = attr;
        dta.size = size;
        dta.name.assign(name);
        return dos_error::kNone;
    }
    return dos_error::kNoMoreFiles;
}

uint16_t MemoryDos::open(std::string_view name, uint8_t mode, uint16_t& handle) {
    if (uint16_t e = enter(DosCall::Open)) return e;
    if ((mode & 7) != 0) return dos_error::kAccessDenied; // this backend only reads
    int drive = 0;
    std::vector<std::string> parts;
    if (uint16_t e = resolve(name, drive, parts)) return e;
    if (parts.empty()) return dos_error::kAccessDenied;
    bool dir_missing = false;
    Node* n = walk(drives_[drive]->root, parts, dir_missing);
    if (!n) return dir_missing ? dos_error::kPathNotFound : dos_error::kFileNotFound;
    if (n->attr & (dos_attr::kDirectory | dos_attr::kVolume)) return dos_error::kAccessDenied;
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        Handle& h = handles_[i];
        if (h.open) continue;
        h = Handle{true, n->bytes, n->size(), 0};
        handle = static_cast<uint16_t>(kFirstHandle + i);
        return dos_error::kNone;
    }
    return dos_error::kTooManyOpenFiles;
}

namespace {
template <typename Array> auto* handle_slot(Array& handles, uint16_t handle) {
    using Slot = typename Array::value_type;
    if (handle < MemoryDos::kFirstHandle || handle >= MemoryDos::kFirstHandle + handles.size())
        return static_cast<Slot*>(nullptr);
    Slot* h = &handles[handle - MemoryDos::kFirstHandle];
    return h->open ? h : static_cast<Slot*>(nullptr);
}
} // namespace

uint16_t MemoryDos::file_size(uint16_t handle, uint32_t& size) {
    if (uint16_t e = enter(DosCall::FileSize)) return e;
    auto* h = handle_slot(handles_, handle);
    if (!h) return dos_error::kInvalidHandle;
    size = h->size;
    return dos_error::kNone;
}

uint16_t MemoryDos::seek(uint16_t handle, uint32_t position) {
    if (uint16_t e = enter(DosCall::Seek)) return e;
    auto* h = handle_slot(handles_, handle);
    if (!h) return dos_error::kInvalidHandle;
    h->position = position;
    return dos_error::kNone;
}

uint16_t MemoryDos::read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) {
    got = 0;
    if (uint16_t e = enter(DosCall::Read)) return e;
    auto* h = handle_slot(handles_, handle);
    if (!h) return dos_error::kInvalidHandle;
    std::size_t left = h->position < h->bytes.size() ? h->bytes.size() - h->position : 0;
    std::size_t n = std::min<std::size_t>(count, left);
    std::copy_n(h->bytes.data() + (n ? h->position : 0), n, buffer);
    h->position += static_cast<uint32_t>(n);
    got = static_cast<uint16_t>(n);
    return n < count ? dos_error::kShortRead : dos_error::kNone;
}

uint16_t MemoryDos::close(uint16_t handle) {
    if (uint16_t e = enter(DosCall::Close)) return e;
    auto* h = handle_slot(handles_, handle);
    if (!h) return dos_error::kInvalidHandle;
    *h = Handle{};
    return dos_error::kNone;
}

bool MemoryDos::ioctl_removable(uint8_t drive, uint16_t& ax) {
    if (uint16_t e = enter(DosCall::IoctlRemovable)) {
        ax = e;
        return true;
    }
    Drive* d = drive_at(drive == 0 ? current_ : drive - 1);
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

bool MemoryDos::ioctl_remote(uint8_t drive, uint16_t& dx) {
    if (enter(DosCall::IoctlRemote)) return true;
    Drive* d = drive_at(drive == 0 ? current_ : drive - 1);
    if (!d || !d->answers.exists) return true;
    dx = d->answers.device_attr;
    return false;
}

uint16_t MemoryDos::cdrom_installation_check() {
    if (enter(DosCall::CdromInstallCheck)) return 0;
    if (cdrom_letters_set_) return cdrom_letters_;
    uint16_t n = 0;
    for (const auto& d : drives_)
        if (d && d->answers.cdrom) ++n;
    return n;
}

uint16_t MemoryDos::cdrom_drive_check(uint16_t drive) {
    if (enter(DosCall::CdromDriveCheck)) return 0;
    Drive* d = drive < 26 ? drive_at(drive) : nullptr;
    return d && d->answers.cdrom ? kCdromAnswer : 0;
}

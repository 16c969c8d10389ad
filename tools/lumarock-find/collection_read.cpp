// Walking a collection and reading its packs member by member in the archive's own order (one
// pass through a solid archive), each picture described and each pack's DIZ and NFO kept.
#include "collection_read.h"

#include "picture_facts.h"

#include "pc/dos/archive/archive_names.h"
#include "pc/dos/archive/archive_path.h"
#include "pc/dos/archive/archive_shelf.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The most of a pack's DIZ and NFO text that the index takes.
constexpr std::size_t kPackTextBytes = 64 << 10;

// Seconds and nanoseconds in one integer, 2.5 s being 2500000000, so that two writes within the
// same second can still be told apart.
int64_t mtime_ns(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return out;
}

// The path inside the file of the innermost pack that holds the member: "" for the file itself.
std::string innermost_pack(const std::string& inside) {
    // Cuts the path at its slashes from the right and returns the first prefix whose last part is
    // an archive's name: "a.zip/b.zip/art/c.ans" tries "a.zip/b.zip/art", then returns
    // "a.zip/b.zip". Given a pack's own path it yields the pack around it, here "a.zip", as the
    // last part is always cut off first.
    std::size_t end = inside.rfind('/');
    while (end != std::string::npos && end > 0) {
        const std::string prefix = inside.substr(0, end);
        if (is_archive_name(std::string_view(prefix).substr(prefix.rfind('/') + 1))) return prefix;
        end = inside.rfind('/', end - 1);
    }
    return "";
}

bool read_loose(const std::string& path, std::size_t largest, std::string& bytes,
                std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    // One byte over the limit is asked for, which tells a file of exactly the limit from a larger
    // one without reading the rest: with a limit of 100, a count of 101 means too large.
    bytes.assign(largest + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    if (bytes.size() > largest) {
        error = "is larger than the " + std::to_string(largest) + " bytes a picture may have";
        return false;
    }
    return true;
}

// Text (UTF-8) added to a pack's, within the bound; a character cut at the bound is dropped
// whole.
void append_text(std::string& into, const std::string& text) {
    // The newline between two texts counts towards the bound, which is why the room left is worked
    // out after it is added.
    if (text.empty() || into.size() >= kPackTextBytes) return;
    if (!into.empty()) into += '\n';
    std::size_t take = std::min(text.size(), kPackTextBytes - into.size());
    // The byte at the cut is the first one left out. While it is a UTF-8 continuation byte the cut
    // lies inside a character, so it moves back to that character's lead byte.
    if (take < text.size())
        while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80) --take;
    into.append(text, 0, take);
}

void add_pack_text(std::string& into, const std::string& bytes) {
    append_text(into, pack_text(bytes));
}

} // namespace

// Absolute, without "." or ".." parts and without a trailing slash, so one root typed in different
// ways gives the same paths: "/art/x/../packs/" becomes "/art/packs". The work is on the text
// alone; symbolic links aren't resolved. "/" keeps its slash.
std::string catalogue_form(const std::string& path) {
    std::error_code ec;
    std::string s = fs::absolute(path, ec).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Appends to the list, which may already hold other roots' files. False means that the root itself
// couldn't be walked; problems may be reported with true as well, and the caller then forgets
// nothing below that root.
bool walk_collection(const std::string& root, std::vector<WalkedFile>& out,
                     std::vector<std::string>& problems) {
    const std::string top = catalogue_form(root);
    struct stat st {};
    if (stat(top.c_str(), &st) != 0) {
        problems.push_back(root + ": no such file or directory");
        return false;
    }
    // Keeps a file only if its name is a pack's or a catalogued picture's; the contents aren't
    // looked at here.
    auto take = [&](const std::string& path, const struct stat& s) {
        const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
        const bool pack = is_archive_name(name);
        if (pack || catalogued_picture_name(name))
            out.push_back({path, static_cast<uint64_t>(s.st_size), mtime_ns(s), pack});
    };
    if (S_ISREG(st.st_mode)) {
        take(top, st);
        return true;
    }
    if (!S_ISDIR(st.st_mode)) {
        problems.push_back(root + " is neither a directory nor a file");
        return false;
    }
    std::error_code ec;
    fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, ec),
        end;
    if (ec) {
        problems.push_back("cannot read the directory " + root + ": " + ec.message());
        return false;
    }
    const std::size_t first = out.size();
    for (; it != end; it.increment(ec)) {
        if (ec) {
            problems.push_back("cannot read a directory below " + root + ": " + ec.message());
            ec.clear();
            continue;
        }
        const std::string path = it->path().string();
        struct stat s {};
        // Files through symbolic links too; directories are not followed (no loops).
        if (stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode)) take(path, s);
    }
    // Directory order is arbitrary, so the paths are sorted, but only from "first" on, leaving
    // earlier roots' files in place.
    std::sort(out.begin() + static_cast<long>(first), out.end(),
              [](const WalkedFile& a, const WalkedFile& b) { return a.path < b.path; });
    return true;
}

// Reports failures inside the result rather than by a return value: a pack that doesn't open sets
// the file's problem and has no pictures, while a picture that can't be read is still listed, with
// a problem of its own.
void read_collection_file(ArchiveShelf& shelf, const WalkedFile& walked, CataloguedFile& out) {
    out = {};
    out.path = walked.path;
    // Size and time come from the walk, not from a fresh look, so a file altered since then will
    // differ from them at a later walk.
    out.size = walked.size;
    out.mtime = walked.mtime;
    out.pack = walked.pack;
    if (!walked.pack) {
        CataloguedPicture p;
        std::string bytes, error;
        const std::size_t largest = largest_catalogued_picture(walked.path);
        if (read_loose(walked.path, largest, bytes, error))
            describe_picture(walked.path, bytes, p);
        else
            p.format = lower(walked.path.substr(walked.path.rfind('.') + 1)), p.problem = error;
        out.pictures.push_back(std::move(p));
        return;
    }
    std::vector<std::string> members;
    std::string error;
    if (!list_archive_members(shelf, walked.path, members, error)) {
        out.problem = error.empty() ? "it does not open as an archive" : error;
        return;
    }
    // Maps a pack's inner path to its index in the result's list of packs. The two grow together,
    // and an index, unlike a pointer, stays good when the list is reallocated.
    std::map<std::string, int> packs;
    auto pack_of = [&](const std::string& inside) {
        const auto [it, fresh] = packs.emplace(inside, static_cast<int>(out.packs.size()));
        if (fresh) out.packs.push_back({inside, "", ""});
        return it->second;
    };
    // Entered first, so index 0 is the file itself even when all its pictures lie in inner packs.
    // The search for an outer pack below relies on this entry.
    pack_of("");
    // Members are named by the file's path, a slash and the path inside: for "/c/p.zip" the skip
    // is 9, which leaves "x.ans" of "/c/p.zip/x.ans".
    const std::size_t skip = walked.path.size() + 1;
    for (const std::string& member : members) {
        if (member.size() <= skip) continue;
        const std::string inside = member.substr(skip);
        const std::string_view name = std::string_view(inside).substr(inside.rfind('/') + 1);
        if (!catalogued_picture_name(name)) continue;
        CataloguedPicture p;
        p.inside = inside;
        // An inner pack is entered when its first catalogued member turns up, so one that directly
        // holds none has no entry.
        p.pack = pack_of(innermost_pack(inside));
        std::string bytes, why;
        if (read_archive_path(shelf, member, largest_catalogued_picture(name), bytes, why)) {
            describe_picture(name, bytes, p);
            const std::string lname = lower(name);
            // Taken after the pack was entered, as adding to the list could move its elements and
            // leave this reference dangling.
            CataloguedPack& pack = out.packs[static_cast<std::size_t>(p.pack)];
            if (lname == "file_id.diz")
                add_pack_text(pack.diz, bytes);
            else if (lname.size() > 4 && lname.compare(lname.size() - 4, 4, ".nfo") == 0)
                add_pack_text(pack.nfo, bytes);
        } else {
            // Nothing was read to judge the format by, so the extension stands in: "PIC.ANS" gives
            // "ans".
            p.format = lower(name.substr(name.rfind('.') + 1));
            // Only the words after the last ": " are kept, dropping what comes before, such as a
            // path: "a.zip/b.ans: too short" becomes "too short".
            const std::size_t colon = why.rfind(": ");
            p.problem = colon == std::string::npos ? why : why.substr(colon + 2);
        }
        out.pictures.push_back(std::move(p));
    }
    // A pack inside another belongs to its release: the words of the packs around it find its
    // pictures too. Outer packs are shorter paths, so they are complete when their inner come.
    std::vector<std::size_t> order(out.packs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, not the packs, because the pictures refer to packs by their position.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return out.packs[a].inside.size() < out.packs[b].inside.size();
    });
    for (std::size_t i : order) {
        CataloguedPack& pack = out.packs[i];
        if (pack.inside.empty()) continue;
        // Packs without an entry are stepped over: if "a.zip" has none, "a.zip/b.zip" takes its
        // words from the file itself. The search ends at the empty path at the latest, which
        // always has an entry.
        std::string outer = innermost_pack(pack.inside);
        while (!outer.empty() && !packs.count(outer)) outer = innermost_pack(outer);
        const CataloguedPack& around = out.packs[static_cast<std::size_t>(packs.at(outer))];
        // The pack's own words stand first, so when the bound is reached it is the outer packs'
        // text that is cut.
        append_text(pack.diz, around.diz);
        append_text(pack.nfo, around.nfo);
    }
}

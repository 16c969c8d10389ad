// The files dropped on the page as a DOS tree.
#include "pc/dos/memory/dropped_files.h"

#include "pc/dos/host/host_names.h"
#include "pc/dos/memory/memory_dos.h"

#include <vector>

namespace {

std::vector<std::string> path_names(std::string_view path) {
    std::vector<std::string> names;
    std::string name;
    // ".." goes up, as in a pack's member paths, but never above the root.
    auto flush = [&] {
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        name.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\')
            flush();
        else
            name += c;
    }
    flush();
    return names;
}

// The node at the path, made as a folder where missing on the way; the last name made as a file
// or a folder as asked. Null where a file stands in the way or the last one is of the other kind.
DroppedFiles::Node* place(DroppedFiles& d, std::string_view path, bool folder) {
    const std::vector<std::string> names = path_names(path);
    if (names.empty()) return nullptr;
    DroppedFiles::Node* at = &d.root;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        auto& slot = at->children[names[i]];
        if (!slot) {
            slot = std::make_unique<DroppedFiles::Node>();
            slot->folder = !last || folder;
            ++d.entries;
        } else if (slot->folder != (!last || folder)) {
            return nullptr;
        } else if (last && !folder) {
            return nullptr; // the same file twice: the first stays
        }
        at = slot.get();
    }
    return at;
}

void fill_dir(const DroppedFiles::Node& dir, const std::string& dos_path, MemoryDos& dos) {
    std::vector<std::string> host_names;
    for (const auto& [name, node] : dir.children) host_names.push_back(name);
    HostNameTable table;
    for (const HostNameTable::Entry& e : table.name_listing(host_names)) {
        if (e.dos.empty()) continue; // no alias could be made: hidden, as on the host
        const DroppedFiles::Node& node = *dir.children.at(e.host);
        const std::string path = dos_path + "\\" + e.dos;
        if (node.folder) {
            dos.add_dir(path);
            if (node.list_error) dos.fail_listing(path, node.list_error);
            fill_dir(node, path, dos);
        } else {
            dos.add_file(path, node.bytes);
        }
        dos.set_long_name(path, e.host);
    }
}

} // namespace

bool dropped_add_file(DroppedFiles& d, std::string_view path, std::string bytes) {
    DroppedFiles::Node* n = place(d, path, false);
    if (!n) return false;
    n->bytes = std::move(bytes);
    return true;
}

bool dropped_add_folder(DroppedFiles& d, std::string_view path, uint16_t list_error) {
    DroppedFiles::Node* n = place(d, path, true);
    if (!n) return false;
    if (list_error) n->list_error = list_error;
    return true;
}

void dropped_fill(const DroppedFiles& d, MemoryDos& dos) {
    fill_dir(d.root, "C:", dos);
    dos.set_current("C:\\");
}

// The files dropped on the page (or chosen in its file picker) as drive C: of the in-memory DOS:
// each file and folder at its path below the root, every directory's names given as the host
// DOS gives them (8.3 names upper-cased, aliases BASE~N.EXT for the rest), and each entry's own
// name kept as its long name for the long-name search.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class MemoryDos;

struct DroppedFiles {
    struct Node {
        bool folder = false;
        uint16_t list_error = 0; // a folder the browser would not read: its listing fails
        std::string bytes;
        std::map<std::string, std::unique_ptr<Node>> children; // by name, in byte order
    };
    Node root = folder_root();
    static Node folder_root() {
        Node n;
        n.folder = true;
        return n;
    }
    std::size_t entries = 0;
};

// A path with "/" (or "\") between its names, UTF-8: empty names and "." are left out, ".."
// goes up but never above the root, missing folders on the way are made. A file where a folder of
// that path is (or the other way round) is left out: the first one given stays. False when nothing
// was added.
bool dropped_add_file(DroppedFiles& d, std::string_view path, std::string bytes);
bool dropped_add_folder(DroppedFiles& d, std::string_view path, uint16_t list_error = 0);

// Drive C: of the backend holds what was dropped, C:\ current.
void dropped_fill(const DroppedFiles& d, MemoryDos& dos);

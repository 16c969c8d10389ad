// The host files of a collection: found by walking directories (packs and loose pictures), and
// each read whole into what the catalogue records, through the archive room that the DOS reads
// packs with, so that a pack inside a pack opens as the browser opens it.
#pragma once

#include "host/catalogue/catalogue_records.h"

#include <cstdint>
#include <string>
#include <vector>

class ArchiveShelf;

struct WalkedFile {
    std::string path; // absolute
    uint64_t size = 0;
    int64_t mtime = 0; // nanoseconds
    bool pack = false;
};

// The absolute form of a path as the catalogue keeps it: no "." or "..", no trailing slash.
std::string catalogue_form(const std::string& path);

// Every pack and loose picture at `root` (a directory, walked down; or one file), in the order
// of their paths. False with a message when the root is neither; `problems` gets a line for
// each directory below it that cannot be read.
bool walk_collection(const std::string& root, std::vector<WalkedFile>& out,
                     std::vector<std::string>& problems);

// Reads the file: a pack with every picture in it and in the packs inside it, or a loose
// picture. A pack that cannot be read is given with its problem and no pictures.
void read_collection_file(ArchiveShelf& shelf, const WalkedFile& walked, CataloguedFile& out);

// The records the catalogue keeps: a host file it has read (a loose picture or a pack), the
// packs inside it with their FILE_ID.DIZ and .NFO text, and every picture with its SAUCE fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A pack: the host file itself (inside empty) or an archive within it, by its path inside.
struct CataloguedPack {
    std::string inside;
    std::string diz, nfo; // UTF-8
};

struct CataloguedPicture {
    std::string inside;    // the path through the packs below the host file; empty: the file
    int pack = -1;         // its innermost pack, as a position in the file's packs; -1 none
    std::string format;    // the extension in lower case: ans, asc, nfo, diz, txt, bin, xb, ...
    uint64_t size = 0;     // the file's bytes
    uint64_t art_size = 0; // the bytes before the SAUCE record and its comments
    uint64_t hash = 0;     // of those art bytes
    bool has_sauce = false;
    std::string title, author, group, date, comments, font; // UTF-8; comments a line each
    int year = 0;                                           // of the SAUCE date; 0 unknown
    int width = 0, rows = 0;                                // 0 unknown
    bool ice = false;
    std::string problem; // why it could not be read, when it could not
};

// One host file as read: its size and time, the packs and pictures in it, or why it could
// not be read.
struct CataloguedFile {
    std::string path; // absolute
    uint64_t size = 0;
    int64_t mtime = 0; // nanoseconds
    bool pack = false;
    std::string problem;
    std::vector<CataloguedPack> packs;
    std::vector<CataloguedPicture> pictures;
};

// What the catalogue knew of a host file at the start of an --add.
struct KnownFile {
    int64_t id = 0;
    uint64_t size = 0;
    int64_t mtime = 0;
};

// A picture found by a search, with where it is.
struct FoundPicture {
    std::string path; // the host file's path, then the path through its packs
    std::string file; // the host file's path
    uint64_t file_size = 0;
    int64_t file_mtime = 0; // as catalogued, nanoseconds
    std::string format;
    uint64_t size = 0, hash = 0;
    std::string title, author, group, date, comments, font;
    int width = 0, rows = 0;
    bool ice = false;
    std::string problem;
};

struct CatalogueStats {
    int64_t files = 0, packs = 0, pictures = 0, unreadable = 0, with_sauce = 0;
    int64_t duplicate_groups = 0;
    uint64_t bytes = 0;                                   // of the catalogue's file
    std::vector<std::pair<std::string, int64_t>> formats; // pictures of each format
    std::vector<std::pair<int, int64_t>> years;           // pictures of each SAUCE year
};

// What a DOS path of the host backend leads to: a source. Host directories, host files,
// directories inside archives and archive members are peers behind this one interface, so the
// DOS calls resolve a path step by step and then ask the source, wherever it lies. An open file
// is a source of bytes behind the second interface.
#pragma once

#include "pc/dos/dos_path.h"
#include "pc/dos/dos_tables.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The bytes of an open file.
class DosFile {
  public:
    virtual ~DosFile() = default;
    virtual uint16_t size(uint32_t& size) = 0;
    // Up to `count` bytes from `position`; `got` says how many came, also with an error. A
    // short read is no error here (the caller tells it from `got`).
    virtual uint16_t read_at(uint32_t position, uint8_t* buffer, uint16_t count, uint16_t& got) = 0;
};

class DosSource {
  public:
    virtual ~DosSource() = default;

    // The entry that the DOS name `dos` names in this directory: `next` gets it and `shown` its
    // name as the directory lists it; `next` stays null when there is no such entry. The result
    // is 0, or the error of a directory that cannot be reached or read.
    virtual uint16_t step(std::string_view dos, std::unique_ptr<DosSource>& next,
                          std::string& shown) = 0;
    // 0 when this is a directory whose entries can be listed, else the error of its listing;
    // `passable` tells whether it could be reached at all.
    virtual uint16_t listable(bool& passable) = 0;
    // The results of a search in this directory matching the pattern and the attribute mask
    // ("." and ".." too where `below_root`). A non-zero result is an error with no search; an
    // error that ends a search part-way is its `end`.
    virtual uint16_t search(const DosPattern& pattern, uint8_t attr, bool below_root,
                            DosSearch& s) = 0;
    // 0 when this opens as a file (error 5 for what is not a regular file); `open` then opens
    // it, which may still fail.
    virtual uint16_t openable() = 0;
    virtual uint16_t open(std::unique_ptr<DosFile>& file) = 0;

    // The host path this is, below the root; null inside an archive, where a path is taken
    // again from the last host path on the way.
    virtual const std::string* host_path() const { return nullptr; }
    // Where this is on the host for a person to read: a host path below the root, through an
    // archive's file and on inside it.
    virtual std::string shown_path() const = 0;
};

// A search result, kept when it matches the pattern and the mask, with its time.
void offer_found(DosSearch& s, const DosPattern& pattern, uint8_t mask, DosSearch::Found f,
                 int64_t unix_seconds);

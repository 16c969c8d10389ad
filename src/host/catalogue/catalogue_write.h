// Writing the catalogue: each host file (a pack with everything inside it) in a transaction of
// its own, so that an --add cut short keeps every file it finished; and forgetting files.
#pragma once

#include "host/catalogue/catalogue_file.h"
#include "host/catalogue/catalogue_records.h"

#include <string>
#include <unordered_map>
#include <vector>

// The host files the catalogue holds at `root` or below it, by path.
bool known_files(Catalogue& c, const std::string& root,
                 std::unordered_map<std::string, KnownFile>& out, std::string& error);

// Replaces what the catalogue holds of the file's path with the file as read, in one
// transaction; false (and the catalogue as it was) with a message.
bool store_file(Catalogue& c, const CataloguedFile& file, std::string& error);

// Forgets the files at these paths, in one transaction.
bool forget_paths(Catalogue& c, const std::vector<std::string>& paths, std::string& error);

// Forgets every file at `dir` or below it; `count` gets how many.
bool forget_under(Catalogue& c, const std::string& dir, int64_t& count, std::string& error);

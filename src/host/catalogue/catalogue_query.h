// The search language: words that must each begin a word of a picture's name, SAUCE title,
// author, group or comments or of its pack's DIZ and NFO text, and fields that narrow it
// (author:, group:, title:, year:, format:, font:, width:, rows:, ice:); and the searches.
#pragma once

#include "host/catalogue/catalogue_file.h"
#include "host/catalogue/catalogue_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A span of whole numbers, both ends included.
struct NumberSpan {
    int64_t low = INT64_MIN, high = INT64_MAX;
};

struct CatalogueQuery {
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> text; // FTS column, its phrase
    std::vector<NumberSpan> years, widths, rows;
    std::vector<std::string> formats; // lower case, no dot
    std::vector<std::string> fonts;   // part of the font's name, any case
    int ice = -1;                     // -1 either, 0 no, 1 yes
};

// The fields, as a usage message lists them.
extern const char* const kQueryFields;

// Parses a query from its words (values in double quotes may hold blanks); false with a message
// that names the field or value that is wrong.
bool parse_catalogue_query(const std::string& text, CatalogueQuery& q, std::string& error);

// Every picture that matches, in the order of their paths; false with a message.
bool search_catalogue(Catalogue& c, const CatalogueQuery& q,
                      const std::function<void(const FoundPicture&)>& each, std::string& error);

// Every group of two or more pictures with the same art bytes, the largest first; each group's
// paths in order.
bool catalogue_duplicates(Catalogue& c,
                          const std::function<void(uint64_t hash, uint64_t art_size,
                                                   const std::vector<std::string>&)>& each,
                          std::string& error);

bool catalogue_stats(Catalogue& c, CatalogueStats& out, std::string& error);

// Whether a found picture's host file is still as catalogued: empty when it is, else what
// became of it ("gone since it was catalogued", "changed since it was catalogued").
std::string catalogued_file_change(const FoundPicture& f);

// What lumarock-find prints: messages on standard error, and the pictures found as a table on
// a terminal, tab-separated lines elsewhere, or one JSON object a line.
#pragma once

#include "host/catalogue/catalogue_records.h"

#include <cstdint>
#include <string>
#include <vector>

// "lumarock-find: message" on standard error, control bytes shown harmless.
void tell_problem(const std::string& message);
// The same; returns 1, the status of a failure.
int tell_failure(const std::string& message);

// Text for a terminal: control bytes as "?", bytes that are not UTF-8 as U+FFFD.
std::string harmless(const std::string& text);

enum class FoundStyle { Table, Lines, Json };

struct FoundPrinter {
    FoundStyle style = FoundStyle::Lines;
    int columns = 80;               // the terminal's width, for the table
    std::vector<FoundPicture> held; // the table is sized to its rows
};

void print_found(FoundPrinter& p, const FoundPicture& found);
void finish_found(FoundPrinter& p);

void print_duplicates(bool json, uint64_t hash, uint64_t art_size,
                      const std::vector<std::string>& paths);
void print_stats(bool json, const std::string& path, const CatalogueStats& s);

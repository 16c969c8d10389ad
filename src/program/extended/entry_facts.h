// The facts of the list's entries beyond their name, description and kind: found once a list
// is built (a second search of the directory gives each entry its attributes, date and size),
// and the SAUCE fields read from an entry's record.
#pragma once

#include "program/records/collector_state.h"

#include <string>
#include <string_view>

struct Program;

// The facts of a list built anew: every entry's search result, the files the list leaves out
// because the extended view cannot show them added as dim entries (over the size bound, or an
// archive nested too deep to open), and each entry's place in the list as built. The
// description fill starts over.
void gather_facts(Program& p);

// The facts of an entry (an empty record for one the list did not build).
const EntryFacts& facts_of(const Program& p, const FileEntry* entry);
EntryFacts& facts_for(Program& p, const FileEntry* entry);

// The entry's whole name: the long name where it has one, else its DOS name.
std::string whole_name(const Program& p, const FileEntry& entry);

// A text field of a SAUCE record (offset and length in the record), without the spaces and
// NUL bytes that pad it at its end.
std::string sauce_text(const SauceRecord& record, std::size_t at, std::size_t length);
std::string sauce_title(const EntryFacts& f);
std::string sauce_author(const EntryFacts& f);
std::string sauce_group(const EntryFacts& f);
// The date the entry is known by, as YYYYMMDD: its SAUCE record's where that holds eight
// digits, else the directory entry's; 0 for none.
uint32_t entry_date(const EntryFacts& f);

// Why an entry cannot be shown, as the status line says it.
const char* unshowable_reason(Unshowable why);

// The catalogue's SQLite file: where it lives, opening it for a search or for writing, telling a
// file of ours from one that is not or is damaged, and the statements kept for the run.
#pragma once

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

struct Catalogue {
    sqlite3* db = nullptr;
    std::string path;
    bool empty = false; // opened for a search while the --add that made it has yet to commit
    std::map<std::string, sqlite3_stmt*> statements; // prepared once, by their SQL
};

enum class CatalogueOpen {
    Search,  // read only; the file must be there
    Write,   // made when it is not there; never over a file that is not a catalogue
    Rebuild, // whatever is at the path is replaced by an empty catalogue
};

// The catalogue's path: `given` when not empty, else $LUMAROCK_CATALOGUE, else
// $XDG_DATA_HOME/lumarock/catalogue.sqlite ($HOME/.local/share when XDG_DATA_HOME is unset).
std::string catalogue_path(const std::string& given);

// Opens the catalogue at `path`; false with a message naming the file and what is wrong.
bool open_catalogue(Catalogue& c, const std::string& path, CatalogueOpen how, std::string& error);
void close_catalogue(Catalogue& c);

// A statement of `sql`, prepared at its first use and reset for this one; null on an error
// (the message in sqlite3_errmsg).
sqlite3_stmt* catalogue_statement(Catalogue& c, const char* sql);

// A message for SQLite's result `rc` on the catalogue while doing `what` ("cannot add to ...").
std::string catalogue_failure(const Catalogue& c, int rc, const std::string& what);

// Runs SQL without results; false with a message.
bool catalogue_exec(Catalogue& c, const char* sql, std::string& error);

// Opening the catalogue: a new file gets the schema, an old one is checked for the program's
// application id and schema version, and a file that is no catalogue is left as it is.
#include "host/catalogue/catalogue_file.h"

#include "host/catalogue/catalogue_schema.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kBusyMilliseconds = 10000;

// A URI for sqlite3_open_v2 with SQLITE_OPEN_URI: the path with its special characters escaped.
std::string file_uri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char ch : path) {
        if (ch == '%' || ch == '?' || ch == '#' || ch < 0x20 || ch == 0x7F) {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[ch >> 4];
            uri += hex[ch & 15];
        } else {
            uri += static_cast<char>(ch);
        }
    }
    return uri + query;
}

// Why the file cannot be written, as errno tells it.
int access_error(const std::string& path) {
    return access(path.c_str(), W_OK) == 0 ? EACCES : errno;
}

bool open_handle(Catalogue& c, int flags, const char* query) {
    if (c.db) sqlite3_close_v2(c.db);
    c.db = nullptr;
    const int rc =
        sqlite3_open_v2(file_uri(c.path, query).c_str(), &c.db, flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) return false;
    sqlite3_busy_timeout(c.db, kBusyMilliseconds);
    sqlite3_extended_result_codes(c.db, 0);
    return true;
}

// Reads the application id: SQLITE_OK with `id` set, or the error.
int application_id(Catalogue& c, int64_t& id, int64_t& version) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "PRAGMA application_id", -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        id = sqlite3_column_int64(s, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_prepare_v2(c.db, "PRAGMA user_version", -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        version = sqlite3_column_int64(s, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

std::string rebuild_hint() {
    return "; lumarock-find --add --rebuild DIR... replaces it with a new catalogue";
}

// Whether the open file is a catalogue of ours; a message otherwise. `fresh` when it is an
// empty database, which the caller may fill with the schema.
bool check_ours(Catalogue& c, bool& fresh, std::string& error) {
    int64_t id = 0, version = 0;
    const int rc = application_id(c, id, version);
    if (rc == SQLITE_NOTADB) {
        error = c.path + " is not a Lumarock catalogue (not an SQLite database)" + rebuild_hint();
        return false;
    }
    if (rc == SQLITE_CORRUPT) {
        error = c.path + " is a damaged catalogue" + rebuild_hint();
        return false;
    }
    if (rc != SQLITE_OK) {
        error = catalogue_failure(c, rc, "cannot read " + c.path);
        return false;
    }
    fresh = false;
    if (id == 0 && version == 0) {
        // An empty database (no tables at all) is taken as a new catalogue.
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c.db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
        const bool empty = s && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) == 0;
        sqlite3_finalize(s);
        if (empty) {
            fresh = true;
            return true;
        }
    }
    if (id != kCatalogueApplicationId) {
        error = c.path + " is not a Lumarock catalogue (an SQLite database of another program)" +
                rebuild_hint();
        return false;
    }
    if (version != kCatalogueSchemaVersion) {
        error = c.path + " is a catalogue of another version of Lumarock (schema " +
                std::to_string(version) + ", this one reads " +
                std::to_string(kCatalogueSchemaVersion) + ")" + rebuild_hint();
        return false;
    }
    return true;
}

bool remove_catalogue_files(const std::string& path, std::string& error) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        fs::remove(path + suffix, ec);
        if (ec) {
            error = "cannot replace " + path + suffix + ": " + ec.message();
            return false;
        }
    }
    return true;
}

} // namespace

std::string catalogue_path(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("LUMAROCK_CATALOGUE"); env && *env) return env;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/lumarock/catalogue.sqlite";
}

bool open_catalogue(Catalogue& c, const std::string& path, CatalogueOpen how, std::string& error) {
    close_catalogue(c);
    c.path = path;
    c.empty = false;
    std::error_code ec;
    const bool there = fs::exists(path, ec);
    if (how == CatalogueOpen::Search) {
        if (!there) {
            error = "there is no catalogue at " + path +
                    "; lumarock-find --add DIR... makes one of the pictures in DIR";
            return false;
        }
        if (fs::is_directory(path, ec)) {
            error = path + " is a directory, not a catalogue";
            return false;
        }
        bool fresh = false;
        // A catalogue on a medium or in a directory the user cannot write: SQLite cannot make the
        // WAL's index beside it, so it is read as a file that nobody changes.
        if (!open_handle(c, SQLITE_OPEN_READONLY, "") || !check_ours(c, fresh, error)) {
            std::string first = error;
            if (!open_handle(c, SQLITE_OPEN_READONLY, "?immutable=1") ||
                !check_ours(c, fresh, error)) {
                if (error.empty()) error = first.empty() ? "cannot open " + path : first;
                close_catalogue(c);
                return false;
            }
            error.clear();
        }
        // A file that an --add has just made and not yet given its tables holds nothing yet.
        c.empty = fresh;
        return true;
    }
    if (how == CatalogueOpen::Rebuild && !remove_catalogue_files(path, error)) return false;
    if (!there || how == CatalogueOpen::Rebuild) {
        const fs::path dir = fs::path(path).parent_path();
        if (!dir.empty()) fs::create_directories(dir, ec);
    } else if (fs::is_directory(path, ec)) {
        error = path + " is a directory, not a catalogue";
        return false;
    }
    if (!open_handle(c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "")) {
        error = "cannot open " + path + ": " +
                (c.db ? std::string(sqlite3_errmsg(c.db)) : std::string("out of memory"));
        if (errno == EACCES || errno == EROFS)
            error = "cannot add to " + path + ": it is read-only (" + std::strerror(errno) +
                    "); searches still read it";
        close_catalogue(c);
        return false;
    }
    bool fresh = false;
    if (!check_ours(c, fresh, error)) {
        close_catalogue(c);
        return false;
    }
    if (sqlite3_db_readonly(c.db, "main") == 1) {
        error = "cannot add to " + path + ": it is read-only (" +
                std::strerror(access_error(path)) + "); searches still read it";
        close_catalogue(c);
        return false;
    }
    if (fresh && !create_catalogue_schema(c, error)) {
        close_catalogue(c);
        return false;
    }
    // WAL: a search answers from what is committed while an --add writes; NORMAL synchronous
    // keeps every commit through a crash of the program (a power cut may lose the last ones).
    // A page cache of 64 MiB keeps the full-text indexes' pages that every pack's rows touch.
    if (!catalogue_exec(c,
                        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                        "PRAGMA cache_size=-65536",
                        error)) {
        close_catalogue(c);
        return false;
    }
    return true;
}

void close_catalogue(Catalogue& c) {
    for (auto& [sql, s] : c.statements) sqlite3_finalize(s);
    c.statements.clear();
    if (c.db) sqlite3_close_v2(c.db);
    c.db = nullptr;
}

sqlite3_stmt* catalogue_statement(Catalogue& c, const char* sql) {
    auto it = c.statements.find(sql);
    if (it != c.statements.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        return nullptr;
    c.statements.emplace(sql, s);
    return s;
}

std::string catalogue_failure(const Catalogue& c, int rc, const std::string& what) {
    switch (rc) {
        case SQLITE_FULL:
            return what + ": the disk is full (the catalogue keeps what was added before)";
        case SQLITE_READONLY: return what + ": the catalogue is read-only";
        case SQLITE_CORRUPT: return what + ": " + c.path + " is damaged" + rebuild_hint();
        case SQLITE_NOTADB: return what + ": " + c.path + " is not a Lumarock catalogue";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return what + ": another program holds the catalogue locked";
        default: break;
    }
    return what + ": " + (c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
}

bool catalogue_exec(Catalogue& c, const char* sql, std::string& error) {
    const int rc = sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    error = catalogue_failure(c, rc, "cannot write to " + c.path);
    return false;
}

// The writes, each in a transaction of its own; a failure rolls back to the last commit.
#include "host/catalogue/catalogue_write.h"

#include <sqlite3.h>

namespace {

// The range of paths below a directory: "dir/" up to "dir0" ('0' follows '/').
std::pair<std::string, std::string> below(const std::string& dir) {
    std::string from = dir;
    if (from.empty() || from.back() != '/') from += '/';
    std::string to = from;
    to.back() = '0';
    return {from, to};
}

void bind_text(sqlite3_stmt* s, int at, const std::string& text, bool null_when_empty = false) {
    if (null_when_empty && text.empty())
        sqlite3_bind_null(s, at);
    else
        sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

struct Transaction {
    Catalogue& c;
    bool done = false;
    explicit Transaction(Catalogue& cat) : c(cat) {}
    ~Transaction() {
        if (!done) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

int run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int forget_path(Catalogue& c, const std::string& path) {
    sqlite3_stmt* find = catalogue_statement(c, "SELECT id FROM files WHERE path = ?");
    if (!find) return sqlite3_errcode(c.db);
    bind_text(find, 1, path);
    int rc = sqlite3_step(find);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(find);
        return SQLITE_OK;
    }
    if (rc != SQLITE_ROW) {
        sqlite3_reset(find);
        return rc;
    }
    const int64_t id = sqlite3_column_int64(find, 0);
    sqlite3_reset(find);
    for (const char* sql : {"DELETE FROM pictures WHERE file = ?",
                            "DELETE FROM packs WHERE file = ?", "DELETE FROM files WHERE id = ?"}) {
        sqlite3_stmt* s = catalogue_statement(c, sql);
        if (!s) return sqlite3_errcode(c.db);
        sqlite3_bind_int64(s, 1, id);
        if ((rc = run(s)) != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

int insert_file(Catalogue& c, const CataloguedFile& f) {
    sqlite3_stmt* s = catalogue_statement(
        c, "INSERT INTO files(path, size, mtime, pack, problem) VALUES (?, ?, ?, ?, ?)");
    if (!s) return sqlite3_errcode(c.db);
    bind_text(s, 1, f.path);
    sqlite3_bind_int64(s, 2, static_cast<int64_t>(f.size));
    sqlite3_bind_int64(s, 3, f.mtime);
    sqlite3_bind_int(s, 4, f.pack ? 1 : 0);
    bind_text(s, 5, f.problem, true);
    int rc = run(s);
    if (rc != SQLITE_OK) return rc;
    const int64_t file = sqlite3_last_insert_rowid(c.db);

    std::vector<int64_t> packs;
    sqlite3_stmt* p =
        catalogue_statement(c, "INSERT INTO packs(file, inside, diz, nfo) VALUES (?, ?, ?, ?)");
    if (!p) return sqlite3_errcode(c.db);
    for (const CataloguedPack& pack : f.packs) {
        sqlite3_bind_int64(p, 1, file);
        bind_text(p, 2, pack.inside);
        bind_text(p, 3, pack.diz, true);
        bind_text(p, 4, pack.nfo, true);
        if ((rc = run(p)) != SQLITE_OK) return rc;
        packs.push_back(sqlite3_last_insert_rowid(c.db));
    }

    sqlite3_stmt* q = catalogue_statement(
        c, "INSERT INTO pictures(file, pack, inside, name, format, size, art_size, hash, title, "
           "author, grp, date, year, comments, width, rows, font, ice, problem) VALUES "
           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!q) return sqlite3_errcode(c.db);
    for (const CataloguedPicture& pic : f.pictures) {
        sqlite3_bind_int64(q, 1, file);
        if (pic.pack >= 0 && static_cast<std::size_t>(pic.pack) < packs.size())
            sqlite3_bind_int64(q, 2, packs[static_cast<std::size_t>(pic.pack)]);
        bind_text(q, 3, pic.inside);
        const std::string& whole = pic.inside.empty() ? f.path : pic.inside;
        bind_text(q, 4, whole.substr(whole.rfind('/') + 1));
        bind_text(q, 5, pic.format);
        sqlite3_bind_int64(q, 6, static_cast<int64_t>(pic.size));
        sqlite3_bind_int64(q, 7, static_cast<int64_t>(pic.art_size));
        sqlite3_bind_int64(q, 8, static_cast<int64_t>(pic.hash));
        if (pic.has_sauce) {
            bind_text(q, 9, pic.title, true);
            bind_text(q, 10, pic.author, true);
            bind_text(q, 11, pic.group, true);
            bind_text(q, 12, pic.date, true);
            if (pic.year) sqlite3_bind_int(q, 13, pic.year);
            bind_text(q, 14, pic.comments, true);
        }
        if (pic.width) sqlite3_bind_int(q, 15, pic.width);
        if (pic.rows) sqlite3_bind_int(q, 16, pic.rows);
        bind_text(q, 17, pic.font, true);
        sqlite3_bind_int(q, 18, pic.ice ? 1 : 0);
        bind_text(q, 19, pic.problem, true);
        if ((rc = run(q)) != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

bool begin(Catalogue& c, std::string& error) {
    const int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    error = catalogue_failure(c, rc, "cannot write to " + c.path);
    return false;
}

bool commit(Catalogue& c, Transaction& t, int rc, const std::string& what, std::string& error) {
    if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        t.done = true;
        return true;
    }
    error = catalogue_failure(c, rc, what);
    return false;
}

} // namespace

bool known_files(Catalogue& c, const std::string& root,
                 std::unordered_map<std::string, KnownFile>& out, std::string& error) {
    sqlite3_stmt* s = catalogue_statement(
        c, "SELECT id, path, size, mtime FROM files WHERE path = ? OR (path >= ? AND path < ?)");
    if (!s) {
        error = catalogue_failure(c, sqlite3_errcode(c.db), "cannot read " + c.path);
        return false;
    }
    const auto [from, to] = below(root);
    bind_text(s, 1, root);
    bind_text(s, 2, from);
    bind_text(s, 3, to);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* path = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out[path ? path : ""] = {sqlite3_column_int64(s, 0),
                                 static_cast<uint64_t>(sqlite3_column_int64(s, 2)),
                                 sqlite3_column_int64(s, 3)};
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        error = catalogue_failure(c, rc, "cannot read " + c.path);
        return false;
    }
    return true;
}

bool store_file(Catalogue& c, const CataloguedFile& file, std::string& error) {
    if (!begin(c, error)) return false;
    Transaction t(c);
    int rc = forget_path(c, file.path);
    if (rc == SQLITE_OK) rc = insert_file(c, file);
    return commit(c, t, rc, "cannot add " + file.path + " to " + c.path, error);
}

bool forget_paths(Catalogue& c, const std::vector<std::string>& paths, std::string& error) {
    if (paths.empty()) return true;
    if (!begin(c, error)) return false;
    Transaction t(c);
    int rc = SQLITE_OK;
    for (const std::string& path : paths)
        if ((rc = forget_path(c, path)) != SQLITE_OK) break;
    return commit(c, t, rc, "cannot forget files in " + c.path, error);
}

bool forget_under(Catalogue& c, const std::string& dir, int64_t& count, std::string& error) {
    std::unordered_map<std::string, KnownFile> known;
    if (!known_files(c, dir, known, error)) return false;
    std::vector<std::string> paths;
    for (const auto& [path, k] : known) paths.push_back(path);
    count = static_cast<int64_t>(paths.size());
    return forget_paths(c, paths, error);
}

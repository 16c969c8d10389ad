// The schema. Paths are kept once a host file, with each picture's path inside it; the text the
// searches look at lives in the pictures' and packs' own rows, and the full-text indexes hold
// only their tokens (external content), kept in step by triggers.
#include "host/catalogue/catalogue_schema.h"

#include <sqlite3.h>

namespace {

constexpr const char* kSchema = R"SQL(
BEGIN;
PRAGMA application_id = 1280135755;
PRAGMA user_version = 1;
CREATE TABLE files (
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL,
    pack INTEGER NOT NULL,
    problem TEXT
);
CREATE TABLE packs (
    id INTEGER PRIMARY KEY,
    file INTEGER NOT NULL,
    inside TEXT NOT NULL,
    diz TEXT,
    nfo TEXT
);
CREATE INDEX packs_file ON packs(file);
CREATE TABLE pictures (
    id INTEGER PRIMARY KEY,
    file INTEGER NOT NULL,
    pack INTEGER,
    inside TEXT NOT NULL,
    name TEXT NOT NULL,
    format TEXT NOT NULL,
    size INTEGER NOT NULL,
    art_size INTEGER NOT NULL,
    hash INTEGER NOT NULL,
    title TEXT,
    author TEXT,
    grp TEXT,
    date TEXT,
    year INTEGER,
    comments TEXT,
    width INTEGER,
    rows INTEGER,
    font TEXT,
    ice INTEGER,
    problem TEXT
);
CREATE INDEX pictures_file ON pictures(file);
CREATE INDEX pictures_pack ON pictures(pack) WHERE pack IS NOT NULL;
CREATE INDEX pictures_hash ON pictures(hash);
CREATE VIRTUAL TABLE picture_words USING fts5(
    name, title, author, grp, comments,
    content='pictures', content_rowid='id', tokenize='unicode61 remove_diacritics 2');
CREATE VIRTUAL TABLE pack_words USING fts5(
    diz, nfo, content='packs', content_rowid='id', tokenize='unicode61 remove_diacritics 2');
CREATE TRIGGER pictures_in AFTER INSERT ON pictures BEGIN
    INSERT INTO picture_words(rowid, name, title, author, grp, comments)
        VALUES (new.id, new.name, new.title, new.author, new.grp, new.comments);
END;
CREATE TRIGGER pictures_out AFTER DELETE ON pictures BEGIN
    INSERT INTO picture_words(picture_words, rowid, name, title, author, grp, comments)
        VALUES ('delete', old.id, old.name, old.title, old.author, old.grp, old.comments);
END;
CREATE TRIGGER packs_in AFTER INSERT ON packs BEGIN
    INSERT INTO pack_words(rowid, diz, nfo) VALUES (new.id, new.diz, new.nfo);
END;
CREATE TRIGGER packs_out AFTER DELETE ON packs BEGIN
    INSERT INTO pack_words(pack_words, rowid, diz, nfo) VALUES ('delete', old.id, old.diz, old.nfo);
END;
COMMIT;
)SQL";

} // namespace

bool create_catalogue_schema(Catalogue& c, std::string& error) {
    static_assert(kCatalogueApplicationId == 1280135755 && kCatalogueSchemaVersion == 1);
    const int rc = sqlite3_exec(c.db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    error = catalogue_failure(c, rc, "cannot make the catalogue " + c.path);
    sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

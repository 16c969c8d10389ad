// The query turned into SQL: each word a prefix phrase for the pictures' full-text index or that
// of their packs, each field a column's condition; all of them must hold.
#include "host/catalogue/catalogue_query.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

// Splits search text into terms, sorts them into a CatalogueQuery, and runs that query, the search
// for duplicates and the counts as SQL on an open Catalogue. A search builds one SELECT out of the
// query's parts, binds the texts in the order they were numbered, and hands each row to the
// caller's callback while the statement is still being stepped. The searches and the counts return
// early with success when `empty` is set, since the tables they name do not exist yet. The counts
// run on statements kept in the Catalogue, which must be reset after use; the two searches
// finalize their own. The check for a changed file needs no database, only the size and time a
// search put into the FoundPicture.
const char* const kQueryFields = "author: group: title: year: format: font: width: rows: ice:";

namespace {

// The formats that format: accepts, lower case and without a dot. The array's length and the list
// in the parser's error message are written by hand, so a new format changes all three.
constexpr std::array<std::string_view, 11> kFormats = {"ans", "asc", "nfo", "diz", "txt", "bin",
                                                       "xb",  "adf", "idf", "tnd", "pcb"};

// Works byte by byte; the lambda takes unsigned char because std::tolower is undefined for a
// negative char, which the bytes of non-ASCII text can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

// The query's terms: blank-separated, a double-quoted stretch kept whole (its quotes dropped).
std::vector<std::string> terms(const std::string& text) {
    // `any` tells a term that has begun from no term at all, so runs of blanks give nothing while
    // a pair of quotes with nothing between them gives an empty term. Quotes may open in mid-term:
    // author:"two words" comes out as the one term author:two words. A quote left open runs to the
    // end of the text.
    std::vector<std::string> out;
    std::string term;
    bool quoted = false, any = false;
    for (char ch : text) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(ch))) {
            if (any) out.push_back(term);
            term.clear();
            any = false;
        } else {
            term += ch;
            any = true;
        }
    }
    if (any) out.push_back(term);
    return out;
}

// Whether the text holds anything the tokenizer keeps (letters, digits, any non-ASCII).
bool has_token(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](unsigned char ch) { return ch >= 0x80 || std::isalnum(ch); });
}

// An FTS5 phrase of the text that matches at a word's beginning: "text"*.
std::string prefix_phrase(const std::string& text) {
    // A quote inside the text is doubled, as FTS5 wants it in a string. With several words only
    // the last is a prefix: "blue mo"* matches "blue moon" but not "blues moon".
    std::string p = "\"";
    for (char ch : text) {
        if (ch == '"') p += '"';
        p += ch;
    }
    return p + "\"*";
}

// The whole text must be the number: "80x" fails because from_chars stops before the x, and a
// number too large for int64_t fails through `ec`. `v` may have been changed even when the result
// is false, so callers use it only after true.
bool parse_number(std::string_view s, int64_t& v) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// 1996, 1995-1997, >80, >=80, <80, <=80, =80.
bool parse_span(std::string_view s, NumberSpan& span) {
    int64_t v = 0;
    // Matches the operator and parses all that follows it into `v`. The two-character operators
    // are tried first below, though ">=80" could not pass as ">" either, since "=80" is no number.
    auto op = [&](std::string_view prefix) {
        return s.substr(0, prefix.size()) == prefix && parse_number(s.substr(prefix.size()), v);
    };
    if (op(">=")) return span.low = v, true;
    if (op("<=")) return span.high = v, true;
    // Both ends of a span are included, so the strict forms move by one: >80 gives a low of 81 and
    // <80 a high of 79. The end that is not named keeps its open default.
    if (op(">")) return span.low = v + 1, true;
    if (op("<")) return span.high = v - 1, true;
    if (op("=") || parse_number(s, v)) return span.low = span.high = v, true;
    // The search for the dash starts at the second character, so a leading minus belongs to the
    // first number: -5-10 is the span from -5 to 10. A span that runs backwards, such as
    // 1997-1995, is refused.
    const std::size_t dash = s.find('-', 1);
    int64_t hi = 0;
    if (dash != std::string_view::npos && parse_number(s.substr(0, dash), v) &&
        parse_number(s.substr(dash + 1), hi) && v <= hi) {
        span.low = v;
        span.high = hi;
        return true;
    }
    return false;
}

// The shared wording for a bad value; for width and "wide" it begins: the field width: takes a
// number or a span.
std::string field_error(const std::string& field, const std::string& value, const char* takes) {
    return "the field " + field + ": takes " + takes + ", not \"" + value + "\"";
}

// The text as LIKE matches it literally.
std::string like_literal(const std::string& s) {
    // The backslash is escaped as well because it is the escape character in the search's LIKE:
    // 50%_a becomes 50\%\_a. It works only together with the ESCAPE clause there.
    std::string out;
    for (char ch : s) {
        if (ch == '%' || ch == '_' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

// SQLite gives a null pointer for a NULL column, which becomes an empty string here. The text is
// copied into the result, since SQLite's pointer does not outlive the next step of the statement.
std::string column_text(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// An empty `inside` means the file is itself the picture; otherwise a.zip and b.ans give
// a.zip/b.ans.
std::string joined(const std::string& path, const std::string& inside) {
    return inside.empty() ? path : path + "/" + inside;
}

// Runs a query for one number on a kept statement. `rc` is written only on failure, so one
// variable can pass through a row of calls and still hold an error at the end; a failed call
// returns 0.
int64_t single(Catalogue& c, const char* sql, int& rc) {
    sqlite3_stmt* s = catalogue_statement(c, sql);
    if (!s) {
        rc = sqlite3_errcode(c.db);
        return 0;
    }
    int64_t v = 0;
    const int step = sqlite3_step(s);
    if (step == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    else if (step != SQLITE_DONE)
        rc = step;
    // The statement stays in the Catalogue, and until it is reset it would keep its read of the
    // database open.
    sqlite3_reset(s);
    return v;
}

} // namespace

bool parse_catalogue_query(const std::string& text, CatalogueQuery& q, std::string& error) {
    // Clears what an earlier parse left. When the parse fails, `q` holds the terms before the bad
    // one, so it is of use only after true.
    q = {};
    for (const std::string& term : terms(text)) {
        // A term is a field only when letters alone stand before its first colon. 12:30 and :x are
        // therefore words, while abc:x is taken for a field and refused as unknown.
        const std::size_t colon = term.find(':');
        const bool field = colon != std::string::npos && colon > 0 &&
                           std::all_of(term.begin(), term.begin() + static_cast<long>(colon),
                                       [](unsigned char ch) { return std::isalpha(ch); });
        if (!field) {
            // A term of punctuation alone, such as --, has nothing to look up in the index and is
            // dropped without an error.
            if (has_token(term)) q.words.push_back(term);
            continue;
        }
        // Only the first colon divides, so title:a:b looks for a:b.
        const std::string name = lower(term.substr(0, colon)), value = term.substr(colon + 1);
        if (value.empty()) {
            error = "the field " + name + ": needs a value (as in " + name + ":...)";
            return false;
        }
        NumberSpan span;
        if (name == "author" || name == "group" || name == "title") {
            // The key becomes the column name in the full-text match, where the group's column is
            // called grp.
            if (has_token(value)) q.text.emplace_back(name == "group" ? "grp" : name, value);
        } else if (name == "year") {
            if (!parse_span(value, span))
                return error =
                           field_error(name, value, "a year or a span (1996, 1995-1997, >1995)"),
                       false;
            q.years.push_back(span);
        } else if (name == "width" || name == "rows") {
            if (!parse_span(value, span))
                return error = field_error(name, value, "a number or a span (80, >80, 80-160)"),
                       false;
            (name == "width" ? q.widths : q.rows).push_back(span);
        } else if (name == "format") {
            // One leading dot is dropped, so .ANS and ans are the same; a lone dot leaves an empty
            // name, which the list refuses.
            std::string f = lower(value);
            if (!f.empty() && f[0] == '.') f.erase(0, 1);
            if (std::find(kFormats.begin(), kFormats.end(), f) == kFormats.end())
                return error = field_error(name, value,
                                           "one of ans asc nfo diz txt bin xb adf idf tnd pcb"),
                       false;
            q.formats.push_back(f);
        } else if (name == "font") {
            q.fonts.push_back(value);
        } else if (name == "ice") {
            // There is one setting, not a list as for the other fields, so a repeated ice:
            // replaces the one before.
            const std::string v = lower(value);
            if (v == "yes" || v == "y" || v == "true" || v == "1")
                q.ice = 1;
            else if (v == "no" || v == "n" || v == "false" || v == "0")
                q.ice = 0;
            else
                return error = field_error(name, value, "yes or no"), false;
        } else {
            // The names come from kQueryFields, which is kept apart from the branches above; a new
            // field needs both.
            error = "there is no field " + name + ": (the fields are " + kQueryFields + ")";
            return false;
        }
    }
    return true;
}

// Pictures reach `each` as they are read, so a false return can follow some that were already
// delivered.
bool search_catalogue(Catalogue& c, const CatalogueQuery& q,
                      const std::function<void(const FoundPicture&)>& each, std::string& error) {
    if (c.empty) return true;
    // The order of these columns is what the numbers in the reading loop refer to. A picture's own
    // problem goes before its file's, and WHERE 1 lets every later condition begin with AND.
    std::string sql =
        "SELECT f.path, p.inside, p.format, p.size, p.hash, p.title, p.author, p.grp, p.date, "
        "p.comments, p.width, p.rows, p.font, p.ice, coalesce(p.problem, f.problem), f.size, "
        "f.mtime "
        "FROM pictures p JOIN files f ON f.id = p.file WHERE 1";
    std::vector<std::string> texts;
    // Stores a text and returns its placeholder: ?1 for the first, ?2 for the next. As each
    // placeholder carries its number, it stays with its text even where two calls stand in one
    // expression, whose order C++ leaves open.
    auto text = [&](const std::string& t) {
        texts.push_back(t);
        return "?" + std::to_string(texts.size());
    };
    // Texts are bound (?1, ?2, ...); numbers, checked by the parser, are written in.
    // The rows are found through the full-text indexes: the fields' phrases all in one match
    // (FTS5 intersects them), else the words all in a picture's own text, with the pictures of
    // the packs whose text holds any of them; each word is then checked on the picture or its
    // pack.
    std::string fields, words, any_word;
    // For author:roy and group:ice, `fields` is author : "roy"* AND grp : "ice"*. For the words
    // blue and moon, `words` joins the two phrases with AND and `any_word` with OR.
    for (const auto& [column, value] : q.text)
        fields += (fields.empty() ? "" : " AND ") + column + " : " + prefix_phrase(value);
    for (const std::string& word : q.words) {
        words += (words.empty() ? "" : " AND ") + prefix_phrase(word);
        any_word += (any_word.empty() ? "" : " OR ") + prefix_phrase(word);
    }
    // With words alone, this set must not miss a picture that has blue in its own text and moon
    // only in its pack's. Such a picture fails the AND match but comes in through the OR match on
    // packs. The set may hold too much, which the checks per word below cut down.
    if (!fields.empty())
        sql += " AND p.id IN (SELECT rowid FROM picture_words WHERE picture_words MATCH " +
               text(fields) + ")";
    else if (!words.empty())
        sql += " AND p.id IN (SELECT rowid FROM picture_words WHERE picture_words MATCH " +
               text(words) + " UNION ALL SELECT id FROM pictures WHERE pack IN (SELECT rowid " +
               "FROM pack_words WHERE pack_words MATCH " + text(any_word) + "))";
    // A word on the picture itself is looked for beside the fields' phrases, which keeps the
    // set that the check builds as small as the fields make it.
    for (const std::string& word : q.words) {
        // For author:roy blue this is author : "roy"* AND "blue"*. Adding the fields loses no
        // picture, because the condition above already demands them.
        const std::string own =
            fields.empty() ? prefix_phrase(word) : fields + " AND " + prefix_phrase(word);
        sql += " AND (p.pack IN (SELECT rowid FROM pack_words WHERE pack_words MATCH " +
               text(prefix_phrase(word)) +
               ") OR p.id IN (SELECT rowid FROM picture_words WHERE picture_words MATCH " +
               text(own) + "))";
    }
    // Each field given more than once takes any of its values.
    auto any_of = [&](const std::vector<std::string>& conditions) {
        // An empty list sets no condition. The parentheses matter because AND binds tighter than
        // OR in SQL: without them, a second year would let in pictures that fail the other
        // conditions.
        if (conditions.empty()) return;
        sql += " AND (";
        for (std::size_t i = 0; i < conditions.size(); ++i)
            sql += (i ? " OR " : "") + conditions[i];
        sql += ")";
    };
    // `column` is put into the SQL as it stands and must be a name from the code, not from the
    // query. A picture whose column is NULL matches no span, even one with an open end.
    auto spans = [&](const char* column, const std::vector<NumberSpan>& list) {
        std::vector<std::string> conditions;
        for (const NumberSpan& s : list)
            conditions.push_back(std::string("p.") + column + " BETWEEN " + std::to_string(s.low) +
                                 " AND " + std::to_string(s.high));
        any_of(conditions);
    };
    spans("year", q.years);
    spans("width", q.widths);
    spans("rows", q.rows);
    std::vector<std::string> formats, fonts;
    for (const std::string& f : q.formats) formats.push_back("p.format = " + text(f));
    any_of(formats);
    // The percent signs around the bound text make it match anywhere in the font's name.
    for (const std::string& f : q.fonts)
        fonts.push_back("p.font LIKE '%' || " + text(like_literal(f)) + " || '%' ESCAPE '\\'");
    any_of(fonts);
    if (q.ice >= 0) sql += q.ice ? " AND p.ice = 1" : " AND p.ice = 0";
    sql += " ORDER BY f.path, p.inside";

    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(c.db, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        error = catalogue_failure(c, rc, "cannot search " + c.path);
        return false;
    }
    // SQLite counts parameters from 1, so texts[0] goes to ?1.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        sqlite3_bind_text(s, static_cast<int>(i + 1), texts[i].data(),
                          static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
    }
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        FoundPicture p;
        p.file = column_text(s, 0);
        p.path = joined(p.file, column_text(s, 1));
        p.file_size = static_cast<uint64_t>(sqlite3_column_int64(s, 15));
        p.file_mtime = sqlite3_column_int64(s, 16);
        p.format = column_text(s, 2);
        p.size = static_cast<uint64_t>(sqlite3_column_int64(s, 3));
        // SQLite's integers are signed, so a hash with its top bit set is read as a negative
        // number; the cast gives back the same 64 bits, with -1 becoming 0xFFFFFFFFFFFFFFFF.
        p.hash = static_cast<uint64_t>(sqlite3_column_int64(s, 4));
        p.title = column_text(s, 5);
        p.author = column_text(s, 6);
        p.group = column_text(s, 7);
        p.date = column_text(s, 8);
        p.comments = column_text(s, 9);
        p.width = sqlite3_column_int(s, 10);
        p.rows = sqlite3_column_int(s, 11);
        p.font = column_text(s, 12);
        p.ice = sqlite3_column_int(s, 13) != 0;
        p.problem = column_text(s, 14);
        each(p);
    }
    // `rc` still holds the result of the last step: SQLITE_DONE when all rows were read, else the
    // error that ended the loop.
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        error = catalogue_failure(c, rc, "cannot search " + c.path);
        return false;
    }
    return true;
}

// The inner query finds each pair of hash and art size that occurs more than once, and the join
// brings back its pictures. The sort puts the rows of a group next to each other, which the loop
// depends on to gather them in one pass.
bool catalogue_duplicates(
    Catalogue& c,
    const std::function<void(uint64_t, uint64_t, const std::vector<std::string>&)>& each,
    std::string& error) {
    if (c.empty) return true;
    // Empty art (a file of nothing but its SAUCE record) is no picture to compare.
    const char* sql = "WITH twins AS (SELECT hash, art_size FROM pictures WHERE art_size > 0 "
                      "GROUP BY hash, art_size HAVING count(*) > 1) "
                      "SELECT p.hash, p.art_size, f.path, p.inside FROM twins t "
                      "JOIN pictures p ON p.hash = t.hash AND p.art_size = t.art_size "
                      "JOIN files f ON f.id = p.file "
                      "ORDER BY p.art_size DESC, p.hash, f.path, p.inside";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(c.db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        error = catalogue_failure(c, rc, "cannot read " + c.path);
        return false;
    }
    std::vector<std::string> paths;
    uint64_t hash = 0, size = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const uint64_t h = static_cast<uint64_t>(sqlite3_column_int64(s, 0));
        const uint64_t z = static_cast<uint64_t>(sqlite3_column_int64(s, 1));
        // A new pair ends the group before it. On the first row `paths` is empty, so the zeros in
        // `hash` and `size` are not taken for a group.
        if (!paths.empty() && (h != hash || z != size)) {
            each(hash, size, paths);
            paths.clear();
        }
        hash = h;
        size = z;
        paths.push_back(joined(column_text(s, 2), column_text(s, 3)));
    }
    // The loop hands over a group only when the next one starts, so the last is still waiting
    // here.
    if (!paths.empty()) each(hash, size, paths);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        error = catalogue_failure(c, rc, "cannot read " + c.path);
        return false;
    }
    return true;
}

bool catalogue_stats(Catalogue& c, CatalogueStats& out, std::string& error) {
    if (c.empty) return true;
    // Shared by all the calls below: a failure in any of them is still here at the end, and `out`
    // is then not to be used.
    int rc = SQLITE_OK;
    out.files = single(c, "SELECT count(*) FROM files", rc);
    out.packs = single(c, "SELECT count(*) FROM files WHERE pack = 1", rc);
    out.pictures = single(c, "SELECT count(*) FROM pictures", rc);
    out.unreadable = single(c, "SELECT count(*) FROM files WHERE problem IS NOT NULL", rc);
    out.with_sauce = single(c,
                            "SELECT count(*) FROM pictures WHERE date IS NOT NULL OR title "
                            "IS NOT NULL OR author IS NOT NULL",
                            rc);
    // The inner query gives one row for each group and the outer one counts them. Its condition is
    // the one in catalogue_duplicates, so the two agree as long as they are changed together.
    out.duplicate_groups = single(c,
                                  "SELECT count(*) FROM (SELECT 1 FROM pictures WHERE art_size > 0 "
                                  "GROUP BY hash, art_size HAVING count(*) > 1)",
                                  rc);
    // Pages times page size gives the database's size: 100 pages of 4096 bytes are 409600.
    const int64_t pages = single(c, "PRAGMA page_count", rc);
    const int64_t page = single(c, "PRAGMA page_size", rc);
    out.bytes = static_cast<uint64_t>(pages * page);
    std::error_code ec;
    const auto wal = std::filesystem::file_size(c.path + "-wal", ec);
    // Commits can still lie in the write-ahead log beside the database, so its size is added.
    // Without such a file `ec` is set and the returned size is no real one.
    if (!ec) out.bytes += wal;
    // Fills a list of pairs from a query whose second column is a count; `key` reads the first
    // column in its own type, text for formats and a number for years.
    auto lists = [&](const char* sql, auto& into, auto key) {
        sqlite3_stmt* s = catalogue_statement(c, sql);
        if (!s) return sqlite3_errcode(c.db);
        int step;
        while ((step = sqlite3_step(s)) == SQLITE_ROW)
            into.emplace_back(key(s), sqlite3_column_int64(s, 1));
        sqlite3_reset(s);
        return step == SQLITE_DONE ? SQLITE_OK : step;
    };
    // Skipped after an earlier error, since the assignment would otherwise overwrite it with this
    // query's result.
    if (rc == SQLITE_OK)
        rc = lists("SELECT format, count(*) FROM pictures GROUP BY format ORDER BY 2 DESC, 1",
                   out.formats, [](sqlite3_stmt* s) { return column_text(s, 0); });
    if (rc == SQLITE_OK)
        rc = lists("SELECT year, count(*) FROM pictures WHERE year IS NOT NULL GROUP BY year "
                   "ORDER BY 1",
                   out.years, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) {
        error = catalogue_failure(c, rc, "cannot read " + c.path);
        return false;
    }
    return true;
}

// Looks at the host file, not the picture inside it, so a changed pack counts as a change for each
// of its pictures. The time is compared in whole nanoseconds: 2 seconds and 5 nanoseconds make
// 2000000005.
std::string catalogued_file_change(const FoundPicture& f) {
    struct stat st {};
    if (stat(f.file.c_str(), &st) != 0) return "gone since it was catalogued";
    if (static_cast<uint64_t>(st.st_size) != f.file_size ||
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec != f.file_mtime)
        return "changed since it was catalogued";
    return "";
}

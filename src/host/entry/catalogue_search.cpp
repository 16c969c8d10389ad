// The search service over the catalogue.
#include "host/entry/catalogue_search.h"

#include "host/catalogue/catalogue_query.h"
#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <sys/stat.h>

namespace {

// UTF-8 as the program shows it: each character as its byte of code page 437, '?' where the
// code page has none.
std::string cp437_text(const std::string& utf8) {
    std::string out;
    for (char32_t c : utf8_decode(utf8)) {
        const int b = cp437_from_unicode(c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string last_part(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool CatalogueSearch::search(const std::string& query, std::vector<SearchResult>& out,
                             std::string& error) {
    out.clear();
    CatalogueQuery q;
    if (!parse_catalogue_query(query, q, error)) return false;
    if (q.words.empty() && q.text.empty() && q.years.empty() && q.widths.empty() &&
        q.rows.empty() && q.formats.empty() && q.fonts.empty() && q.ice < 0) {
        error = "the query has no word to look for";
        return false;
    }
    // The results come in the order of their paths, so each host file is looked at once.
    std::string last_file, last_change;
    return search_catalogue(
        catalogue_, q,
        [&](const FoundPicture& f) {
            if (f.file != last_file) {
                last_file = f.file;
                last_change = catalogued_file_change(f);
            }
            SearchResult r;
            r.path = f.path;
            r.name = cp437_text(last_part(f.path));
            r.title = cp437_text(f.title);
            r.author = cp437_text(f.author);
            r.problem = cp437_text(f.problem.empty() ? last_change : f.problem);
            out.push_back(std::move(r));
        },
        error);
}

std::unique_ptr<CatalogueSearch> open_catalogue_search(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    std::unique_ptr<CatalogueSearch> s(new CatalogueSearch);
    std::string error;
    if (!open_catalogue(s->catalogue_, path, CatalogueOpen::Search, error)) return nullptr;
    return s;
}

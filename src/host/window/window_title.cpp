// A UTF-8 character classification for the window's title.
#include "host/window/window_title.h"

#include <clocale>
#include <cstring>
#include <initializer_list>
#include <langinfo.h>
#include <strings.h>

namespace {

bool codeset_is_utf8() {
    const char* cs = nl_langinfo(CODESET);
    return cs && (!strcasecmp(cs, "UTF-8") || !strcasecmp(cs, "utf8"));
}

} // namespace

bool window_title_utf8() {
    static const bool utf8 = [] {
        if (codeset_is_utf8()) return true;
        // A locale that setlocale accepts still counts only when its codeset reads back as UTF-8.
        for (const char* name : {"C.UTF-8", "C.utf8"})
            if (std::setlocale(LC_CTYPE, name) && codeset_is_utf8()) return true;
        // With no UTF-8 locale found, LC_CTYPE ends as "C", whatever it was before the tries.
        std::setlocale(LC_CTYPE, "C");
        return false;
    }();
    return utf8;
}

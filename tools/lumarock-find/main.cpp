// lumarock-find: a catalogue of every picture in a collection's packs, and searches in it.
#include "collection_add.h"
#include "collection_read.h"
#include "find_output.h"

#include "host/catalogue/catalogue_file.h"
#include "host/catalogue/catalogue_query.h"
#include "host/catalogue/catalogue_write.h"
#include "pc/runtime/time_zone.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads the command line, opens the catalogue and runs one of five jobs on it: searching, adding,
// forgetting, listing duplicates or giving statistics. parse fills Options and either lets main go
// on or gives the exit status itself. main then picks how to open the catalogue from the mode,
// since only adding and forgetting write to it, and closes it after the job. A search sends each
// match through file_change and print_found, and finish_found prints what was held back for a
// table.
constexpr const char* kUsage =
    "Usage: lumarock-find [--catalogue FILE] [--json] QUERY...\n"
    "       lumarock-find [--catalogue FILE] --add [--rebuild] [--jobs N] DIR...\n"
    "       lumarock-find [--catalogue FILE] --duplicates | --stats [--json]\n"
    "       lumarock-find [--catalogue FILE] --forget DIR...\n"
    "\n"
    "Finds pictures in a catalogue of a collection: every picture in every pack below the\n"
    "directories given to --add, inside packs within packs too, with its SAUCE record and its\n"
    "pack's FILE_ID.DIZ and .NFO text.\n"
    "\n"
    "A query's words must each begin a word of a picture's name, title, author, group or\n"
    "comments, or of its pack's DIZ or NFO text (in any case). Fields narrow it:\n"
    "  author:WORDS  group:WORDS  title:WORDS   (\"in quotes\" for several words)\n"
    "  year:1996  year:1995-1997  year:>1995    format:ans|asc|nfo|diz|txt|bin|xb|adf|idf|tnd|pcb\n"
    "  font:topaz  width:>80  rows:<=25  ice:yes|no\n"
    "\n"
    "  --add DIR...      adds the pictures below the directories (files that changed are read\n"
    "                    again, files that have gone are forgotten)\n"
    "  --rebuild         with --add: starts a new catalogue over whatever the file holds\n"
    "  --jobs N          with --add: N readers (default: one a core)\n"
    "  --forget DIR...   forgets the pictures below the directories\n"
    "  --duplicates      groups of pictures with the same art in different places\n"
    "  --stats           what the catalogue holds\n"
    "  --json            one JSON object a line\n"
    "  --catalogue FILE  the catalogue's file (default: $LUMAROCK_CATALOGUE, else\n"
    "                    $XDG_DATA_HOME/lumarock/catalogue.sqlite)\n"
    "\n"
    "Exit status: 0 pictures found (or done), 1 nothing found (or a failure), 2 usage.\n";

enum class Mode { Search, Add, Forget, Duplicates, Stats };

// An empty catalogue name means that none was given, and jobs of 0 that --jobs was not used, since
// parse accepts neither as a value.
struct Options {
    Mode mode = Mode::Search;
    std::string catalogue;
    bool json = false, rebuild = false;
    unsigned jobs = 0;
    std::vector<std::string> args;
};

// Returns the usage status so that callers can report and leave in one statement; parse and search
// both pass it on as the exit status.
int usage_error(const std::string& message) {
    std::cerr << "lumarock-find: " << harmless(message) << "\nTry 'lumarock-find --help'.\n";
    return 2;
}

// The call fails when standard output is no terminal, and a terminal may report a width of 0; both
// give 80.
int terminal_columns() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// Parses the arguments; -1 to go on, else the exit status (after --help, or a usage error).
int parse(int argc, char** argv, Options& o) {
    bool mode_set = false, options_end = false;
    // Gives -1 when the mode is accepted, in the manner of parse itself. Repeating the same mode
    // is allowed, while "--add --stats" is a usage error.
    auto set_mode = [&](Mode m, const std::string& name) {
        if (mode_set && o.mode != m)
            return usage_error(name + " goes with no other of --add, "
                                      "--forget, --duplicates, --stats");
        o.mode = m;
        mode_set = true;
        return -1;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        int r = -1;
        // A lone "-" and an empty argument are taken as plain arguments, as is everything after
        // "--". They are only collected here, so directories may stand before or after --add.
        if (options_end || a.empty() || a[0] != '-' || a == "-") {
            o.args.push_back(a);
            continue;
        }
        if (a == "--")
            options_end = true;
        else if (a == "--help" || a == "-h")
            return std::cout << kUsage, 0;
        else if (a == "--version")
            return std::cout << "lumarock-find " << LUMAROCK_VERSION << "\n", 0;
        else if (a == "--json")
            o.json = true;
        else if (a == "--rebuild")
            o.rebuild = true;
        else if (a == "--add")
            r = set_mode(Mode::Add, a);
        else if (a == "--forget")
            r = set_mode(Mode::Forget, a);
        else if (a == "--duplicates")
            r = set_mode(Mode::Duplicates, a);
        else if (a == "--stats")
            r = set_mode(Mode::Stats, a);
        else if (a == "--catalogue" || a.rfind("--catalogue=", 0) == 0) {
            // Checked before argv is advanced, so that a missing value is reported rather than
            // read past the last argument.
            if (a == "--catalogue" && i + 1 >= argc) return usage_error("--catalogue needs a file");
            // The separate form takes the next argument whatever it looks like, even one that
            // begins with "-". The 12 is the length of "--catalogue=".
            o.catalogue = a == "--catalogue" ? argv[++i] : a.substr(12);
            if (o.catalogue.empty()) return usage_error("--catalogue needs a file");
        } else if (a == "--jobs" || a.rfind("--jobs=", 0) == 0) {
            if (a == "--jobs" && i + 1 >= argc) return usage_error("--jobs needs a number");
            const std::string n = a == "--jobs" ? argv[++i] : a.substr(7);
            char* end = nullptr;
            const long v = std::strtol(n.c_str(), &end, 10);
            // strtol stops at the first character that is no digit, so "4x" leaves end on the "x"
            // and is refused. A number too large for a long comes back as the largest or smallest
            // long, which the range refuses as well.
            if (n.empty() || *end || v < 1 || v > 1024)
                return usage_error("--jobs takes a number from 1 to 1024, not \"" + n + "\"");
            o.jobs = static_cast<unsigned>(v);
        } else if (a.size() > 1 && a[1] != '-' && o.mode == Mode::Search && !mode_set) {
            // "-word" is a word of the query only after "--".
            return usage_error("unknown option " + a +
                               " (a query word that begins with '-' "
                               "goes after --)");
        } else {
            // Reached for other unknown options: those with two dashes, and those with one dash
            // after a mode was chosen, where the hint about query words would not help.
            return usage_error("unknown option " + a);
        }
        // Only set_mode puts anything but -1 in r, so this leaves on two modes that clash.
        if (r != -1) return r;
    }
    // These checks wait until all arguments are read, because "--rebuild --add DIR" is as good as
    // "--add --rebuild DIR".
    if (o.rebuild && o.mode != Mode::Add) return usage_error("--rebuild goes with --add");
    if (o.jobs && o.mode != Mode::Add) return usage_error("--jobs goes with --add");
    if ((o.mode == Mode::Add || o.mode == Mode::Forget) && o.args.empty())
        return usage_error(std::string(o.mode == Mode::Add ? "--add" : "--forget") +
                           " needs one directory or more");
    // A search cannot reach this with a mode option given, so words beside --stats or --duplicates
    // are refused rather than ignored.
    if ((o.mode == Mode::Duplicates || o.mode == Mode::Stats) && !o.args.empty())
        return usage_error("unexpected argument " + o.args[0]);
    if (o.mode == Mode::Search && o.args.empty()) return usage_error("no query given");
    return -1;
}

// Whether the host file is still as catalogued: empty when it is, else what became of it. The
// results come in the order of their paths, so each file is looked at once.
std::string file_change(const FoundPicture& f) {
    // Remembers one file only, which lasts between calls. Many pictures of the same pack then cost
    // one check; a file that comes back after another is simply checked again.
    static std::string last_file, last_change;
    if (f.file == last_file) return last_change;
    last_file = f.file;
    last_change = catalogued_file_change(f);
    return last_change;
}

int search(Catalogue& c, const Options& o) {
    std::string text;
    // The arguments are joined with single blanks, so two shell words and one quoted argument
    // holding both give the same query text.
    for (const std::string& a : o.args) text += (text.empty() ? "" : " ") + a;
    CatalogueQuery q;
    std::string error;
    if (!parse_catalogue_query(text, q, error)) return usage_error(error);
    // A query can parse without asking for anything. It is refused here, since it would set no
    // condition; an ice below 0 means that iCE was not asked about.
    if (q.words.empty() && q.text.empty() && q.years.empty() && q.widths.empty() &&
        q.rows.empty() && q.formats.empty() && q.fonts.empty() && q.ice < 0)
        return usage_error("the query has no word to look for");
    FoundPrinter p;
    // --json decides first, even on a terminal; otherwise a pipe or a file gets plain lines and a
    // terminal the table.
    p.style = o.json                  ? FoundStyle::Json
              : isatty(STDOUT_FILENO) ? FoundStyle::Table
                                      : FoundStyle::Lines;
    p.columns = terminal_columns();
    std::size_t found = 0;
    const bool ok = search_catalogue(
        c, q,
        [&](const FoundPicture& found_picture) {
            ++found;
            // Copied because the callback gets a constant picture and the problem may have to be
            // filled in.
            FoundPicture f = found_picture;
            // A problem recorded in the catalogue is kept as the reason shown; only pictures
            // without one have their host file checked.
            if (f.problem.empty()) f.problem = file_change(f);
            print_found(p, f);
        },
        error);
    // Comes before the test for failure, so that rows found before the search broke off are still
    // printed.
    finish_found(p);
    // The comma drops the 1 from tell_failure and returns 2, which keeps a failed search apart
    // from one that found nothing.
    if (!ok) return tell_failure(error), 2;
    return found ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    name_the_time_zone();
    Options o;
    // A status of 0, as after --help, also ends the program here, before any catalogue is opened.
    if (const int r = parse(argc, argv, o); r >= 0) return r;
    const std::string path = catalogue_path(o.catalogue);
    Catalogue c;
    std::string error;
    const bool writes = o.mode == Mode::Add || o.mode == Mode::Forget;
    // parse has made sure that rebuild comes only with Add, so Forget opens with Write.
    const CatalogueOpen how = !writes     ? CatalogueOpen::Search
                              : o.rebuild ? CatalogueOpen::Rebuild
                                          : CatalogueOpen::Write;
    if (!open_catalogue(c, path, how, error)) {
        tell_problem(error);
        // The modes that only read give 2, because 1 is their answer for nothing found.
        return writes ? 1 : 2;
    }
    int status = 0;
    switch (o.mode) {
        case Mode::Search: status = search(c, o); break;
        case Mode::Add: {
            AddOptions a;
            a.roots = o.args;
            a.jobs = o.jobs;
            // Depends on standard error, not standard output, so redirecting the results does not
            // change it.
            a.progress = isatty(STDERR_FILENO);
            status = add_to_catalogue(c, a);
            break;
        }
        case Mode::Forget: {
            int64_t total = 0;
            for (const std::string& dir : o.args) {
                int64_t n = 0;
                // The directory is put in the form the catalogue keeps paths in; "art/" or "./art"
                // would otherwise not match what was stored.
                if (!forget_under(c, catalogue_form(dir), n, error)) {
                    status = tell_failure(error);
                    // Leaves the loop over the directories only; the status of 1 then keeps the
                    // message below from being added.
                    break;
                }
                total += n;
            }
            // The counts are summed over all directories, so one that held nothing goes
            // unmentioned if another held something. The message names the first directory alone.
            if (status == 0 && total == 0) {
                tell_problem("the catalogue holds nothing below " + o.args[0]);
                status = 1;
            }
            break;
        }
        case Mode::Duplicates: {
            std::size_t groups = 0;
            // Groups are printed as they arrive and counted for the status: 0 with at least one
            // group, 1 with none, and on failure the 1 of tell_failure plus 1.
            if (!catalogue_duplicates(
                    c,
                    [&](uint64_t h, uint64_t size, const std::vector<std::string>& paths) {
                        ++groups;
                        print_duplicates(o.json, h, size, paths);
                    },
                    error))
                status = tell_failure(error) + 1;
            else
                status = groups ? 0 : 1;
            break;
        }
        case Mode::Stats: {
            CatalogueStats s;
            if (!catalogue_stats(c, s, error))
                status = tell_failure(error) + 1;
            else
                print_stats(o.json, path, s);
            break;
        }
    }
    // Each mode breaks out of the switch rather than returning, so that a failed job gets here
    // too.
    close_catalogue(c);
    return status;
}

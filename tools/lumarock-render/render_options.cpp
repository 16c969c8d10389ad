// The options, their combinations, and the help text that states the naming rule.
#include "render_options.h"

#include "program/fonts/font_catalogue.h"

#include <charconv>
#include <string_view>

const char* const kRenderHelp =
    R"(Usage: lumarock-render [-j N] [-d DIR] FILE...
       lumarock-render -r [-j N] [-d DIR] DIR...
       lumarock-render FILE -o OUT.png      (-o - for standard output)
       lumarock-render --info FILE...
       lumarock-render --dump FILE > CELLS
       lumarock-render --to utf8|text|html FILE...  (-o - : standard output)
       lumarock-render [--extended --baud N] --to apng|gif FILE...
       lumarock-render --thumbnail SIZE IN OUT

Renders ANSI-art pictures exactly as Lumarock prepares them for its viewer: the
program's start state (light grey on black, cursor at the top left), the
viewer's preparation and the interpretation into a page of 80 columns by up to
400 rows.
Each image is a 4-bit palette PNG in the 9x16 VGA font ("Px IBM VGA9", package
fonts-pc) and the default VGA palette, blinking cells in their visible phase, as
many rows as the picture reaches and at least 25 (720x400 pixels). Pictures are
at most 65000 bytes; many are rendered at once, on every core.

Where the images go:
  FILE.ANS         -> FILE.ANS.png beside it
  -d DIR           -> DIR/FILE.ANS.png (with -r: DIR/PATH/FILE.ANS.png, PATH the
                      file's place under the directory given; folders are made)
  -o OUT           -> OUT, for a single picture; -o - writes it to standard
                      output
  PACK.ZIP/PIC.ANS -> a member of an archive: needs -d DIR or -o OUT
  PACK.ZIP         -> every picture in the archive (and in archives inside it):
                      with -d DIR, DIR/PACK.ZIP/PATH/PIC.ANS.png, PATH its place
                      in the archive; with -r, the archives under DIR given too
                      (DIR/WHERE/PACK.ZIP/PATH/PIC.ANS.png; without -d they are
                      left out, and said so)

Options:
  -o, --output OUT       the image of the one picture given
  -d, --output-dir DIR   put the images in DIR, keeping the pictures' names
  -r, --recursive        render every picture under each DIR given: the files
                         whose names end in .ans, in any case, and those in
                         the archives there
  -j, --jobs N           N pictures at a time (default: one per core, and at most
                         one for every eight pictures)
      --info             print for each picture one JSON object a line on
                         standard output: file, size, sauce (title, author,
                         group, date, data_type, file_type, tinfo1-4, flags,
                         tinfos, comments; null without a SAUCE record),
                         rendered_rows (as the viewer counts them: the last
                         row reached, from 0), image_rows (the image's rows),
                         reports; for a picture that cannot be read or is
                         too large, file and error; no images are written
      --extended         the extended view (also LUMAROCK_EXTENDED=1): pictures
                         of up to 8 MiB, as many rows as they reach (up to
                         50000) and no blank row below, their SAUCE width (up
                         to 1000 columns), iCE colours, letter spacing and
                         font; a line feed returns to column 0; -r also takes
                         .asc, .nfo, .diz and .txt files. --info then adds
                         "format": "ANSI" and "profile": width, rows, ice,
                         font, spacing
                         With --extended the formats of the drawing programs
                         render too, by extension in any case: .BIN (width
                         from SAUCE, else 160), .XB, .ADF, .IDF, .TND, .PCB,
                         in the file's own font and palette where it has them
                         (8 dot letters), else the VGA's (9 dots); --info then
                         gives format, size, sauce, width, height, font,
                         palette, non_blink (and for TundraDraw the colours
                         and whether each kept an entry of its own)
      --columns N        with --extended: a BIN picture's width (1-4096)
      --ice              with --extended: bright backgrounds, never blinking
                         (ANSI too)
      --font NAME        with --extended: the font of that SAUCE name ("IBM VGA",
                         "IBM VGA50", "IBM EGA", "Amiga Topaz 2", ...; any
                         case) in place of the picture's SAUCE font and the
                         VGA's; a font the file holds is kept; letters as
                         wide as SAUCE says, else as the font was drawn for
      --letter-width N   with --extended: 8 or 9 dot letters (ANSI too)
      --scale N          with --extended: each pixel N x N (1-8; ANSI too)
      --dump             write to standard output (never a terminal) the 64000
                         bytes of the render buffer (400 rows of 80 cells,
                         character then attribute), then the number of rows
                         reached as a 16-bit little-endian number; with
                         --extended the picture's cells (a row of its width
                         after another; the formats' cells as loaded), then
                         its width and height as 32-bit little-endian numbers
      --to KIND          what each picture becomes: png (the default); utf8, its
                         cells as UTF-8 text with 24-bit colour sequences, each
                         row ended by a reset and a line feed, for a terminal
                         as wide as the picture (FILE.utf8.ans); text, the
                         glyphs alone (FILE.txt); html, one page of the cells
                         in their colours, no script (FILE.html). Text may go
                         to a terminal with -o -
      --colours N        with --to utf8: 24 (the default), 256 or 16 colours
      --to apng, gif     an animation (FILE.apng, FILE.gif): with --extended
                         --baud N (300-115200) the screens as the picture
                         arrives at that line speed, played once; without, a
                         picture whose cells blink as the loop of the VGA's
                         two blink phases. At most 10000 frames and 256 MiB
                         (a GIF at most 65535 pixels high); what is left out
                         is said
      --thumbnail SIZE IN OUT
                         the image a file manager shows for IN: the picture's
                         top as a 4:3 screen shows it (the extended view's
                         rules), SIZE pixels wide (8-4096), as an RGB PNG
  -h, --help             show this text
      --version          show the version
      --                 the arguments after it are pictures, even those that
                         begin with a dash

The console messages that Lumarock shows while it prepares a picture ("invalid
graphics rendition code:22", "unknown Code: ESC X") go to standard error, one a
line, code page 437 shown in UTF-8; with several pictures each line begins with
the picture's name (with --info they are in the JSON lines instead). A picture
that fails is reported on standard error and the others go on. On a terminal a
progress line shows while many pictures render.

Exit status: 0 when every picture was rendered; 1 when any could not be read,
was larger than 65000 bytes, or its image (or standard output) could not be
written; 2 on a usage error.
)";

namespace {

// The value of an option given as "-o VALUE", "-oVALUE", "--output VALUE" or "--output=VALUE".
bool option_value(int argc, char** argv, int& i, const std::string& arg, const char* shorter,
                  const char* longer, std::string& value, bool& matched, std::string& message) {
    matched = false;
    const std::string s = shorter, l = longer;
    if (arg == s || arg == l) {
        matched = true;
        if (i + 1 >= argc) {
            message = arg + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    }
    if (arg.size() > s.size() && arg.compare(0, s.size(), s) == 0 && arg[1] != '-') {
        matched = true;
        value = arg.substr(s.size());
        return true;
    }
    if (arg.compare(0, l.size() + 1, l + "=") == 0) {
        matched = true;
        value = arg.substr(l.size() + 1);
        return true;
    }
    return true;
}

bool parse_jobs(const std::string& text, int& jobs, std::string& message) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 1024) {
        message = "-j needs a number of workers from 1 to 1024, not '" + text + "'";
        return false;
    }
    jobs = n;
    return true;
}

bool parse_number(const std::string& option, const std::string& text, int low, int high, int& value,
                  std::string& message) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high) {
        message = option + " needs a number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not '" + text + "'";
        return false;
    }
    value = n;
    return true;
}

// The catalogue's font of that name, in any letter case; an unknown name gets a message that
// lists them all.
bool font_named(const std::string& name, const CatalogueFont*& font, std::string& message) {
    if (font_catalogue_has(name)) {
        font = &font_catalogue_find(name);
        return true;
    }
    int count = 0;
    const CatalogueFont* all = font_catalogue_all(count);
    message = "no font '" + name + "'; --font takes one of:";
    for (int i = 0; i < count; ++i)
        if (all[i].name) message += std::string(i ? ", " : " ") + "\"" + all[i].name + "\"";
    return false;
}

bool check_combination(const RenderOptions& o, bool have_output, std::string& message) {
    if (o.inputs.empty())
        message = "no picture given";
    else if (have_output && o.output.empty())
        message = "-o needs a file name";
    else if (have_output && (o.inputs.size() > 1 || o.recursive))
        message = "-o names the image of a single picture; use -d DIR for several";
    else if (have_output && !o.output_dir.empty())
        message = "-o and -d cannot be combined";
    else if (o.mode == RenderMode::Dump && (o.inputs.size() > 1 || o.recursive))
        message = "--dump takes a single picture";
    else if (o.mode == RenderMode::Dump && (have_output || !o.output_dir.empty()))
        message = "--dump writes to standard output; drop -o and -d";
    else if (o.mode == RenderMode::Info && (have_output || !o.output_dir.empty()))
        message = "--info writes no images; drop -o and -d";
    return message.empty();
}

} // namespace

CommandLine parse_render_options(int argc, char** argv, RenderOptions& o, std::string& message,
                                 const char* extended_env) {
    bool have_output = false, options_end = false, dump = false, info = false, look_given = false;
    o.extended = extended_env && std::string_view(extended_env) == "1";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_end || arg.empty() || arg[0] != '-') {
            o.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") return CommandLine::Help;
        if (arg == "--version") return CommandLine::Version;
        if (arg == "--dump") {
            dump = true;
            continue;
        }
        if (arg == "--info") {
            info = true;
            continue;
        }
        if (arg == "--extended") {
            o.extended = true;
            continue;
        }
        if (arg == "--ice") {
            o.look.force_ice = true;
            look_given = true;
            continue;
        }
        if (arg == "-r" || arg == "--recursive") {
            o.recursive = true;
            continue;
        }
        std::string value;
        bool matched = false;
        if (!option_value(argc, argv, i, arg, "-o", "--output", value, matched, message))
            return CommandLine::UsageError;
        if (matched) {
            o.output = value;
            have_output = true;
            continue;
        }
        if (!option_value(argc, argv, i, arg, "-d", "--output-dir", value, matched, message))
            return CommandLine::UsageError;
        if (matched) {
            if (value.empty()) {
                message = "-d needs a directory";
                return CommandLine::UsageError;
            }
            o.output_dir = value;
            continue;
        }
        if (!option_value(argc, argv, i, arg, "-j", "--jobs", value, matched, message))
            return CommandLine::UsageError;
        if (matched) {
            if (!parse_jobs(value, o.jobs, message)) return CommandLine::UsageError;
            continue;
        }
        if (!option_value(argc, argv, i, arg, "--font", "--font", value, matched, message))
            return CommandLine::UsageError;
        if (matched) {
            if (!font_named(value, o.look.font, message)) return CommandLine::UsageError;
            look_given = true;
            continue;
        }
        struct NumberOption {
            const char* name;
            int low, high;
            int* value;
        };
        const NumberOption numbers[] = {{"--columns", 1, 4096, &o.look.columns},
                                        {"--letter-width", 8, 9, &o.look.letter_width},
                                        {"--scale", 1, 8, &o.look.scale}};
        bool number_matched = false;
        for (const NumberOption& n : numbers) {
            if (!option_value(argc, argv, i, arg, n.name, n.name, value, matched, message))
                return CommandLine::UsageError;
            if (!matched) continue;
            if (!parse_number(n.name, value, n.low, n.high, *n.value, message))
                return CommandLine::UsageError;
            number_matched = look_given = true;
            break;
        }
        if (number_matched) continue;
        if (!parse_export_option(argc, argv, i, o.exports, matched, message))
            return CommandLine::UsageError;
        if (matched) continue;
        message = arg == "-" ? "standard input is not read; give the picture's file"
                             : "unknown option " + arg;
        return CommandLine::UsageError;
    }
    if (dump && info) {
        message = "--dump and --info cannot be combined";
        return CommandLine::UsageError;
    }
    if (look_given && !o.extended) {
        message = "--columns, --font, --ice, --letter-width and --scale go with --extended";
        return CommandLine::UsageError;
    }
    o.mode = dump ? RenderMode::Dump : info ? RenderMode::Info : RenderMode::Images;
    if (!check_exports(o, dump || info, have_output, message)) return CommandLine::UsageError;
    return check_combination(o, have_output, message) ? CommandLine::Run : CommandLine::UsageError;
}

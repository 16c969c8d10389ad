/*
 * Reads the export options of a command line one argument at a time, then checks them against the
 * other options. parse_export_option tries each option name through value_of, which tells apart a
 * name that does not match and one whose value is missing. One table of kinds serves the names
 * --to accepts and the file extensions. check_exports has to run after all arguments are read,
 * because its rules join options that may come in any order, and it also moves a thumbnail's
 * second path from the inputs to the output.
 */
#include "export_options.h"

#include "render_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

struct KindName {
    OutputKind kind;
    const char* name;
    const char* extension;
};
// A kind without a row here is refused by --to and is named and given an extension as a PNG by the
// lookups below. The message for a wrong --to lists the names by hand and has to follow this
// table.
constexpr KindName kKinds[] = {
    {OutputKind::Png, "png", ".png"},    {OutputKind::Utf8, "utf8", ".utf8.ans"},
    {OutputKind::Text, "text", ".txt"},  {OutputKind::Html, "html", ".html"},
    {OutputKind::Apng, "apng", ".apng"}, {OutputKind::Gif, "gif", ".gif"},
};

// "--name VALUE" or "--name=VALUE": the value, or null when arg is not that option (message set
// when the value is missing).
const char* value_of(int argc, char** argv, int& i, const char* name, bool& matched,
                     std::string& message) {
    const std::string_view arg = argv[i];
    const std::size_t n = std::strlen(name);
    if (arg == name) {
        matched = true;
        if (i + 1 >= argc) {
            message = std::string(name) + " needs a value";
            return nullptr;
        }
        // Moves the caller's index onto the value, so its loop does not read it as an argument.
        // Whatever comes next is taken, even if it begins with dashes.
        return argv[++i];
    }
    // The '=' test keeps a longer name from matching a shorter one: "--top" is not "--to". For
    // "--baud=9600" the name has 6 characters, so the value starts at 7; "--to=" gives an empty
    // value, left to the option's own check.
    if (arg.size() > n && arg.compare(0, n, name) == 0 && arg[n] == '=') {
        matched = true;
        return argv[i] + n + 1;
    }
    return nullptr;
}

} // namespace

const char* output_kind_name(OutputKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "png";
}

const char* output_extension(OutputKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.extension;
    return ".png";
}

bool output_is_text(OutputKind kind) {
    return kind == OutputKind::Utf8 || kind == OutputKind::Text || kind == OutputKind::Html;
}

bool parse_export_option(int argc, char** argv, int& i, ExportOptions& o, bool& matched,
                         std::string& message) {
    matched = false;
    if (const char* v = value_of(argc, argv, i, "--to", matched, message)) {
        for (const KindName& k : kKinds)
            if (std::string_view(v) == k.name) {
                o.to = k.kind;
                return true;
            }
        message = std::string("--to takes png, utf8, text, html, apng or gif, not '") + v + "'";
        return false;
    }
    // No value although the name matched means that the value was missing and the message is set,
    // so parsing ends here instead of trying the next name. The same test follows --colours and
    // --baud.
    if (matched) return false;
    if (const char* v = value_of(argc, argv, i, "--colours", matched, message)) {
        const std::string_view s = v;
        if (s != "24" && s != "256" && s != "16") {
            message = std::string("--colours takes 24, 256 or 16, not '") + v + "'";
            return false;
        }
        o.colours = s == "24" ? 24 : s == "256" ? 256 : 16;
        o.colours_given = true;
        return true;
    }
    if (matched) return false;
    if (const char* v = value_of(argc, argv, i, "--baud", matched, message)) {
        const std::string_view s = v;
        int n = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // from_chars stops at the first character that is no digit, so the end is compared too:
        // "9600x" would otherwise pass as 9600. An empty value fails through ec.
        if (ec != std::errc() || end != s.data() + s.size() || n < 300 || n > 115200) {
            message = std::string("--baud needs a speed from 300 to 115200, not '") + v + "'";
            return false;
        }
        o.baud = n;
        return true;
    }
    if (matched) return false;
    if (const char* v = value_of(argc, argv, i, "--thumbnail", matched, message)) {
        const std::string_view s = v;
        int n = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (ec != std::errc() || end != s.data() + s.size() || n < 8 || n > 4096) {
            message =
                std::string("--thumbnail needs a size from 8 to 4096 pixels, not '") + v + "'";
            return false;
        }
        o.thumbnail = n;
        return true;
    }
    // False if --thumbnail lacked its value; otherwise the argument is no export option, which is
    // true with matched false, so the caller can try it elsewhere.
    return !matched;
}

bool check_exports(RenderOptions& o, bool dump_or_info, bool& have_output, std::string& message) {
    ExportOptions& e = o.exports;
    const bool animation = e.to == OutputKind::Apng || e.to == OutputKind::Gif;
    if (dump_or_info && (e.to != OutputKind::Png || e.colours_given || e.baud || e.thumbnail))
        message = "--to, --colours, --baud and --thumbnail make images; drop --dump and --info";
    else if (e.colours_given && e.to != OutputKind::Utf8)
        message = "--colours goes with --to utf8";
    else if (e.baud && !o.extended)
        message = "--baud goes with --extended";
    else if (e.baud && !animation)
        message = "--baud goes with --to apng or --to gif";
    else if (e.thumbnail &&
             (e.to != OutputKind::Png || have_output || !o.output_dir.empty() || o.recursive))
        message = "--thumbnail SIZE IN OUT writes one PNG image; drop --to, -o, -d and -r";
    else if (e.thumbnail && o.inputs.size() != 2)
        message = "--thumbnail takes a size, the picture and the image: --thumbnail SIZE IN OUT";
    // The chain keeps only the first conflict found. A message already set on entry counts as a
    // failure too.
    if (!message.empty()) return false;
    if (e.thumbnail) {
        // A thumbnail follows the extended view's rules, whatever the environment says.
        o.extended = true;
        // The inputs were checked to be exactly two, so the last is the image to write and one
        // picture remains.
        o.output = o.inputs.back();
        o.inputs.pop_back();
        have_output = true;
    }
    return true;
}

// Packs whose member names go beyond ASCII, as today's tools make them: a ZIP by Python's
// zipfile (the UTF-8 flag on each such name), a 7z by bsdtar (its names in UTF-16), and a ZIP
// whose flagged name is not UTF-8 at all (the bytes an old tool wrote in code page 437).
#pragma once

#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace unicode_packs {

// The members of each pack, the last one plain ASCII.
inline const std::vector<std::string> kNames = {"café.ans", "Größe.ans", "日本.ans", "plain.ans"};

// A picture that names its member, so that each member read back shows it is its own.
inline std::string picture_of(const std::string& name) {
    return "\x1b[1;33m" + name + "\x1b[0m\r\n";
}

// Writes UNI.ZIP, UNI.7Z and BAD.ZIP (whose member "BAD?.ans" has the UTF-8 flag and the byte
// 0x82 for its fourth letter, é in code page 437) into `dir`; an empty message when done.
inline std::string make(const std::filesystem::path& dir) {
    const TempTree staging;
    for (const std::string& n : kNames) staging.write(n, picture_of(n));
    Command zip({"python3", "-c",
                 "import sys, zipfile\n"
                 "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                 "    for n in sys.argv[2:]: z.write(n)\n"
                 "with zipfile.ZipFile(sys.argv[1] + '.bad', 'w') as z:\n"
                 "    z.writestr('BAD\\u00e9.ans', 'bad')\n",
                 (dir / "UNI.ZIP").string()});
    Command seven({"bsdtar", "--format", "7zip", "-cf", (dir / "UNI.7Z").string()});
    for (Command* c : {&zip, &seven}) {
        c->argv.insert(c->argv.end(), kNames.begin(), kNames.end());
        c->cwd = staging.path.string();
        c->env = {"LC_ALL=C.UTF-8"};
        const CommandResult r = run_command(*c);
        if (!r.ok()) return command_text(c->argv) + ": " + r.err;
    }
    // é is C3 A9 in UTF-8; the same two bytes become FF 82, which no UTF-8 reader takes.
    std::string bad = read_file(dir / "UNI.ZIP.bad");
    std::filesystem::remove(dir / "UNI.ZIP.bad");
    for (std::size_t at; (at = bad.find("BAD\xc3\xa9")) != std::string::npos;)
        bad.replace(at, 5, "BAD\xff\x82");
    std::ofstream(dir / "BAD.ZIP", std::ios::binary) << bad;
    return "";
}

} // namespace unicode_packs

// Changing and reading the current directory: a leading drive letter and ":" select the drive
// first, and a string of only those two stops there.
#include "pc/runtime/current_directory.h"

#include "pc/dos/dos_errors.h"
#include "pc/machine.h"

uint16_t change_directory(Machine& m, std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        uint8_t letter = static_cast<uint8_t>(path[0]);
        if (letter >= 'a' && letter <= 'z') letter = static_cast<uint8_t>(letter - 0x20);
        if (letter < 'A' || letter > 'Z') return dos_error::kInvalidDrive;
        uint8_t drive = static_cast<uint8_t>(letter - 'A');
        m.dos.select_drive(drive);
        if (m.dos.current_drive() != drive) return dos_error::kInvalidDrive;
        if (path.size() == 2) return 0;
    }
    return m.dos.change_dir(path);
}

std::string current_directory(Machine& m) {
    uint8_t drive = m.dos.current_drive();
    std::string path;
    std::string dir;
    dir += static_cast<char>('A' + drive);
    dir += ":\\";
    if (m.dos.get_current_dir(0, path) == 0) dir += path;
    return dir;
}

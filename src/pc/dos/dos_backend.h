// What a DOS backend answers: the calls of interrupt 21h that the program makes, the block-device
// IOCTLs and the CD-ROM multiplex interface. The host backend maps them onto the real filesystem,
// the in-memory backend onto a tree that tests build and can make fail.
#pragma once

#include "pc/dos/dos_long_names.h"
#include "pc/runtime/short_string.h"

#include <cstdint>
#include <string>
#include <string_view>

// One result of a directory search, and the backend's place in that search
// (the reserved part of the disk transfer area).
struct Dta {
    uint8_t attr = 0;
    uint16_t time = 0; // packed as in a directory entry: hours, minutes, seconds / 2
    uint16_t date = 0; // packed: years from 1980, month, day
    uint32_t size = 0;
    ShortString<12> name;
    uint32_t search_id = 0;
};

// Every call a backend answers, so that tests can name the one to fail.
enum class DosCall : uint8_t {
    CurrentDrive,
    SelectDrive,
    GetCurrentDir,
    ChangeDir,
    FindFirst,
    FindNext,
    Open,
    FileSize,
    Seek,
    Read,
    Close,
    IoctlRemovable,
    IoctlRemote,
    CdromInstallCheck,
    CdromDriveCheck,
    FindFirstLong,
    FindNextLong,
    FindCloseLong,
    Count
};

class DosBackend {
  public:
    virtual ~DosBackend() = default;

    // Drives are counted from 0 for A here, as functions 0Eh and 19h count them.
    virtual uint8_t current_drive() = 0;             // 19h
    virtual uint8_t select_drive(uint8_t drive) = 0; // 0Eh; returns the number of drive letters
    // 47h: drive 0 is the current one, 1 is A; the path without drive and leading backslash.
    virtual uint16_t get_current_dir(uint8_t drive, std::string& path) = 0;
    virtual uint16_t change_dir(std::string_view path) = 0;                             // 3Bh
    virtual uint16_t find_first(std::string_view filespec, uint8_t attr, Dta& dta) = 0; // 4Eh
    virtual uint16_t find_next(Dta& dta) = 0;                                           // 4Fh
    virtual uint16_t open(std::string_view name, uint8_t mode, uint16_t& handle) = 0;   // 3Dh
    virtual uint16_t file_size(uint16_t handle, uint32_t& size) = 0;
    virtual uint16_t seek(uint16_t handle, uint32_t position) = 0;
    // Reads up to count bytes; fewer than count gives error 100 (short read) with got set.
    virtual uint16_t read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) = 0;
    virtual uint16_t close(uint16_t handle) = 0;

    // The long-name search (dos_long_names.h). 714Eh: the entries of a directory (named in 8.3
    // names) whose long or short name matches the pattern, with the allowed attributes (CL, a
    // mask as for 4Eh) and all the required ones (CH); the first is given with the handle that
    // 714Fh takes on, the times in the format SI names. 71A1h ends the search.
    virtual uint16_t find_first_long(std::string_view filespec, uint8_t allowed, uint8_t required,
                                     uint16_t date_format, uint16_t& handle, FindData& out) = 0;
    virtual uint16_t find_next_long(uint16_t handle, uint16_t date_format, FindData& out) = 0;
    virtual uint16_t find_close_long(uint16_t handle) = 0;

    // Block-device IOCTL, drive counted from 1 for A; the result is the carry flag.
    virtual bool ioctl_removable(uint8_t drive, uint16_t& ax) = 0; // 4408h
    virtual bool ioctl_remote(uint8_t drive, uint16_t& dx) = 0;    // 4409h
    // CD-ROM extensions: 1500h (BX = number of CD-ROM letters) and 150Bh (CX from 0 for A).
    virtual uint16_t cdrom_installation_check() = 0;
    virtual uint16_t cdrom_drive_check(uint16_t drive) = 0;

    // Not a DOS call: the host's path of the current directory, for showing where the program
    // is (inside an archive, the archive file's path and on through it); empty where there is no
    // host behind the drive.
    virtual std::string current_host_path() const { return {}; }
};

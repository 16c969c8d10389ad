// DOS services as the program calls them: each call goes to the backend and counts as activity
// of the Machine (so a program busy with files is never put to sleep).
#pragma once

#include "pc/dos/dos_backend.h"

#include <cstdint>
#include <string>
#include <string_view>

struct Dos {
    DosBackend* backend = nullptr; // none: every call answers as a machine without disks
    Dta* dta = nullptr;            // none: the default transfer area, as the PSP holds one
    uint64_t* activity = nullptr;  // the Machine's activity counter

    uint8_t current_drive();
    uint8_t select_drive(uint8_t drive);
    uint16_t get_current_dir(uint8_t drive, std::string& path);
    uint16_t change_dir(std::string_view path);
    void set_dta(Dta* d); // 1Ah
    uint16_t find_first(std::string_view filespec, uint8_t attr);
    uint16_t find_next();
    uint16_t open(std::string_view name, uint8_t mode, uint16_t& handle);
    uint16_t file_size(uint16_t handle, uint32_t& size);
    uint16_t seek(uint16_t handle, uint32_t position);
    uint16_t read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got);
    uint16_t close(uint16_t handle);
    // The long-name search, 714Eh, 714Fh and 71A1h (dos_backend.h).
    uint16_t find_first_long(std::string_view filespec, uint8_t allowed, uint8_t required,
                             uint16_t date_format, uint16_t& handle, FindData& out);
    uint16_t find_next_long(uint16_t handle, uint16_t date_format, FindData& out);
    uint16_t find_close_long(uint16_t handle);
    // The block-device IOCTLs 4408h and 4409h (true: carry set) and the CD-ROM multiplex.
    bool ioctl_removable(uint8_t drive, uint16_t& ax);
    bool ioctl_remote(uint8_t drive, uint16_t& dx);
    uint16_t cdrom_installation_check();
    uint16_t cdrom_drive_check(uint16_t drive);

  private:
    DosBackend& call(); // notes the activity; the backend, or the one without disks
    Dta& transfer_area();
    Dta default_dta_;
};

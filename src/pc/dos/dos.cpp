// DOS services: each call is forwarded to the backend and noted as activity.
#include "pc/dos/dos.h"

#include "pc/dos/dos_errors.h"

namespace {

// The answers of a machine without disks: drive C: current, nothing to find, open or read.
class NoDisks : public DosBackend {
  public:
    // Drives count from 0 for A:, so 2 is C:.
    uint8_t current_drive() override { return 2; }
    uint8_t select_drive(uint8_t) override { return 0; }
    uint16_t get_current_dir(uint8_t, std::string&) override { return dos_error::kInvalidDrive; }
    uint16_t change_dir(std::string_view) override { return dos_error::kPathNotFound; }
    uint16_t find_first(std::string_view, uint8_t, Dta&) override {
        return dos_error::kNoMoreFiles;
    }
    uint16_t find_next(Dta&) override { return dos_error::kNoMoreFiles; }
    // The handle is left unset, so a caller may use it only after a result of kNone.
    uint16_t open(std::string_view, uint8_t, uint16_t&) override {
        return dos_error::kFileNotFound;
    }
    uint16_t file_size(uint16_t, uint32_t&) override { return dos_error::kInvalidHandle; }
    uint16_t seek(uint16_t, uint32_t) override { return dos_error::kInvalidHandle; }
    uint16_t read(uint16_t, uint8_t*, uint16_t, uint16_t&) override {
        return dos_error::kInvalidHandle;
    }
    uint16_t close(uint16_t) override { return dos_error::kInvalidHandle; }
    uint16_t find_first_long(std::string_view, uint8_t, uint8_t, uint16_t, uint16_t&,
                             FindData&) override {
        return dos_error::kNoMoreFiles;
    }
    uint16_t find_next_long(uint16_t, uint16_t, FindData&) override {
        return dos_error::kInvalidHandle;
    }
    uint16_t find_close_long(uint16_t) override { return dos_error::kInvalidHandle; }
    // The error travels in ax, next to a result of true; ioctl_remote also returns true but leaves
    // its register argument as it was.
    bool ioctl_removable(uint8_t, uint16_t& ax) override {
        ax = dos_error::kInvalidDrive;
        return true;
    }
    bool ioctl_remote(uint8_t, uint16_t&) override { return true; }
    uint16_t cdrom_installation_check() override { return 0; }
    uint16_t cdrom_drive_check(uint16_t) override { return 0; }
};

} // namespace

DosBackend& Dos::call() {
    if (activity) ++*activity;
    static NoDisks none;
    return backend ? *backend : none;
}

// Until a program sets its own area, searches use the one built into this object.
Dta& Dos::transfer_area() {
    return dta ? *dta : default_dta_;
}

uint8_t Dos::current_drive() {
    return call().current_drive();
}

uint8_t Dos::select_drive(uint8_t drive) {
    return call().select_drive(drive);
}

uint16_t Dos::get_current_dir(uint8_t drive, std::string& path) {
    // Cleared first, so that a backend that fails without touching the path does not leave the
    // caller an old one.
    path.clear();
    return call().get_current_dir(drive, path);
}

uint16_t Dos::change_dir(std::string_view path) {
    return call().change_dir(path);
}

// Only the pointer is stored, so the area must stay alive while it is set; null goes back to the
// default one. This does not pass through call() and is not counted as activity.
void Dos::set_dta(Dta* d) {
    dta = d;
}

uint16_t Dos::find_first(std::string_view filespec, uint8_t attr) {
    return call().find_first(filespec, attr, transfer_area());
}

// The backend gets whichever area is set now, not the one find_first was given. A program that
// changes areas between the two calls must set the first one again to go on with that search.
uint16_t Dos::find_next() {
    return call().find_next(transfer_area());
}

uint16_t Dos::open(std::string_view name, uint8_t mode, uint16_t& handle) {
    return call().open(name, mode, handle);
}

uint16_t Dos::file_size(uint16_t handle, uint32_t& size) {
    return call().file_size(handle, size);
}

uint16_t Dos::seek(uint16_t handle, uint32_t position) {
    return call().seek(handle, position);
}

uint16_t Dos::read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) {
    // Zeroed before forwarding because a backend may return an error without setting it, as
    // NoDisks does.
    got = 0;
    return call().read(handle, buffer, count, got);
}

uint16_t Dos::close(uint16_t handle) {
    return call().close(handle);
}

uint16_t Dos::find_first_long(std::string_view filespec, uint8_t allowed, uint8_t required,
                              uint16_t date_format, uint16_t& handle, FindData& out) {
    return call().find_first_long(filespec, allowed, required, date_format, handle, out);
}

// Long-name searches are told apart by their handle and not by the transfer area, so set_dta does
// not affect them.
uint16_t Dos::find_next_long(uint16_t handle, uint16_t date_format, FindData& out) {
    return call().find_next_long(handle, date_format, out);
}

uint16_t Dos::find_close_long(uint16_t handle) {
    return call().find_close_long(handle);
}

bool Dos::ioctl_removable(uint8_t drive, uint16_t& ax) {
    return call().ioctl_removable(drive, ax);
}

bool Dos::ioctl_remote(uint8_t drive, uint16_t& dx) {
    return call().ioctl_remote(drive, dx);
}

uint16_t Dos::cdrom_installation_check() {
    return call().cdrom_installation_check();
}

uint16_t Dos::cdrom_drive_check(uint16_t drive) {
    return call().cdrom_drive_check(drive);
}

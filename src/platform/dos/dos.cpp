// DOS services: each call is forwarded to the backend and noted as activity.
#include "platform/dos/dos.h"

#include "platform/dos/dos_errors.h"

namespace {
void note(Dos& d) {
    if (d.activity) ++*d.activity;
}
} // namespace

uint8_t Dos::current_drive() {
    note(*this);
    return backend ? backend->current_drive() : 2;
}

uint8_t Dos::select_drive(uint8_t drive) {
    note(*this);
    return backend ? backend->select_drive(drive) : 0;
}

uint16_t Dos::get_current_dir(uint8_t drive, std::string& path) {
    note(*this);
    path.clear();
    return backend ? backend->get_current_dir(drive, path) : dos_error::kInvalidDrive;
}

uint16_t Dos::change_dir(std::string_view path) {
    note(*this);
    return backend ? backend->change_dir(path) : dos_error::kPathNotFound;
}

void Dos::set_dta(Dta* d) {
    dta = d;
}

uint16_t Dos::find_first(std::string_view filespec, uint8_t attr) {
    note(*this);
    if (!backend || !dta) return dos_error::kNoMoreFiles;
    return backend->find_first(filespec, attr, *dta);
}

uint16_t Dos::find_next() {
    note(*this);
    if (!backend || !dta) return dos_error::kNoMoreFiles;
    return backend->find_next(*dta);
}

uint16_t Dos::open(std::string_view name, uint8_t mode, uint16_t& handle) {
    note(*this);
    return backend ? backend->open(name, mode, handle) : dos_error::kFileNotFound;
}

uint16_t Dos::file_size(uint16_t handle, uint32_t& size) {
    note(*this);
    return backend ? backend->file_size(handle, size) : dos_error::kInvalidHandle;
}

uint16_t Dos::seek(uint16_t handle, uint32_t position) {
    note(*this);
    return backend ? backend->seek(handle, position) : dos_error::kInvalidHandle;
}

uint16_t Dos::read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) {
    note(*this);
    got = 0;
    return backend ? backend->read(handle, buffer, count, got) : dos_error::kInvalidHandle;
}

uint16_t Dos::close(uint16_t handle) {
    note(*this);
    return backend ? backend->close(handle) : dos_error::kInvalidHandle;
}

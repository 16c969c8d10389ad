// Host errors as DOS error numbers: what a failed system call on the real filesystem tells the
// program.
#pragma once

#include "pc/dos/dos_errors.h"

#include <cerrno>
#include <cstdint>

// The DOS error for an errno; `not_found` is the one for a name that is not there (2 or 3).
inline uint16_t dos_error_from_errno(int e, uint16_t not_found) {
    switch (e) {
        case ENOENT: return not_found;
        case ENOTDIR: return dos_error::kPathNotFound;
        case EMFILE:
        case ENFILE: return dos_error::kTooManyOpenFiles;
        case EACCES:
        case EPERM: return dos_error::kAccessDenied;
        case EBADF: return dos_error::kInvalidHandle;
        case EIO:
        case ENXIO:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
            return dos_error::kDriveNotReady;
        default: return dos_error::kAccessDenied;
    }
}

// An error of the medium (a critical error in DOS), which no retry in another case mends.
inline bool medium_error(uint16_t e) {
    return e >= dos_error::kCriticalBase;
}

// A directory that cannot be entered: access denied, a medium error, or else not found.
inline uint16_t directory_error(int err) {
    uint16_t e = dos_error_from_errno(err, dos_error::kPathNotFound);
    return medium_error(e) || e == dos_error::kAccessDenied ? e : dos_error::kPathNotFound;
}

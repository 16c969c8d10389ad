// A host time as the packed date and time of a DOS directory entry, in local time.
#pragma once

#include <cstdint>

struct DosDateTime {
    uint16_t date = 0; // bits 15-9 year - 1980, 8-5 month, 4-0 day
    uint16_t time = 0; // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
};

// Times before 1980 give 1 January 1980, times after 2107 its last day.
DosDateTime dos_date_time(int64_t unix_seconds);

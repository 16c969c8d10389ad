/*
 * Packs a host time, broken down in the local time zone, into the two 16-bit words, clamping what
 * the seven-bit year cannot hold.
 */
#include "pc/dos/dos_time.h"

#include <ctime>

DosDateTime dos_date_time(int64_t unix_seconds) {
    std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    if (!::localtime_r(&t, &tm) || tm.tm_year < 80) return DosDateTime{(0 << 9) | (1 << 5) | 1, 0};
    // tm_year counts from 1900, so 207 is 2107, 127 years after 1980.
    if (tm.tm_year > 207)
        return DosDateTime{(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};
    DosDateTime d;
    d.date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    d.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return d;
}

// The process's time zone named once in TZ.
#include "pc/runtime/time_zone.h"

#include <cstdlib>
#include <ctime>

void name_the_time_zone() {
    if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

// The process's time zone named once in TZ, for the entry points to call at their start.
#pragma once

// libarchive turns each member's local time into a time with mktime, and with TZ unset the C
// library looks at the zone file again at every call (a system call per member, several times
// over). Naming the zone the system names (":/etc/localtime") in TZ, where TZ is unset, has the
// file read once for the run. The environment belongs to the process: an entry point calls this
// at its start, before it starts any thread; nothing below the entry points changes TZ.
void name_the_time_zone();

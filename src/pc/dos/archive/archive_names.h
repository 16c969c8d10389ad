// Which host names are archives that open as directories, and how a member's path inside an
// archive becomes components that can never leave it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// .ZIP .LZH .LHA .RAR .7Z .TAR .TGZ and .tar.gz .tar.bz2 .tar.xz, in any case.
bool is_archive_name(std::string_view name);

// The components of a member path: backslashes separate as slashes do, a leading drive
// letter and leading separators are dropped, "." goes and ".." folds, never above the
// archive's root. A name that is not valid UTF-8 is taken as code page 437 (as DOS archivers
// wrote them) and given in UTF-8. False when nothing is left.
bool member_path_parts(std::string_view raw, std::vector<std::string>& parts);

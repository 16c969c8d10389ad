// Putting an image in its place without ever removing what the tool did not make: a regular
// file (new or there before) is written under a temporary name beside it and renamed over it
// only when whole; a device, FIFO or socket named as the image is written to as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the image to `path`. A symbolic link is followed: the file it names is replaced as
// above (beside that file), a link to nothing is refused. On failure nothing that was there
// before has changed and no temporary file is left; false with a message in error.
bool write_image_file(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string& error);

// Removes the temporary files being written when SIGTERM, SIGINT or SIGHUP ends the process,
// then lets the signal end it as it would have. Call once, before the workers start.
void remove_temporaries_on_signals();

// JSON strings for the tool's one-object-a-line output: code page 437 bytes and host names
// turned into UTF-8 with proper escaping.
#pragma once

#include <string>

// A JSON string literal (with its quotes) of code page 437 bytes, each shown as its glyph.
std::string json_cp437(const std::string& bytes);

// A JSON string literal of a host name: UTF-8 as it is, any byte that is not part of valid
// UTF-8 as U+FFFD.
std::string json_host_text(const std::string& bytes);

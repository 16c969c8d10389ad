// The sample art beside the checkout (../shared: corpus/ real ANSI art, formats/ one picture in
// six formats and wide XBin files). A local run without it skips the tests that need it, saying
// what is missing; a CI run (CI=true) fails them instead, so that a run without the art cannot
// pass for a whole one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// ../shared/<part> beside the source tree ("corpus", "formats", "corpus/NAME.ANS").
inline std::filesystem::path shared_art(const std::string& part) {
    return std::filesystem::path(LUMAROCK_SOURCE_DIR) / ".." / "shared" / part;
}

inline bool ci_run() {
    const char* ci = std::getenv("CI");
    return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

// What a test needs of the sample art and does not find: empty when the path is there.
inline std::string shared_art_missing(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return {};
    return "the sample art " + path.lexically_normal().string() + " is missing";
}

// In a test body (or SetUp): skips the test without the art, or under CI fails it.
#define REQUIRE_SHARED_ART(path)                                                                   \
    do {                                                                                           \
        const std::string missing_art_ = shared_art_missing(path);                                 \
        if (!missing_art_.empty()) {                                                               \
            if (ci_run()) FAIL() << missing_art_ << " (CI=true needs ../shared beside the tree)";  \
            GTEST_SKIP() << missing_art_;                                                          \
        }                                                                                          \
    } while (0)

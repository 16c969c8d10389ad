// Loading a picture file into the load buffer through the in-memory DOS: sizes, the buffer's
// tail, failures that return false and close the file, and the errors that end the program.
#include "program/viewer/picture_load.h"

#include "pc/dos/dos_errors.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/runtime/run_error.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string pattern(std::size_t n, char seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 50);
    return s;
}

struct LoadTest : ::testing::Test {
    MemoryDos dos;
    TestProgram t{&dos};
    LoadTest() { dos.set_current("C:\\"); }
    bool load(const char* name) { return load_picture(t.p(), PString(name)); }
    std::string buffer(std::size_t from, std::size_t n) {
        return std::string(reinterpret_cast<const char*>(t.p().load_buffer) + from, n);
    }
    std::string trimmed_screen() {
        std::string all;
        for (int row = 1; row <= 25; ++row) all += t.video_row(row);
        return all.substr(0, all.find_last_not_of(std::string(" \0", 2)) + 1);
    }
};

TEST_F(LoadTest, EmptyFileLoadsWithLengthZero) {
    dos.add_file("EMPTY.ANS", "");
    t.p().load_length = 77;
    EXPECT_TRUE(load("EMPTY.ANS"));
    EXPECT_EQ(t.p().load_length, 0);
    EXPECT_EQ(dos.open_handles(), 0);
}

TEST_F(LoadTest, ShorterFileLeavesTheLongerOnesTail) {
    std::string big = pattern(65000, 'A');
    dos.add_file("BIG.ANS", big);
    dos.add_file("SMALL.ANS", "hello");
    t.p().load_buffer[65000] = 0x5A;
    ASSERT_TRUE(load("BIG.ANS"));
    EXPECT_EQ(t.p().load_length, 65000);
    EXPECT_EQ(buffer(0, 65000), big);
    EXPECT_EQ(t.p().load_buffer[65000], 0x5A); // the buffer's last byte is never written
    ASSERT_TRUE(load("SMALL.ANS"));
    EXPECT_EQ(t.p().load_length, 5);
    EXPECT_EQ(buffer(0, 5), "hello");
    EXPECT_EQ(buffer(5, 64995), big.substr(5));
    EXPECT_EQ(dos.open_handles(), 0);
}

TEST_F(LoadTest, ReadOnlyFileLoads) {
    dos.add_file("RO.ANS", "read only", 0x21);
    ASSERT_TRUE(load("RO.ANS"));
    EXPECT_EQ(buffer(0, 9), "read only");
}

TEST_F(LoadTest, OpenFailuresGiveFalseAndNoMessage) {
    dos.add_file("A.ANS", "x");
    EXPECT_FALSE(load("MISSING.ANS"));
    EXPECT_FALSE(load("NODIR\\A.ANS"));
    dos.fail(DosCall::Open, dos_error::kTooManyOpenFiles);
    EXPECT_FALSE(load("A.ANS"));
    dos.fail(DosCall::Open, dos_error::kAccessDenied);
    EXPECT_FALSE(load("A.ANS"));
    EXPECT_EQ(trimmed_screen(), "");
    EXPECT_TRUE(load("A.ANS"));
}

TEST_F(LoadTest, FailedOrShortReadsCloseTheFile) {
    dos.add_file("A.ANS", pattern(300, 'a'));
    dos.add_file("SHORT.ANS", pattern(50, 'b'));
    dos.set_reported_size("SHORT.ANS", 100);
    dos.fail(DosCall::Read, dos_error::kDriveNotReady, 0, -1);
    for (int i = 0; i < 40; ++i) ASSERT_FALSE(load("A.ANS")) << i;
    EXPECT_EQ(t.p().load_length, 300); // set before the read that failed
    EXPECT_EQ(dos.open_handles(), 0);
    dos.fail(DosCall::Read, 0, 0, 0);
    for (int i = 0; i < 40; ++i) ASSERT_FALSE(load("SHORT.ANS")) << i;
    EXPECT_EQ(t.p().load_length, 100);
    EXPECT_EQ(dos.open_handles(), 0);
    EXPECT_TRUE(load("A.ANS"));
}

// A file that grew past what the list admits is refused before anything is read into the buffer.
TEST_F(LoadTest, FileGrownPast65000BytesIsRefused) {
    for (uint32_t size : {65001u, 65535u, 65536u + 10u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(size);
        dos.add_file("GROWN.ANS", pattern(66000, 'g'));
        dos.set_reported_size("GROWN.ANS", size);
        t.p().load_length = 9;
        t.p().load_buffer[0] = '#';
        EXPECT_FALSE(load("GROWN.ANS"));
        EXPECT_EQ(t.p().load_length, 9);
        EXPECT_EQ(t.p().load_buffer[0], '#');
        EXPECT_EQ(dos.open_handles(), 0);
        EXPECT_EQ(dos.calls(DosCall::Read), 0);
    }
}

TEST_F(LoadTest, SizeQueryAndFinalCloseErrorsEndTheProgram) {
    dos.add_file("A.ANS", "abc");
    dos.fail(DosCall::FileSize, dos_error::kInvalidHandle);
    try {
        load("A.ANS");
        ADD_FAILURE() << "no run-time error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number, 6);
        EXPECT_EQ(e.place, "FileSize");
    }
    dos.fail(DosCall::Close, dos_error::kDriveNotReady);
    try {
        load("A.ANS");
        ADD_FAILURE() << "no run-time error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number, 152);
        EXPECT_EQ(e.place, "Close");
    }
}

} // namespace

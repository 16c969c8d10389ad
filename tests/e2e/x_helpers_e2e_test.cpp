// The tests' own X helpers on a window that is not there (any more): an error the test sees, and
// never the end of the test process through Xlib's default error handler.
#include "e2e/xvfb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(XHelpersE2e, ADeadWindowIsAFalseResultAndTheTestGoesOn) {
    Xvfb x;
    REQUIRE_XVFB(x);
    // An id of a client that never connected: the server answers BadWindow.
    const std::string dead = std::to_string(0x3FFFFF);
    EXPECT_FALSE(x.close_window(dead));
    EXPECT_NE(x.close_error().find("X error 3"), std::string::npos) << x.close_error(); // BadWindow
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(x.screenshot(dead, px, w, h));
    EXPECT_FALSE(x.screenshot_error().empty());
}

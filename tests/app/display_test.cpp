// Which of SDL's video drivers are worth trying for a window.
#include <gtest/gtest.h>

#include "app/display.h"

namespace sk::app {
namespace {

// The expected string lists the surviving drivers joined by commas, in the order they were
// offered, so a change of order fails as surely as a wrong choice.
TEST(WindowDrivers, LeaveOutTheOnesThatShowNothingAndUnreachableWayland) {
    const std::vector<std::string> linux_drivers = {"x11",       "wayland", "KMSDRM",
                                                    "offscreen", "dummy",   "evdev"};
    // Wayland stays when the fourth env value names a directory, even if the third is null, or
    // when the third is an absolute path, which needs no directory. A relative name such as
    // wayland-0 with a null directory drops it. x11 stays wherever it is offered, even where the
    // second value is null.
    const struct {
        std::vector<std::string> available;
        VideoEnvironment env;
        std::string expected;
    } cases[] = {
        {linux_drivers, {nullptr, ":0", nullptr, "/run/user/1000"}, "x11,wayland,KMSDRM"},
        {linux_drivers, {nullptr, nullptr, "wayland-0", "/run/user/1000"}, "x11,wayland,KMSDRM"},
        {linux_drivers, {nullptr, ":0", nullptr, nullptr}, "x11,KMSDRM"},
        {linux_drivers, {nullptr, nullptr, nullptr, ""}, "x11,KMSDRM"},
        {linux_drivers, {nullptr, nullptr, "wayland-0", nullptr}, "x11,KMSDRM"},
        {linux_drivers, {nullptr, nullptr, "/run/wl/socket", nullptr}, "x11,wayland,KMSDRM"},
        {{"offscreen", "dummy", "evdev"}, {nullptr, ":0", nullptr, "/run/user/1000"}, ""},
        {{"windows", "dummy"}, {}, "windows"},
        {{"Android"}, {}, "Android"},
        {{"cocoa", "offscreen", "dummy"}, {}, "cocoa"},
    };
    for (const auto& c : cases) {
        std::string all;
        for (const auto& d : c.available)
            all += d + " ";
        SCOPED_TRACE(all);
        EXPECT_EQ(window_drivers(c.available, c.env), c.expected);
    }
}

// Checked both ways, so a predicate giving one answer for every name fails.
TEST(WindowDrivers, NoWhereMeansOffscreenDummyAndEvdev) {
    for (const char* d : {"offscreen", "dummy", "evdev"})
        EXPECT_TRUE(draws_nowhere(d)) << d;
    for (const char* d : {"x11", "wayland", "KMSDRM", "windows", "cocoa", "Android", "emscripten"})
        EXPECT_FALSE(draws_nowhere(d)) << d;
}

// Compared whole: the reason goes in unaltered, and the T is literal text.
TEST(NoDisplayLine, NamesWhatFailedAndSuggestsHeadless) {
    EXPECT_EQ(
        no_display_line("could not open a window (x)"),
        "No display: could not open a window (x); run with --headless --seconds T to play without a window");
}

} // namespace
} // namespace sk::app

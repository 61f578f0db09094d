#pragma once

#include <juce_core/juce_core.h>

namespace kerfmill::test
{
    /** Tests that move the real pointer need a screen of their own: on a display shared with
        other tests running at the same time, the pointer would cross their windows and their
        windows could cover this one. Such a test starts with

            if (runsElsewhereOnOwnDisplay()) return;

        In the test process this runs the current test again in a child process on a fresh
        virtual display with a window manager (scripts/with-display.sh, a screen of
        2560 × 1440, room for the window at 200 %), reports the child's failures, crashes and
        sanitizer reports as failures of this test (and its skip as a skip), and returns true. In
        the child it returns false and the test runs.

        The display offers what the display of the test process was started with
        (KERFMILL_SERVER_ARGS), or no OpenGL at all when asked. */
    enum class DisplayGraphics
    {
        asStarted,
        withoutOpenGL
    };

    bool runsElsewhereOnOwnDisplay (DisplayGraphics graphics = DisplayGraphics::asStarted);
}

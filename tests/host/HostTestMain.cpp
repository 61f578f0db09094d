#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>
#include "support/TestHelpers.h"

namespace
{
    /** Like a real host, this one survives X errors: embedding a plug-in's window races with
        the plug-in closing it (a query for a window that is already gone), and Xlib's default
        handler would end the process. A console program of the framework installs no handler. */
    int keepRunningOnXError (Display*, XErrorEvent*) { return 0; }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    kerfmill::test::isolateUserFolders();
    XSetErrorHandler (keepRunningOnXError);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "support/TestHelpers.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    kerfmill::test::isolateUserFolders();
    // Embedding a plug-in's window races with the plug-in closing it.
    kerfmill::test::surviveXErrorsLikeAHost();
    // Before the plug-in, whose window's OpenGL check loads and unloads the driver.
    kerfmill::test::keepGraphicsDriversLoaded();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

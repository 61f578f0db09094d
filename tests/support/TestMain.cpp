#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "support/TestHelpers.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    kerfmill::test::isolateUserFolders();
    kerfmill::test::surviveXErrorsLikeAHost();
    kerfmill::test::keepGraphicsDriversLoaded();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "platform/MessageThreadRecord.h"
#include "support/TestHelpers.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    kerfmill::test::isolateUserFolders();
    kerfmill::test::surviveXErrorsLikeAHost();
    kerfmill::test::keepGraphicsDriversLoaded();
    juce::ScopedJuceInitialiser_GUI juce;

    // This thread is the message thread for the whole run: its record is made now, as the
    // plug-in's is at its message thread's first change, so that tests of a part alone (a
    // pattern store, a position publisher) find it.
    MessageThreadRecord::checkCurrentThread();
    return RUN_ALL_TESTS();
}

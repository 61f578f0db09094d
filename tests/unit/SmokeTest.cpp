/*
 * Checks that a freshly constructed processor registers exactly 91 host parameters.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"

TEST (Processor, BuildsWithNinetyOneParameters)
{
    KerfmillAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 91);
}

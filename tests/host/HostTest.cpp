/*
 * Checks the built bundle from the host's side: it loads with the expected description, and its
 * first 91 parameters carry the expected names and defaults. At three sample rates, silent blocks
 * of several sizes, zero included, must come out with every sample finite. expectedName and
 * expectedDefault give the expected value for each parameter index.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "HostSupport.h"

using namespace kerfmill::test;

namespace
{
    juce::File bundleFile()
    {
        return juce::File (KERFMILL_VST3_BUNDLE);
    }

    juce::String expectedName (int index)
    {
        static const char* lanes[] = { "Slice Step", "OnOff Step", "Rev Step", "Volume Step", "Lock Step" };
        static const char* fixed[] = { "SEQ Dir", "SEQ Start", "SEQ Size", "SEQ Speed", "Groove Amount", "Out Width",
                                       "Out Gain", "Out Level", "Out Limiter", "Pattern Snap", "Dummy" };
        // Indices 0 to 79 are five lanes of 16 steps, and the rest index fixed from 80; for
        // example, 37 gives lanes[2] and step 37 % 16 + 1 = 6, so "Rev Step06", and 90 gives
        // "Dummy".
        if (index < 80)
            return lanes[index / 16] + juce::String (index % 16 + 1).paddedLeft ('0', 2);
        return fixed[index - 80];
    }

    float expectedDefault (int index)
    {
        if (index < 16) return 1.0f;          // slice 35 of 0..35
        if (index < 32) return 1.0f;          // on
        if (index < 48) return 0.0f;          // not reversed
        if (index < 64) return 0.5f;          // level 1 of 0..2
        if (index < 80) return 0.0f;          // unlocked
        // Among the fixed parameters, 82 is "SEQ Size", 85 is "Out Width" and 87 is "Out Level";
        // every other fixed one defaults to 0.
        if (index == 82) return 1.0f;         // window of 16 steps
        if (index == 85) return 0.5f;         // width 1 of 0..2
        if (index == 87) return 1.0f;         // level 1
        return 0.0f;
    }
}

TEST (HostSide, BundleLoadsWithItsNameAndParameters)
{
    ASSERT_TRUE (bundleFile().isDirectory()) << bundleFile().getFullPathName();

    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Kerfmill free");
    EXPECT_EQ (description.manufacturerName, "Zarvello");
    EXPECT_EQ (description.version, "1.5.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());

    const auto& params = plugin->getParameters();
    // More parameters may follow, but only the first 91 are checked: 80 lane steps plus 11 fixed
    // ones.
    ASSERT_GE (params.size(), 91);
    for (int i = 0; i < 91; ++i)
    {
        EXPECT_EQ (params[i]->getName (100), expectedName (i)) << i;
        EXPECT_NEAR (params[i]->getDefaultValue(), expectedDefault (i), 1.0e-6f) << i;
        // A freshly loaded instance must hold its defaults as its current values.
        EXPECT_NEAR (params[i]->getValue(), expectedDefault (i), 1.0e-6f) << i;
    }
}

class HostSideProcessing : public ::testing::TestWithParam<double> {};

TEST_P (HostSideProcessing, BlocksOfEverySizeGiveFiniteOutput)
{
    const auto rate = GetParam();
    constexpr int maxBlock = 4096;
    auto plugin = loadPlugin (rate, maxBlock);
    ASSERT_NE (plugin, nullptr);

    plugin->setPlayConfigDetails (2, 2, rate, maxBlock);
    // The plug-in is prepared once with the largest block, so every size below fits.
    plugin->prepareToPlay (rate, maxBlock);

    for (const int size : { 0, 1, 17, 512, 4096 })
    {
        juce::AudioBuffer<float> buffer (2, size);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer)) << size;
    }

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Rates, HostSideProcessing, ::testing::Values (44100.0, 48000.0, 96000.0));

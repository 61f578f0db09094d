#include <gtest/gtest.h>
#include "core/PluginProcessor.h"

// Writes the seed corpus of the host-state fuzz target into $KERFMILL_FUZZ_SEED_DIR (skipped
// when it is not set): real state blocks, so the fuzzer starts from well-formed input.
TEST (FuzzSeeds, WritesStateBlocks)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("KERFMILL_FUZZ_SEED_DIR", {});
    if (dir.isEmpty())
        GTEST_SKIP() << "KERFMILL_FUZZ_SEED_DIR not set";

    const juce::File folder (dir);
    ASSERT_TRUE (folder.createDirectory());

    KerfmillAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    ASSERT_TRUE (folder.getChildFile ("fresh.bin").replaceWithData (block.getData(), block.getSize()));

    processor.setValueToValueTree (ParamIndex::patternSnap, 5.0f);
    for (int s = 0; s < 16; ++s)
        processor.setValueToValueTree (ParamIndex::sliceStep + s, (float) (s * 2));
    processor.sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.25, nullptr);
    processor.currentSamplePath = "/nonexistent/sample.wav";
    processor.getStateInformation (block);
    ASSERT_TRUE (folder.getChildFile ("edited.bin").replaceWithData (block.getData(), block.getSize()));

    // The same state as bare XML text behind an odd first byte (the target frames it).
    const auto text = processor.getXmlStateForSaveingPreset().toString (juce::XmlElement::TextFormat().singleLine());
    juce::MemoryBlock framed;
    framed.append ("\x01", 1);
    framed.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_TRUE (folder.getChildFile ("text.bin").replaceWithData (framed.getData(), framed.getSize()));
}

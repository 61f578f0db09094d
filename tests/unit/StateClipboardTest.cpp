#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvStateClipboard.h"

namespace
{
    float plainValue (KerfmillAudioProcessor& p, int index)
    {
        return p.getValueTreeState().getRawParameterValue (p.stateParamIds[index])->load();
    }

    juce::String nested (int depth)
    {
        juce::String text;
        for (int i = 0; i < depth; ++i)
            text << "<KERFMILLFREE>";
        for (int i = 0; i < depth; ++i)
            text << "</KERFMILLFREE>";
        return text;
    }

    struct PastedText
    {
        const char* name;
        std::function<juce::String()> make;
    };

    void PrintTo (const PastedText& c, std::ostream* os) { *os << c.name; }

    class HostilePastes : public ::testing::TestWithParam<PastedText>
    {
    };
}

TEST (StateClipboard, SystemClipboardCarriesTheWholeStateToAnotherInstance)
{
    KerfmillAudioProcessor source, target;

    source.setValueToValueTree (ParamIndex::patternSnap, 6.0f);
    for (int s = 0; s < ParamIndex::numSteps; ++s)
        source.setValueToValueTree (ParamIndex::sliceStep + s, (float) (s % 7));
    source.setValueToValueTree (ParamIndex::outGain, 4.5f);
    source.sliceData.slicePoints.setProperty (SliceData::sliceId (3), 0.625, nullptr);
    source.currentPresetName = "Shared";
    source.currentPresetPath = "/presets/Shared.zip";

    ZvStateClipboard::copyState (source);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), ZvStateClipboard::getStateText (source));
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    ASSERT_TRUE (ZvStateClipboard::pasteStateFromClipboard (target));
    EXPECT_EQ (ZvStateClipboard::getStateText (target), ZvStateClipboard::getStateText (source));
    // The paste brings the copied state's own preset path.
    EXPECT_EQ (target.currentPresetPath, "/presets/Shared.zip");
    EXPECT_EQ (plainValue (target, ParamIndex::sliceStep + 5), 5.0f);
}

TEST_P (HostilePastes, ChangeNothing)
{
    KerfmillAudioProcessor processor;
    processor.setValueToValueTree (ParamIndex::seqDir, 2.0f);
    const auto before = ZvStateClipboard::getStateText (processor);

    EXPECT_FALSE (ZvStateClipboard::pasteState (processor, GetParam().make()));
    EXPECT_EQ (ZvStateClipboard::getStateText (processor), before);
}

INSTANTIATE_TEST_SUITE_P (
    StateClipboard, HostilePastes,
    ::testing::Values (
        PastedText { "Empty", [] { return juce::String(); } },
        PastedText { "Prose", [] { return juce::String ("Kick on one, snare on three. <b>Loud</b> & clear"); } },
        PastedText { "XmlOfAnotherKind", [] { return juce::String ("<PATCH presetName=\"x\" seq_dir=\"5\"/>"); } },
        PastedText { "StateCutShort", [] { return juce::String ("<?xml version=\"1.0\"?><KERFMILLFREE seq_dir=\"5\" presetName=\"x"); } },
        PastedText { "NestedBeyondTheLimit", [] { return nested (5000); } },
        PastedText { "DocumentTypeDeclaration",
                     [] { return juce::String ("<!DOCTYPE KERFMILLFREE [<!ENTITY a \"aaaa\">]><KERFMILLFREE seq_dir=\"5\"/>"); } },
        // The framework's parser would loop for ever on this one.
        PastedText { "InstructionInsideAnElement",
                     [] { return juce::String ("<KERFMILLFREE seq_dir=\"5\"><snapstate>x<?pi?>y</snapstate></KERFMILLFREE>"); } },
        PastedText { "OverTheSizeCap",
                     [] {
                         juce::String text ("<KERFMILLFREE seq_dir=\"5\" presetName=\"");
                         text << juce::String::repeatedString ("x", 16 * 1024 * 1024) << "\"/>";
                         return text;
                     } },
        PastedText { "NotUtf8",
                     [] {
                         const char bytes[] = "<KERFMILLFREE seq_dir=\"5\" presetName=\"\xff\xfe\xc3\x28\"/>";
                         return juce::String::fromUTF8 (bytes, (int) sizeof (bytes) - 1);
                     } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (StateClipboard, TagIsComparedIgnoringCase)
{
    KerfmillAudioProcessor processor;
    EXPECT_TRUE (ZvStateClipboard::pasteState (processor, "<kerfmillfree presetName=\"lower\" seq_dir=\"3\"/>"));
    EXPECT_EQ (processor.currentPresetName.toString(), "lower");
    EXPECT_EQ (plainValue (processor, ParamIndex::seqDir), 3.0f);
}

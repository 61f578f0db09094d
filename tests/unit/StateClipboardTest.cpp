/*
 * Tests the state clipboard: a copied state reaches another instance through the system clipboard,
 * and a set of hostile pasted texts is each refused with the state left as it was. It also checks
 * that the root tag is matched ignoring case. Hand-edited texts with a byte-order mark, comments,
 * instructions or CDATA load alike through a paste, a host's restore and a preset archive. Small
 * helpers read raw parameter values and build deep nesting, and a parameterized fixture runs every
 * hostile text through one check.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPresetStore.h"
#include "core/ZvStateClipboard.h"
#include "platform/CrashSafeFileWriter.h"
#include "support/BrokenXmlCases.h"
#include "support/HostStateBlocks.h"
#include "support/TestHelpers.h"
#include "support/ZipCrafting.h"

namespace
{
    // Looks up the parameter id stored at that index in stateParamIds and reads its raw atomic
    // value, so the check sees the live parameter state rather than the state text.
    float plainValue (KerfmillAudioProcessor& p, int index)
    {
        return p.getValueTreeState().getRawParameterValue (p.stateParamIds[index])->load();
    }

    // Writes depth opening root tags, then as many closing ones; depth 2 gives two nested empty
    // root elements, and the test's 5000 must make the paste fail.
    juce::String nested (int depth)
    {
        juce::String text;
        for (int i = 0; i < depth; ++i)
            text << "<KERFMILLFREE>";
        for (int i = 0; i < depth; ++i)
            text << "</KERFMILLFREE>";
        return text;
    }

    // Pairs a case name with a factory, so each text is built only when its own test runs; the
    // name also names the test.
    struct PastedText
    {
        const char* name;
        std::function<juce::String()> make;
    };

    // Lets gtest print a case by its name rather than by the struct's raw bytes.
    void PrintTo (const PastedText& c, std::ostream* os) { *os << c.name; }

    class HostilePastes : public ::testing::TestWithParam<PastedText>
    {
    };
}

TEST (StateClipboard, SystemClipboardCarriesTheWholeStateToAnotherInstance)
{
    KerfmillAudioProcessor source, target;

    // Sets a parameter, all step values, the gain, one slice point and both preset fields, so the
    // compared texts differ from a default state in every part.
    source.setValueToValueTree (ParamIndex::patternSnap, 6.0f);
    for (int s = 0; s < ParamIndex::numSteps; ++s)
        source.setValueToValueTree (ParamIndex::sliceStep + s, (float) (s % 7));
    source.setValueToValueTree (ParamIndex::outGain, 4.5f);
    source.sliceData.slicePoints.setProperty (SliceData::sliceId (3), 0.625, nullptr);
    source.currentPresetName = "Shared";
    source.currentPresetPath = "/presets/Shared.zip";

    ZvStateClipboard::copyState (source);
    // copyState places exactly the getStateText text on the clipboard, starting with a UTF-8
    // declaration that ends in CRLF.
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), ZvStateClipboard::getStateText (source));
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    ASSERT_TRUE (ZvStateClipboard::pasteStateFromClipboard (target));
    EXPECT_EQ (ZvStateClipboard::getStateText (target), ZvStateClipboard::getStateText (source));
    // The paste brings the copied state's own preset path.
    EXPECT_EQ (target.currentPresetPath, "/presets/Shared.zip");
    // Step 5 was set to 5 % 7 = 5, so this shows the paste reached the target's parameters, not
    // only its text.
    EXPECT_EQ (plainValue (target, ParamIndex::sliceStep + 5), 5.0f);
}

TEST_P (HostilePastes, ChangeNothing)
{
    KerfmillAudioProcessor processor;
    // A non-default value, so a paste that fell back to defaults would also change the compared
    // text.
    processor.setValueToValueTree (ParamIndex::seqDir, 2.0f);
    const auto before = ZvStateClipboard::getStateText (processor);

    // Each text must make pasteState return false and leave the state text exactly as it was
    // before.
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
        PastedText { "ExternalEntity",
                     [] { return juce::String ("<!DOCTYPE KERFMILLFREE [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
                                               "<KERFMILLFREE seq_dir=\"5\"><snapstate>&e;</snapstate></KERFMILLFREE>"); } },
        PastedText { "EntitiesThatExpandToTenGigabytes", [] { return juce::String (kerfmill::test::entityExpansion()); } },
        PastedText { "NotWellFormed", [] { return juce::String (kerfmill::test::frameworkParserHang); } },
        PastedText { "AttributeNamedTwice", [] { return juce::String ("<KERFMILLFREE seq_dir=\"5\" seq_dir=\"4\"/>"); } },
        PastedText { "OverTheSizeCap",
                     [] {
                         juce::String text ("<KERFMILLFREE seq_dir=\"5\" presetName=\"");
                         // Adds 16 MiB of 'x' as one attribute value, so the text is larger than
                         // the cap the case is named for.
                         text << juce::String::repeatedString ("x", 16 * 1024 * 1024) << "\"/>";
                         return text;
                     } },
        PastedText { "NotUtf8",
                     [] {
                         const char bytes[] = "<KERFMILLFREE seq_dir=\"5\" presetName=\"\xff\xfe\xc3\x28\"/>";
                         // Passes the length without the array's terminating null, so only the
                         // crafted bytes are converted.
                         return juce::String::fromUTF8 (bytes, (int) sizeof (bytes) - 1);
                     } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (StateClipboard, TagIsComparedIgnoringCase)
{
    KerfmillAudioProcessor processor;
    // A lowercase root tag is accepted, and both its preset name and its parameter are applied.
    EXPECT_TRUE (ZvStateClipboard::pasteState (processor, "<kerfmillfree presetName=\"lower\" seq_dir=\"3\"/>"));
    EXPECT_EQ (processor.currentPresetName.toString(), "lower");
    EXPECT_EQ (plainValue (processor, ParamIndex::seqDir), 3.0f);
}

// Other programs and hand edits write what XML allows and the plug-in does not write itself: the
// state loads from such a text wherever it comes from.
TEST (StateClipboard, TextsWithAByteOrderMarkCommentsOrInstructionsLoadWhereverTheyComeFrom)
{
    KerfmillAudioProcessor source;
    source.currentPresetName = "Edited by hand";
    source.setValueToValueTree (ParamIndex::seqDir, 4.0f);
    const auto text = ZvStateClipboard::getStateText (source).toStdString();
    const auto rootStart = text.find ("<KERFMILLFREE");
    const auto snapshotsStart = text.find ("<snapstate");
    // Returns a copy of the text with insert placed at offset at, leaving the original untouched.
    const auto before = [&] (size_t at, const std::string& insert) { return text.substr (0, at) + insert + text.substr (at); };

    const std::pair<const char*, std::string> cases[] = {
        { "byte-order mark", "\xef\xbb\xbf" + text },
        { "byte-order mark, no declaration", "\xef\xbb\xbf" + text.substr (rootStart) },
        { "comments before, inside and after the state",
          before (snapshotsStart, "<!-- the snapshots -->\n").insert (rootStart, "<!-- saved by hand -->\n") + "<!-- end -->\n" },
        { "instruction, section and text among the snapshots",
          before (snapshotsStart, "<?editor x?><![CDATA[<notes/>]]>notes\n") },
    };

    const auto folder = kerfmill::test::makeTempFolder ("hand-edited");
    for (const auto& [name, edited] : cases)
    {
        SCOPED_TRACE (name);

        KerfmillAudioProcessor pasted;
        // Converts with an explicit size, so the byte-order mark bytes reach pasteState as they
        // are.
        ASSERT_TRUE (ZvStateClipboard::pasteState (pasted, juce::String::fromUTF8 (edited.data(), (int) edited.size())));
        EXPECT_EQ (ZvStateClipboard::getStateText (pasted), ZvStateClipboard::getStateText (source));

        KerfmillAudioProcessor restored;
        // Feeds the same edited text through a host state block, as a host's restore would.
        const auto block = kerfmill::test::hostBlockHolding (edited);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (ZvStateClipboard::getStateText (restored), ZvStateClipboard::getStateText (source));

        // The arrows judge the preset one, and the menu loads it.
        const auto archive = folder.getChildFile ("edited.zip");
        // Wraps the text as the one entry of a zip archive; judge must accept it, and load must
        // apply it, with seqDir 4 showing that the values arrived.
        ASSERT_TRUE (CrashSafeFileWriter::writeFile (archive, kerfmill::test::zipOf ({ { "p.zvpreset", kerfmill::test::bytesOf (edited) } })).wasOk());
        EXPECT_EQ (ZvPresetArchive::judge (archive, PluginStateXml::stateTag).status, ZvPresetArchive::Status::ok);
        KerfmillAudioProcessor loaded;
        ASSERT_EQ (ZvPresetStore (loaded).load (archive), ZvPresetArchive::Status::ok);
        EXPECT_EQ (plainValue (loaded, ParamIndex::seqDir), 4.0f);
    }
}

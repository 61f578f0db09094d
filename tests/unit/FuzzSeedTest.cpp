#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/PluginStateXml.h"
#include "core/SettingsDocument.h"
#include "core/ZvPresetArchive.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "core/ZvStateClipboard.h"
#include "support/BrokenXmlCases.h"
#include "support/HostileSnapshots.h"
#include "support/HostStateBlocks.h"
#include "support/ZipCrafting.h"

// Writes the seed corpora of the fuzz targets into $KERFMILL_FUZZ_SEED_DIR/<target> (skipped
// when the variable is not set), so each fuzzer starts from well-formed input and from the
// broken cases the tests know. A new fuzz target adds its own test here.
namespace
{
    juce::File seedFolder (const juce::String& target)
    {
        const auto dir = juce::SystemStats::getEnvironmentVariable ("KERFMILL_FUZZ_SEED_DIR", {});
        if (dir.isEmpty())
            return {};

        const auto folder = juce::File (dir).getChildFile (target);
        folder.createDirectory();
        return folder;
    }

    /** A processor edited away from its defaults, with a sample path that names no file. */
    void edit (KerfmillAudioProcessor& processor)
    {
        processor.setValueToValueTree (ParamIndex::patternSnap, 5.0f);
        for (int s = 0; s < 16; ++s)
            processor.setValueToValueTree (ParamIndex::sliceStep + s, (float) (s * 2));
        processor.sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.25, nullptr);
        processor.currentSamplePath = "/nonexistent/sample.wav";
    }

    juce::String stateText (KerfmillAudioProcessor& processor)
    {
        return processor.getXmlStateForSaveingPreset().toString (juce::XmlElement::TextFormat().singleLine());
    }

    /** `state` with a preset name, preset path and sample path holding control characters, as
        earlier versions wrote them: the framework's writer makes references ("&#1;") of them. */
    juce::XmlElement withControlCharacters (juce::XmlElement state)
    {
        const auto c = [] (int code) { return juce::String::charToString ((juce::juce_wchar) code); };
        state.setAttribute ("presetName", "Kick" + c (1) + " " + c (0x1b) + "[31m\t&<\"");
        state.setAttribute ("lastPresetFolder", "/presets/" + c (0x1f) + "Kit.zip");
        state.setAttribute ("samplepath", "/samples/" + c (2) + juce::String::fromUTF8 ("\xc3\xa9 \xf0\x9f\xa5\x81.wav"));
        return state;
    }

    /** A settings file as the framework's writer wrote it, with values holding control
        characters: one of ours, a sibling product's, and one stored as XML. */
    std::string settingsWithControlCharacters()
    {
        juce::XmlElement file ("PROPERTIES");
        const auto addValue = [&file] (const char* key, const juce::String& value)
        {
            auto* e = file.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
        };
        addValue ("presetLocation", "/home/u/Presets" + juce::String::charToString (1) + "\t&<\"");
        addValue ("brindle_theme", juce::String::fromUTF8 ("dark \xe2\x82\xac") + juce::String::charToString (0x1b));
        auto* layout = file.createNewChildElement ("VALUE");
        layout->setAttribute ("name", "layout");
        layout->createNewChildElement ("panel")->setAttribute ("title", "a" + juce::String::charToString (0x1f) + "b");
        return file.toString().toStdString();
    }
}

TEST (FuzzSeeds, WritesStateBlocks)
{
    const auto folder = seedFolder ("state");
    if (folder == juce::File())
        GTEST_SKIP() << "KERFMILL_FUZZ_SEED_DIR not set";

    KerfmillAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    ASSERT_TRUE (folder.getChildFile ("fresh.bin").replaceWithData (block.getData(), block.getSize()));

    edit (processor);
    processor.getStateInformation (block);
    ASSERT_TRUE (folder.getChildFile ("edited.bin").replaceWithData (block.getData(), block.getSize()));

    // The same state as bare XML text behind an odd first byte (the target frames it).
    const auto text = stateText (processor);
    juce::MemoryBlock framed;
    framed.append ("\x01", 1);
    framed.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_TRUE (folder.getChildFile ("text.bin").replaceWithData (framed.getData(), framed.getSize()));

    // Every snapshot value a number no control produces, the second snapshot selected.
    auto hostile = processor.getXmlStateForSaveingPreset();
    kerfmill::test::fillSnapshotsWithHostileNumbers (hostile);
    hostile.setAttribute ("ptrn_snap", 1);
    juce::AudioProcessor::copyXmlToBinary (hostile, block);
    ASSERT_TRUE (folder.getChildFile ("hostile.bin").replaceWithData (block.getData(), block.getSize()));

    // Texts with control characters as earlier versions wrote them.
    juce::AudioProcessor::copyXmlToBinary (withControlCharacters (processor.getXmlStateForSaveingPreset()), block);
    ASSERT_TRUE (folder.getChildFile ("control-characters.bin").replaceWithData (block.getData(), block.getSize()));

    // The text that loops the framework's parser, in a block and behind an odd first byte.
    const auto& loop = kerfmill::test::frameworkParserHang;
    const auto loopBlock = kerfmill::test::hostBlockHolding (loop);
    ASSERT_TRUE (folder.getChildFile ("parser-loop.bin").replaceWithData (loopBlock.getData(), loopBlock.getSize()));
    const auto framedLoop = "\x01" + loop;
    ASSERT_TRUE (folder.getChildFile ("parser-loop-text.bin").replaceWithData (framedLoop.data(), framedLoop.size()));
}

TEST (FuzzSeeds, WritesXmlTexts)
{
    const auto folder = seedFolder ("xml");
    if (folder == juce::File())
        GTEST_SKIP() << "KERFMILL_FUZZ_SEED_DIR not set";

    // Compact states (the target skips inputs over 2 KB): the root with a few attributes of
    // each kind and two snapshots, each with a few values, the second also with what the
    // loader drops: an attribute it does not know and an element inside the snapshot.
    KerfmillAudioProcessor processor;
    for (const auto* name : { "fresh.xml", "edited.xml" })
    {
        auto xml = processor.getXmlStateForSaveingPreset();
        juce::XmlElement compact (xml.getTagName());
        for (const auto* id : { "pluginVersion", "presetName", "outlock", "monomode", "samplepath", "slice1", "slice2",
                                "sliceEnd", "grid_slicestep1", "grid_volstep1", "seq_dir", "out_gain", "ptrn_snap" })
            compact.setAttribute (id, xml.getStringAttribute (id));

        for (int k = 0; k < 2; ++k)
        {
            auto* snapshot = compact.createNewChildElement ("snapstate");
            for (const auto* id : { "grid_slicestep1", "grid_onoffstep1", "grid_sdivstep1", "seq_size", "seq_spd" })
                snapshot->setAttribute (id, xml.getChildElement (k)->getStringAttribute (id, "1"));
        }
        compact.getChildElement (1)->setAttribute ("x1", "1");
        compact.getChildElement (1)->createNewChildElement ("extra");

        const auto text = compact.toString (juce::XmlElement::TextFormat().singleLine());
        ASSERT_LT (text.getNumBytesAsUTF8(), 2048u);
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text));
        edit (processor);
    }

    // Settings files: the target reads its input as one too, keeping values stored as XML.
    const std::string settings = "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- by hand -->\n<PROPERTIES>\n"
                                 "  <VALUE name=\"presetLocation\" val=\"/home/u/Presets\"/>\n"
                                 "  <VALUE name=\"layout\"><panel w='3'><![CDATA[x < y]]><?pi?>&amp;<column/></panel></VALUE>\n"
                                 "  <VALUE name=\"note\">kick &#38; snare</VALUE>\n</PROPERTIES>\n";
    ASSERT_TRUE (folder.getChildFile ("settings.xml").replaceWithData (settings.data(), settings.size()));

    // Texts with control characters as earlier versions wrote them: a compact state and a
    // settings file.
    const auto compactState = juce::parseXML (folder.getChildFile ("edited.xml"));
    ASSERT_NE (compactState, nullptr);
    ASSERT_TRUE (folder.getChildFile ("control-characters.xml")
                      .replaceWithText (withControlCharacters (*compactState).toString (juce::XmlElement::TextFormat().singleLine())));
    const auto earlierSettings = settingsWithControlCharacters();
    ASSERT_TRUE (folder.getChildFile ("control-characters-settings.xml").replaceWithData (earlierSettings.data(), earlierSettings.size()));

    int n = 0;
    for (const auto& c : kerfmill::test::brokenXmlCases())
        ASSERT_TRUE (folder.getChildFile ("broken-" + juce::String (n++) + ".xml").replaceWithData (c.bytes.data(), c.bytes.size()))
            << c.name;
}

TEST (FuzzSeeds, WritesPresetArchives)
{
    const auto folder = seedFolder ("preset_archive");
    if (folder == juce::File())
        GTEST_SKIP() << "KERFMILL_FUZZ_SEED_DIR not set";

    // Real presets as the program writes them, fresh and edited, and the edited one stored
    // without compression, so the fuzzer reaches both entry kinds.
    KerfmillAudioProcessor processor;
    const auto write = [&folder] (const char* name, const juce::MemoryBlock& bytes)
    {
        ASSERT_TRUE (folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()));
    };
    const auto time = juce::Time (2024, 0, 1, 12, 0);

    write ("fresh.zip", ZvPresetArchiveBuilder::build (processor.getXmlStateForSaveingPreset(), "fresh.zvpreset", time));
    edit (processor);
    write ("edited.zip", ZvPresetArchiveBuilder::build (processor.getXmlStateForSaveingPreset(), "edited.zvpreset", time));

    const auto text = processor.getXmlStateForSaveingPreset().toString();
    juce::MemoryBlock entry (text.toRawUTF8(), text.getNumBytesAsUTF8());
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (entry, false), 0, "stored.zvpreset", time);
    juce::MemoryBlock stored;
    {
        juce::MemoryOutputStream out (stored, false);
        builder.writeToStream (out, nullptr);
    }
    write ("stored.zip", stored);

    // Archives other programs write, and archives built to read two ways or to lie, so the
    // fuzzer starts from each rule of the ZIP reader.
    using namespace kerfmill::test;
    const auto state = text.toStdString();
    auto trailingByte = stored;
    trailingByte.append ("x", 1);
    write ("named-a-xml.zip", zipOf ({ { "a.xml", bytesOf (state) } }));
    write ("zipped-in-the-finder.zip", zippedInTheFinder ("b.zvpreset", bytesOf (state)));
    write ("one-byte-after-the-end.zip", trailingByte);
    write ("end-record-in-the-comment.zip", archiveReadingTwoWays (bytesOf (state)));
    write ("end-record-in-the-data.zip", archiveWithAnEndRecordInItsData (bytesOf (state)));

    for (const auto& [name, lie] : std::vector<std::pair<const char*, std::function<void (ZipCrafter::Entry&)>>> {
             { "bad-crc.zip", [] (ZipCrafter::Entry& e) { e.crc ^= 1; } },
             { "inflates-past-its-size.zip", [] (ZipCrafter::Entry& e) { e.inflatedBytes /= 2; } },
             { "data-cut-short.zip", [] (ZipCrafter::Entry& e) { e.compressedBytes /= 2; } } })
    {
        ZipCrafter zip;
        auto entry = zip.addEntry ("p.zvpreset", bytesOf (state), ZipCrafter::deflated, true);
        lie (entry);
        zip.finish ({ entry });
        write (name, zip.getArchive());
    }

    // Archives of other kinds whose directory lets them through and whose first bytes refuse
    // them, stored and deflated, and entries whose first bytes the look cannot see far enough
    // into: a name and a declaration longer than it reads.
    const auto storedEntry = [] (const std::string& name, const std::string& content)
    {
        ZipCrafter zip;
        zip.finish ({ zip.addEntry (name, bytesOf (content), ZipCrafter::stored) });
        return zip.getArchive();
    };
    write ("other-kind-stored.zip", storedEntry ("notes.txt", "kick drum, 120 bpm\n"));
    write ("other-kind-deflated.zip", zipOf ({ { "index.html", bytesOf ("<html><body><p>text</p></body></html>") } }));
    write ("byte-order-mark.zip", storedEntry ("p.zvpreset", "\xef\xbb\xbf" + state));
    write ("lower-case-tag.zip", storedEntry ("p.zvpreset", "<kerfmillfree presetName=\"p\"/>"));
    write ("long-name.zip", storedEntry (std::string (5000, 'n'), state));
    const auto body = state.substr (state.find ("<KERFMILLFREE"));
    write ("long-declaration.zip",
           storedEntry ("p.zvpreset", "<?xml version=\"1.0\"" + std::string (300, ' ') + "?>" + body));

    // The state text alone, as an entry's text: the target also judges its input so.
    write ("text-with-declaration.xml", bytesOf (state));
    write ("text-without-declaration.xml", bytesOf (body));

    // A preset with control characters as earlier versions wrote it.
    write ("control-characters.zip", ZvPresetArchiveBuilder::build (withControlCharacters (processor.getXmlStateForSaveingPreset()),
                                                                    "control-characters.zvpreset", time));

    // An entry holding the text that loops the framework's parser.
    write ("parser-loop.zip", zipOf ({ { "loop.zvpreset", bytesOf (kerfmill::test::frameworkParserHang) } }));
}

TEST (FuzzSeeds, WritesPastedTexts)
{
    const auto folder = seedFolder ("pasted_text");
    if (folder == juce::File())
        GTEST_SKIP() << "KERFMILL_FUZZ_SEED_DIR not set";

    // What "Copy to Clipboard" puts there, fresh and edited, and the broken texts the reader's
    // tests know (the text that loops the framework's parser among them).
    KerfmillAudioProcessor processor;
    ASSERT_TRUE (folder.getChildFile ("fresh.txt").replaceWithText (ZvStateClipboard::getStateText (processor)));
    edit (processor);
    ASSERT_TRUE (folder.getChildFile ("edited.txt").replaceWithText (ZvStateClipboard::getStateText (processor)));
    ASSERT_TRUE (folder.getChildFile ("control-characters.txt")
                     .replaceWithText (withControlCharacters (processor.getXmlStateForSaveingPreset()).toString()));

    int n = 0;
    for (const auto& c : kerfmill::test::brokenXmlCases())
        ASSERT_TRUE (folder.getChildFile ("broken-" + juce::String (n++) + ".txt").replaceWithData (c.bytes.data(), c.bytes.size()))
            << c.name;
}

TEST (FuzzSeeds, WritesSettingsTexts)
{
    const auto folder = seedFolder ("settings");
    if (folder == juce::File())
        GTEST_SKIP() << "KERFMILL_FUZZ_SEED_DIR not set";

    const auto write = [&folder] (const char* name, const std::string& text)
    {
        ASSERT_TRUE (folder.getChildFile (name).replaceWithData (text.data(), text.size()));
    };

    // A file as the plug-in writes it, with a value stored as XML kept as markup.
    juce::StringPairArray values { false };
    values.set ("presetLocation", juce::String::fromUTF8 ("/home/u/Presets/\xc3\x89t\xc3\xa9 & <x> \"q\"\t\xf0\x9f\xa5\x81"));
    values.set ("lastSamplePath", "/home/u/Samples");
    values.set ("window_scalefactor", "1.5");
    values.set ("layout", "<panel w='3'><![CDATA[x < y]]><?pi?>&amp;<column/></panel>");
    const SettingsDocument::Element layout { values["layout"], "<VALUE name=\"layout\">" + values["layout"] + "</VALUE>" };
    const auto written = SettingsDocument::write (values, { { "layout", layout } });
    ASSERT_TRUE (written.has_value());
    write ("as-written.xml", written->toString().toStdString());

    // As other programs and people write it: a byte-order mark, comments, single quotes with
    // quotes inside, literal blanks, a value as text inside its element; as the framework wrote
    // it with control characters; and texts the reader refuses.
    write ("by-hand.xml", "\xef\xbb\xbf<?xml version='1.0'?>\n<!-- by hand -->\n<PROPERTIES>\n"
                          "  <VALUE name='quotes' val='\"\"a\tb\r\nc\"'/>\n"
                          "  <VALUE name=\"note\">kick &#38; snare</VALUE>\n  <OTHER name='x' val='y'/>\n</PROPERTIES>\n");
    write ("control-characters.xml", settingsWithControlCharacters());

    // Elements kept as they stand, among what looks like elements but is none: a '>' in values
    // and text, value tags in CDATA, comments and instructions, and one inside another element.
    write ("kept-elements.xml", "<?xml version='1.0'?>\n<!-- <VALUE name='x'/> -->\n<PROPERTIES a='>'><?pi <VALUE?>"
                                "<VALUE name='a' val='1>2'\n x=\"'\"/>text > more<![CDATA[<VALUE name='c'/>]]>"
                                "<VALUE name='b'>x<y z='>'/>&#1;<!-- </VALUE> --></VALUE><OTHER><VALUE name='e' val='in'/></OTHER>"
                                "<VALUE name='a' val='again'></VALUE></PROPERTIES>\n<!-- after -->");

    int n = 0;
    for (const auto& c : kerfmill::test::brokenXmlCases())
        write (("broken-" + std::to_string (n++) + ".xml").c_str(), c.bytes);
}

// What earlier versions of the plug-in wrote still loads. They wrote host state, presets, copies
// and the settings file with the framework's XML writer, which writes a control character as a
// reference ("&#1;") that XML 1.0, and so expat, refuses. The fixtures here are made by that same
// writer (juce::XmlElement) from texts holding such characters, and each is judged by what a save
// holds after it loaded: U+FFFD for each character XML cannot hold, everything else as it was;
// the settings file keeps the text of each key a save leaves as it stood, references and all.
#include "PresetListsTestRig.h"
#include "SettingsTestRig.h"
#include "StateTestRig.h"

using namespace kerfmill::test;

namespace
{
    const auto replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);
    const auto startOfHeading = juce::String::charToString ((juce::juce_wchar) 1);
    const auto escape = juce::String::charToString ((juce::juce_wchar) 0x1b);
    const auto unitSeparator = juce::String::charToString ((juce::juce_wchar) 0x1f);

    /** Texts as users had them, with `a` and `b` where they held control characters (a name
        pasted from another program, a file name with ESC in it): tabs, line ends, accents,
        emoji, '&', '<' and quotes around them. */
    juce::String presetName (const juce::String& a, const juce::String& b)
    {
        return "Kick" + a + juce::String::fromUTF8 (" \"Br\xc3\xbc" "che\" & <1> 'd\xc3\xa9j\xc3\xa0' \xf0\x9f\xa5\x81\t") + b + "[31m";
    }

    juce::String samplePath (const juce::String& a, const juce::String& b)
    {
        return "/home/u/Loops" + b + juce::String::fromUTF8 ("/\xc3\x89t\xc3\xa9 & <Co> \"one\"\r\n\xf0\x9f\xa5\x81 ") + a + ".wav";
    }

    juce::String presetPath (const juce::String& a, const juce::String& b)
    {
        return "/home/u/Presets/" + a + "Kit\t&<\"'/Groove " + b + ".zip";
    }

    /** A state as the plug-in saves it, edited away from its defaults, with the texts above
        written with control characters (`a`, `b`) or what now stands for them. */
    juce::XmlElement stateWithTexts (const juce::String& a, const juce::String& b)
    {
        KerfmillAudioProcessor processor;
        state::makeDistinctive (processor);
        auto xml = processor.getXmlStateForSaveingPreset();
        xml.setAttribute ("presetName", presetName (a, b));
        xml.setAttribute ("lastPresetFolder", presetPath (a, b));
        xml.setAttribute ("samplepath", samplePath (a, b));
        return xml;
    }

    /** The state a host's save holds. */
    std::unique_ptr<juce::XmlElement> savedState (KerfmillAudioProcessor& processor)
    {
        const auto block = state::saveBlock (processor);
        return PluginStateXml::readHostBlock (block.getData(), (int) block.getSize());
    }
}

TEST (EarlierVersions, StatesPresetsAndCopiesWithControlCharactersLoadWithTheReplacementCharacter)
{
    // The previous release's bytes: the framework's writer on texts holding the characters.
    const auto written = stateWithTexts (startOfHeading, escape);
    const auto text = written.toString();
    ASSERT_TRUE (text.contains ("&#1;") && text.contains ("&#27;")) << text;
    juce::MemoryBlock hostBlock;
    juce::AudioProcessor::copyXmlToBinary (written, hostBlock);

    const auto folder = makeTempFolder ("earlier presets");
    const auto time = juce::Time (2023, 4, 1, 12, 0);
    const auto other = presets::touch (folder.getChildFile ("a other.zip"));
    const auto earlier = folder.getChildFile ("b earlier.zip");
    ASSERT_TRUE (CrashSafeFileWriter::writeFile (earlier, ZvPresetArchiveBuilder::build (written, "b earlier.zvpreset", time)).wasOk());

    struct Row
    {
        const char* name;
        std::function<void (KerfmillAudioProcessor&)> load;
        bool isPreset; // a preset's own file becomes the preset path
    };

    const Row rows[] = {
        { "restored by a host", [&] (KerfmillAudioProcessor& p) { p.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize()); }, false },
        { "chosen in the preset menu",
          [&] (KerfmillAudioProcessor& p)
          {
              presets::RecordingHandler handler;
              presets::list (handler, folder);
              const auto id = handler.presetPaths.indexOf (earlier.getFullPathName()) + 1;
              ASSERT_GT (id, 0);
              EXPECT_EQ (ZvPresetStore (p).load (juce::File (handler.presetPaths[id - 1])), ZvPresetArchive::Status::ok);
          },
          true },
        { "reached with the next-preset arrow",
          [&] (KerfmillAudioProcessor& p)
          {
              presets::RecordingHandler handler;
              ZvPresetStore store (p);
              const auto pressed = presets::press (handler, folder, other, true, [&] (int id)
                                                   {
                                                       return store.load (juce::File (handler.presetPaths[id - 1])) == ZvPresetArchive::Status::ok;
                                                   });
              ASSERT_GT (pressed.loaded, 0);
              EXPECT_EQ (handler.presetPaths[pressed.loaded - 1], earlier.getFullPathName());
          },
          true },
        { "pasted", [&] (KerfmillAudioProcessor& p) { EXPECT_TRUE (ZvStateClipboard::pasteState (p, text)); }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        KerfmillAudioProcessor processor;
        row.load (processor);

        // The whole state comes back as it was written, but for the characters XML cannot hold.
        auto expected = stateWithTexts (replacement, replacement);
        if (row.isPreset)
            expected.setAttribute ("lastPresetFolder", earlier.getFullPathName());

        const auto saved = savedState (processor);
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getStringAttribute ("presetName"), presetName (replacement, replacement));
        EXPECT_EQ (saved->getStringAttribute ("samplepath"), samplePath (replacement, replacement));
        EXPECT_TRUE (saved->isEquivalentTo (&expected, false)) << saved->toString() << "\n" << expected.toString();
        EXPECT_EQ (processor.currentPresetName.toString(), presetName (replacement, replacement));
    }
}

using EarlierVersionsSettings = settings::SettingsTest;

TEST_F (EarlierVersionsSettings, ASettingsFileWithControlCharactersKeepsEveryValueAndTheTextOfEveryKeyASaveLeaves)
{
    const auto presetFolder = [] (const juce::String& c)
    {
        return getTestHome().getFullPathName() + "/Presets" + c + juce::String::fromUTF8 ("/\xc3\x89t\xc3\xa9 & <x> \"q\" 'a'\t\xf0\x9f\xa5\x81");
    };
    const auto sampleFolder = [] (const juce::String& c) { return getTestHome().getFullPathName() + "/Samples/" + c + "\r\nend"; };
    const auto theme = [] (const juce::String& c) { return juce::String::fromUTF8 ("dark") + c + juce::String::fromUTF8 (" \xe2\x82\xac"); };

    // The previous release's bytes: the framework's writer on values holding the characters,
    // one of them a sibling product's value stored as XML.
    juce::XmlElement file ("PROPERTIES");
    const auto addValue = [&file] (const juce::String& key, const juce::String& value)
    {
        auto* e = file.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    };
    addValue ("presetLocation", presetFolder (startOfHeading));
    addValue ("lastSamplePath", sampleFolder (escape));
    addValue ("window_scalefactor", "1.5");
    addValue ("brindle_theme", theme (unitSeparator));
    auto* layout = file.createNewChildElement ("VALUE");
    layout->setAttribute ("name", "brindle_layout");
    layout->createNewChildElement ("panel")->setAttribute ("title", "a" + escape + "b");
    ASSERT_TRUE (file.writeTo (settingsFile()));
    const auto written = settingsFile().loadFileAsString();
    ASSERT_TRUE (written.contains ("&#1;") && written.contains ("&#27;") && written.contains ("&#31;")) << written;

    {
        KerfmillAudioProcessor processor;
        EXPECT_EQ (processor.presetLocation.toString(), presetFolder (replacement));
        EXPECT_EQ (processor.lastSamplePath.toString(), sampleFolder (replacement));
        EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.5f);
        processor.windowScaleFactor = 2.0f; // a change, so that the settings are saved
    }

    // What the save holds, as the next start reads it (and as the framework's reader reads the
    // value stored as XML).
    EXPECT_FALSE (SettingsFile::getUnreadableCopy (settingsFile()).exists());
    const auto next = settings::valuesOf (settingsFile());
    EXPECT_EQ (next.at ("presetLocation"), presetFolder (replacement));
    EXPECT_EQ (next.at ("lastSamplePath"), sampleFolder (replacement));
    EXPECT_EQ (next.at ("brindle_theme"), theme (replacement));
    EXPECT_EQ (next.at ("window_scalefactor"), "2.0");
    const auto panel = juce::parseXML (next.at ("brindle_layout"));
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getStringAttribute ("title"), "a" + replacement + "b");

    // Every key the save did not change keeps its element as the earlier version wrote it,
    // references and all, so that the file loses nothing for a program that reads them.
    const auto elementOf = [] (const juce::String& text, const juce::String& key)
    {
        juce::StringArray lines;
        lines.addLines (text);
        for (const auto& line : lines)
            if (line.contains ("name=\"" + key + "\""))
                return line.trim();
        return juce::String();
    };

    auto saved = settingsFile().loadFileAsString();
    for (const auto* key : { "presetLocation", "lastSamplePath", "brindle_theme" })
    {
        ASSERT_TRUE (elementOf (written, key).contains ("&#")) << key;
        EXPECT_TRUE (saved.contains (elementOf (written, key))) << key << "\n" << saved;
    }
    EXPECT_TRUE (saved.contains ("title=\"a&#27;b\"")) << saved;

    // A key set anew is written as the plug-in writes it.
    {
        KerfmillAudioProcessor nextStart;
        EXPECT_EQ (nextStart.presetLocation.toString(), presetFolder (replacement));
        nextStart.presetLocation = presetFolder ("-");
    }
    saved = settingsFile().loadFileAsString();
    EXPECT_FALSE (saved.contains ("&#1;")) << saved;
    EXPECT_EQ (settings::valuesOf (settingsFile()).at ("presetLocation"), presetFolder ("-"));
    EXPECT_TRUE (saved.contains (elementOf (written, "lastSamplePath"))) << saved;
}

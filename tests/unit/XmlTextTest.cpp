/*
 * Checks that text XML cannot hold becomes U+FFFD on writing, at three levels: the replacement
 * function alone over a table of strings, a whole processor state saved into a memory block and
 * restored into a second processor, and a settings file saved by one processor and read by the
 * next. Each check compares against the expected text with the replacement characters in place.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/SettingsFile.h"
#include "core/Utf8Text.h"
#include "support/TestHelpers.h"

using namespace kerfmill::test;

// A file name may hold any control character, and the names and paths the plug-in stores come
// from file names. XML cannot hold most of them, not even as references: what the plug-in
// writes must still read back, with such a character as U+FFFD.
namespace
{
    const juce::String replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);
}

TEST (XmlText, CharactersXmlCannotHoldAreReplacedAndTheRestKept)
{
    struct Case { juce::String text, written; };
    // Tab, newline and carriage return are kept; 0x01, 0x1f, 0x0b and 0xffff each become one
    // U+FFFD, and the characters after 0xffff are kept as they are.
    const Case cases[] = {
        { "plain/path.wav", "plain/path.wav" },
        { "tab\tline\ncarriage\r", "tab\tline\ncarriage\r" },
        { juce::String ("a") + juce::String::charToString (1) + "b", "a" + replacement + "b" },
        { juce::String::charToString (0x1f) + juce::String::charToString (0x0b) + "x", replacement + replacement + "x" },
        { juce::String::charToString (0xffff) + juce::String::fromUTF8 ("\xc3\xa9\xf0\x9f\x8e\xb9"), replacement + juce::String::fromUTF8 ("\xc3\xa9\xf0\x9f\x8e\xb9") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Utf8Text::replaceCharactersXmlCannotHold (c.text), c.written) << c.text;
}

TEST (XmlText, AStateWhoseNamesHoldControlCharactersReadsBack)
{
    KerfmillAudioProcessor saved;
    const auto odd = juce::String ("Kick") + juce::String::charToString (1) + juce::String::charToString (0x1b) + "Loop";
    saved.currentPresetName = odd;
    saved.currentSamplePath = "/samples/" + odd + ".wav";
    // A parameter set alongside the odd names shows that the rest of the state still reads back,
    // not only the names.
    saved.setValueToValueTree (ParamIndex::seqDir, 4.0f);

    juce::MemoryBlock block;
    saved.getStateInformation (block);

    KerfmillAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    pumpFor (50);
    // Each of the two control characters, 0x01 and 0x1b, becomes its own U+FFFD.
    const auto shown = juce::String ("Kick") + replacement + replacement + "Loop";
    EXPECT_EQ (restored.currentPresetName.toString(), shown);
    EXPECT_EQ (restored.currentSamplePath.toString(), "/samples/" + shown + ".wav");
    EXPECT_EQ (restored.getValueTreeState().getRawParameterValue ("seq_dir")->load(), 4.0f);
}

TEST (XmlText, ASettingsFileHoldingAFolderWithAControlCharacterReadsBack)
{
    const auto file = getSettingsFile();
    // Both files are removed first, so a leftover from an earlier run cannot decide the checks
    // below.
    file.deleteFile();
    SettingsFile::getUnreadableCopy (file).deleteFile();
    const auto folder = juce::String ("/home/user/Kit") + juce::String::charToString (2);

    {
        KerfmillAudioProcessor processor;
        processor.lastSamplePath = folder;
        processor.updateAndSaveSettingFile();
    }

    ASSERT_TRUE (SettingsFile::readFile (file).has_value());
    EXPECT_FALSE (SettingsFile::getUnreadableCopy (file).exists());

    // A new processor reads the settings file when it is constructed, which is what the check
    // below relies on.
    KerfmillAudioProcessor next;
    EXPECT_EQ (next.lastSamplePath.toString(), "/home/user/Kit" + replacement);
    file.deleteFile();
}

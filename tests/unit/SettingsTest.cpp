#include <gtest/gtest.h>
#include "platform/BoundedFileReader.h"
#include "core/PluginProcessor.h"
#include "core/PlatformPaths.h"
#include "support/HangWatchdog.h"
#include "support/TestHelpers.h"
#include <sys/stat.h>

namespace
{
    class SettingsTest : public ::testing::Test
    {
    protected:
        void SetUp() override { settingsFile().deleteFile(); }
        void TearDown() override { settingsFile().deleteFile(); }

        static juce::File settingsFile() { return kerfmill::test::getSettingsFile(); }

        static void writeSettings (const juce::StringPairArray& values)
        {
            ASSERT_TRUE (kerfmill::test::writeSettingsFile (values));
        }
    };
}

TEST_F (SettingsTest, DefaultsWithoutAFileAndTheFileLandsInTheXdgFolder)
{
    {
        KerfmillAudioProcessor processor;
        EXPECT_EQ (processor.getSettingsFile(), settingsFile());
        EXPECT_EQ (processor.presetLocation.toString(),
                   kerfmill::test::getTestHome().getChildFile (".local/share/Audio/Presets/Zarvello/Kerfmill_free").getFullPathName());
        EXPECT_EQ (processor.windowWidth, 705);
        EXPECT_EQ (processor.windowHeight, 318);
        EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.0f);
        EXPECT_TRUE (processor.useCornerResizer);
        EXPECT_FALSE (processor.isOpenGLOn);
        EXPECT_TRUE (processor.lastSamplePath.toString().isEmpty());
        EXPECT_FALSE (settingsFile().exists());
    }

    // The destructor writes the file.
    ASSERT_TRUE (settingsFile().existsAsFile());
    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->toString().indexOf ("window_scalefactor"), -1);
    EXPECT_NE (xml->toString().indexOf ("presetLocation_lathwork"), -1);
}

TEST_F (SettingsTest, StoredValuesAreReadAndScaleIsClamped)
{
    struct Case { const char* stored; float expected; };
    // An exponent too long for the framework's int counter reads as infinite: missing.
    const Case cases[] = { { "12", 8.0f }, { "0.1", 0.4f }, { "1.5", 1.5f }, { "1e9999999999", 1.0f } };
    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        values.set ("window_scalefactor", c.stored);
        values.set ("presetLocation", "");
        values.set ("window_width", "900");
        values.set ("window_height", "400");
        values.set ("openglonoff", "1");
        writeSettings (values);

        KerfmillAudioProcessor processor;
        EXPECT_FLOAT_EQ (processor.windowScaleFactor, c.expected) << c.stored;
        EXPECT_EQ (processor.presetLocation.toString(), PluginSettingState::getDefaultPresetLocation());
        EXPECT_EQ (processor.windowWidth, 900);
        EXPECT_EQ (processor.windowHeight, 400);
        EXPECT_TRUE (processor.isOpenGLOn);
    }
}

TEST_F (SettingsTest, StoredHeightWithTheDefaultWidthIsNotTaken)
{
    juce::StringPairArray values;
    values.set ("window_width", "705");
    values.set ("window_height", "999");
    writeSettings (values);

    KerfmillAudioProcessor processor;
    EXPECT_EQ (processor.windowHeight, 318);
}

TEST_F (SettingsTest, WritesOnlyWhenSomethingChanged)
{
    KerfmillAudioProcessor processor;
    processor.updateAndSaveSettingFile();
    ASSERT_TRUE (settingsFile().existsAsFile());

    settingsFile().deleteFile();
    processor.updateAndSaveSettingFile();
    EXPECT_FALSE (settingsFile().exists());

    processor.windowWidth = 0;
    processor.windowScaleFactor = 20.0f;
    processor.lastSamplePath = "/some/folder";
    processor.updateAndSaveSettingFile();
    ASSERT_TRUE (settingsFile().existsAsFile());

    juce::PropertiesFile reread (settingsFile(), {});
    EXPECT_EQ (reread.getIntValue ("window_width"), 705);
    EXPECT_EQ (reread.getIntValue ("window_height"), 318);
    EXPECT_DOUBLE_EQ (reread.getDoubleValue ("window_scalefactor"), 8.0);
    EXPECT_EQ (reread.getValue ("lastSamplePath"), "/some/folder");
}

TEST_F (SettingsTest, EveryValueIsWrittenAsTextAndAValueStoredAsXmlCountsAsAbsent)
{
    // A value that reads as XML (none of ours does) comes back as it was written.
    const juce::String folderLikeXml ("<a b='1'/>");
    {
        KerfmillAudioProcessor processor;
        processor.lastSamplePath = folderLikeXml;
        processor.updateAndSaveSettingFile();
    }
    {
        KerfmillAudioProcessor reread;
        EXPECT_EQ (reread.lastSamplePath.toString(), folderLikeXml);
    }

    // The framework's format may hold a value as an element of its own: that key is absent,
    // the others are read.
    ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                 "  <VALUE name=\"lastSamplePath\"><folder path=\"/x\"/></VALUE>\n"
                                                 "  <VALUE name=\"window_width\" val=\"900\"/>\n</PROPERTIES>\n"));
    KerfmillAudioProcessor processor;
    EXPECT_TRUE (processor.lastSamplePath.toString().isEmpty());
    EXPECT_EQ (processor.windowWidth, 900);
}

TEST_F (SettingsTest, UnreadableFilesCountAsAbsentAndTheNextChangeReplacesThem)
{
    const juce::String opening ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                "  <VALUE name=\"window_scalefactor\" val=\"1.5\"/>\n");
    const auto nested = [] (const juce::String& open, const juce::String& close, int depth)
    {
        return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
    };

    struct Case
    {
        const char* name;
        std::function<bool (const juce::File&)> make;
    };

    const Case cases[] = {
        { "nested 100,000 deep (2.4 MB)", [&] (const juce::File& f)
          { return f.replaceWithText (opening + nested ("<VALUE name=\"x\">", "</VALUE>", 100000) + "</PROPERTIES>\n"); } },
        { "nested 100,000 deep within the size cap", [&] (const juce::File& f)
          { return f.replaceWithText (opening + nested ("<a>", "</a>", 100000) + "</PROPERTIES>\n"); } },
        { "well-formed but over the size cap", [&] (const juce::File& f)
          { return f.replaceWithText (opening + "  <VALUE name=\"padding\" val=\"" + juce::String::repeatedString ("x", 2 * 1024 * 1024)
                                      + "\"/>\n</PROPERTIES>\n"); } },
        { "a FIFO", [] (const juce::File& f) { return mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
    };

    for (const auto& c : cases)
    {
        settingsFile().deleteFile();
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (c.make (settingsFile())) << c.name;

        {
            const kerfmill::test::HangWatchdog watchdog (juce::String ("loading with a settings file ") + c.name, 60000);
            KerfmillAudioProcessor processor;
            EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.0f) << c.name;
            EXPECT_EQ (processor.windowWidth, 705) << c.name;

            processor.windowScaleFactor = 2.0f;
            processor.updateAndSaveSettingFile();
        }

        EXPECT_TRUE (BoundedFileReader::isRegularFile (settingsFile())) << c.name;
        KerfmillAudioProcessor reread;
        EXPECT_FLOAT_EQ (reread.windowScaleFactor, 2.0f) << c.name;
    }
}

#pragma once

// What the tests of the settings file share: a fixture that starts without a settings file or
// copies of one, settings texts as the framework's format has them, and the values a start reads.
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/SettingsFile.h"
#include "support/TestHelpers.h"
#include <map>
#include <string>

namespace kerfmill::test::settings
{
    /** The settings file the processor reads, and none of the copies an unreadable one leaves,
        before and after each test. */
    class SettingsTest : public ::testing::Test
    {
    protected:
        /** More copies than any test leaves. */
        static constexpr int copiesRemoved = 4;

        void SetUp() override
        {
            TearDown();
            settingsFile().getParentDirectory().createDirectory();
        }

        void TearDown() override
        {
            settingsFile().deleteFile();
            for (int n = 1; n <= copiesRemoved; ++n)
                SettingsFile::getUnreadableCopy (settingsFile(), n).deleteRecursively();
        }

        static juce::File settingsFile() { return getSettingsFile(); }

        static void writeSettings (const juce::StringPairArray& values)
        {
            ASSERT_TRUE (writeSettingsFile (values));
        }
    };

    inline std::string settingsText (const std::string& values, const std::string& beforeRoot = {}, const std::string& afterRoot = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + beforeRoot + "<PROPERTIES>\n" + values + "</PROPERTIES>\n" + afterRoot;
    }

    /** Every key of ours, keys of the sibling products and of nobody we know. */
    inline const std::string everyKindOfKey =
        "  <VALUE name=\"presetLocation\" val=\"/home/u/Presets\"/>\n"
        "  <VALUE name=\"presetLocation_brindle\" val=\"/home/u/Brindle\"/>\n"
        "  <VALUE name=\"presetLocation_lathwork\" val=\"/home/u/Lathwork\"/>\n"
        "  <VALUE name=\"lastSamplePath\" val=\"/home/u/Loops &amp; Hits\"/>\n"
        "  <VALUE name=\"window_width\" val=\"900\"/>\n"
        "  <VALUE name=\"window_height\" val=\"400\"/>\n"
        "  <VALUE name=\"window_scalefactor\" val=\"1.5\"/>\n"
        "  <VALUE name=\"resize_rightcorner\" val=\"1\"/>\n"
        "  <VALUE name=\"openglonoff\" val=\"0\"/>\n"
        "  <VALUE name=\"brindle_theme\" val=\"dark &#8364; &lt;2&gt;\"/>\n"
        "  <VALUE name=\"Some Other Tool\" val=\"\"/>\n";

    /** Writes `bytes` to `file` as a file no program has written for an hour. A save takes an
        unreadable file left alone that long for a damaged one, and one written a moment ago for
        one another program may still be writing. */
    inline void writeLeftAlone (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    }

    /** The values of a settings file as this plug-in reads them, each key once; none when it
        cannot read the file. */
    inline std::map<juce::String, juce::String> valuesOf (const juce::File& file)
    {
        SettingsFile settings (file);
        std::map<juce::String, juce::String> values;
        const auto& all = settings.getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            values[all.getAllKeys()[i]] = all.getAllValues()[i];
        return values;
    }

    /** The bytes of a file, empty when it cannot be read. */
    inline std::string bytesIn (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
}

/*
 * Tests how the processor reads and writes its settings file in the framework's properties XML
 * format, starting each test with no settings file and no unreadable copies. A test writes a file
 * or leaves none, constructs a processor, which reads the file at construction, and checks the
 * fields it exposes. It then checks what the processor's destructor, updateAndSaveSettingFile or
 * SettingsFile::saveIfNeeded wrote back. The cases cover defaults, clamping, saves that are
 * skipped, escaping, keeping keys and elements the plug-in does not own, moving unreadable files
 * aside under numbered names, and keeping names from a value stored as XML out of the framework's
 * pool of names.
 */
#include "SettingsTestRig.h"
#include "platform/BoundedFileReader.h"
#include "core/PlatformPaths.h"
#include "support/BrokenXmlCases.h"
#include "support/HangWatchdog.h"
#include <sys/stat.h>

using namespace kerfmill::test::settings;

// With no file, construction alone writes nothing; the inner block ends the processor's life so
// the checks after it see what its destructor saved.
TEST_F (SettingsTest, DefaultsWithoutAFileAndTheFileLandsInTheXdgFolder)
{
    {
        KerfmillAudioProcessor processor;
        EXPECT_EQ (processor.getSettingsFile(), settingsFile());
        // The default preset folder sits under the test home's .local/share tree, and is expected
        // to be the same path a fresh install would use.
        EXPECT_EQ (processor.presetLocation.toString(),
                   kerfmill::test::getTestHome().getChildFile (".local/share/Audio/Presets/Zarvello/Kerfmill_free").getFullPathName());
        // Defaults taken when no file exists: a 705 by 318 window at scale 1, the corner resizer
        // on and OpenGL off.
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
    // The saved file parses as XML and holds the scale factor and another preset location key,
    // though neither was set in this test, so a save writes defaults as well as changes.
    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->toString().indexOf ("window_scalefactor"), -1);
    EXPECT_NE (xml->toString().indexOf ("presetLocation_lathwork"), -1);
}

// Scale factors outside the accepted range are clamped: 12 reads as 8 and 0.1 as 0.4, 1.5 is kept,
// and an unparseable value falls back to the default 1.
TEST_F (SettingsTest, StoredValuesAreReadAndScaleIsClamped)
{
    struct Case { const char* stored; float expected; };
    // An exponent too long for the framework's int counter reads as infinite: missing.
    const Case cases[] = { { "12", 8.0f }, { "0.1", 0.4f }, { "1.5", 1.5f }, { "1e9999999999", 1.0f } };
    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        values.set ("window_scalefactor", c.stored);
        // An empty preset location is stored, and reads back as the default location rather than
        // as an empty path.
        values.set ("presetLocation", "");
        values.set ("window_width", "900");
        values.set ("window_height", "400");
        values.set ("openglonoff", "1");
        // writeSettings asserts that the write succeeded, so a failed write stops the case instead
        // of testing stale data.
        writeSettings (values);

        // A fresh processor for each case reads the file just written, with nothing carried over
        // from the last case.
        KerfmillAudioProcessor processor;
        EXPECT_FLOAT_EQ (processor.windowScaleFactor, c.expected) << c.stored;
        EXPECT_EQ (processor.presetLocation.toString(), PluginSettingState::getDefaultPresetLocation());
        EXPECT_EQ (processor.windowWidth, 900);
        EXPECT_EQ (processor.windowHeight, 400);
        EXPECT_TRUE (processor.isOpenGLOn);
    }
}

// A stored height is not taken when the stored width equals the default 705, so the window keeps
// the default height 318 here and not 999.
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
    // The first save writes a file even though every value is still a default, because no file
    // existed yet.
    processor.updateAndSaveSettingFile();
    ASSERT_TRUE (settingsFile().existsAsFile());

    // After the file is deleted, a second save with nothing changed writes nothing, so an
    // unchanged save does not restore a missing file.
    settingsFile().deleteFile();
    processor.updateAndSaveSettingFile();
    EXPECT_FALSE (settingsFile().exists());

    // A width of 0 and a scale of 20 are out of range: the save writes the default width 705 and
    // the clamped scale 8.0 instead.
    processor.windowWidth = 0;
    processor.windowScaleFactor = 20.0f;
    processor.lastSamplePath = "/some/folder";
    processor.updateAndSaveSettingFile();
    ASSERT_TRUE (settingsFile().existsAsFile());

    // The framework's own PropertiesFile reader, with default options, reads the values back the
    // way other users of the format would.
    juce::PropertiesFile reread (settingsFile(), {});
    EXPECT_EQ (reread.getIntValue ("window_width"), 705);
    EXPECT_EQ (reread.getIntValue ("window_height"), 318);
    EXPECT_DOUBLE_EQ (reread.getDoubleValue ("window_scalefactor"), 8.0);
    EXPECT_EQ (reread.getValue ("lastSamplePath"), "/some/folder");
}

TEST_F (SettingsTest, ValuesThePluginSetsAreWrittenAsText)
{
    // A value that reads as XML (none of ours does) comes back as it was written, and so do
    // characters outside ASCII, written as they are (as references they would take up to four
    // times the room), and blanks that XML would otherwise read as spaces.
    const juce::String folderLikeXml ("<a b='1'/>");
    // A path with multibyte UTF-8 characters, double quotes, a tab, an ampersand, CR, LF and '>',
    // each of which must survive both the save and the load.
    const auto folderOfAnyCharacters = juce::String::fromUTF8 ("/home/u/Br\xc3\xbc" "che \xe2\x82\xac \xf0\x9f\xa5\x81 \"q\"\t&\r\n>");
    {
        KerfmillAudioProcessor processor;
        processor.lastSamplePath = folderLikeXml;
        processor.presetLocation = folderOfAnyCharacters;
        // The save reports true because the two paths differ from what was loaded.
        EXPECT_TRUE (processor.updateAndSaveSettingFile());
    }

    // A second processor reads the saved file back, with no state shared with the one that wrote
    // it.
    KerfmillAudioProcessor reread;
    EXPECT_EQ (reread.lastSamplePath.toString(), folderLikeXml);
    EXPECT_EQ (reread.presetLocation.toString(), folderOfAnyCharacters);
    const auto written = settingsFile().loadFileAsString();
    // Inside the attribute only '<' becomes a reference; '>' and the apostrophes are written as
    // they are.
    EXPECT_TRUE (written.contains ("val=\"&lt;a b='1'/>\""));
    // Quotes, the tab, the ampersand, CR and LF become references, while the multibyte characters
    // stay raw UTF-8 bytes.
    EXPECT_TRUE (written.contains (juce::String::fromUTF8 ("val=\"/home/u/Br\xc3\xbc" "che \xe2\x82\xac \xf0\x9f\xa5\x81 &quot;q&quot;&#9;&amp;&#13;&#10;>\"")));
}

TEST_F (SettingsTest, ReadableFilesKeepEveryKeyThroughALoadAndASave)
{
    // A value whose content is an element with an attribute, a line break, a CDATA section, a
    // comment and a child element, all of which must come back unchanged.
    const std::string xmlValue = "<layout panel='3'>\n    <![CDATA[x < y]]><!-- c --><column w=\"1\"/>\n  </layout>";
    std::string atTheBound;
    // everyKindOfKey holds 11 VALUE lines, so maxValues - 11 generated keys plus those 11 give
    // exactly maxValues entries.
    constexpr int keysOfEveryKind = 11;
    for (int i = 0; i < SettingsDocument::maxValues - keysOfEveryKind; ++i)
        atTheBound += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";

    struct Case
    {
        const char* name;
        std::string text;
        std::string keptAsItStands; // an element the rewritten file holds byte for byte
    };

    const Case cases[] = {
        { "as the framework writes it", settingsText (everyKindOfKey), {} },
        { "byte-order mark", "\xef\xbb\xbf" + settingsText (everyKindOfKey), {} },
        { "comments", settingsText ("  <!-- ours -->\n" + everyKindOfKey + "  <!-- end -->\n", "<!-- by hand -->\n", "<!-- after -->\n"), {} },
        { "processing instructions", settingsText (everyKindOfKey + "  <?editor x?>\n", "<?xml-stylesheet href=\"a\"?>\n"), {} },
        { "text and CDATA between the values", settingsText ("text <![CDATA[<x>]]>" + everyKindOfKey), {} },
        { "single quotes, literal blanks, '>' in a value and other elements",
          settingsText ("  <VALUE name='tabbed' val='a\tb'\n   x=\"1>0\"/>\n  <OTHER name='x' val='y'/>\n" + everyKindOfKey),
          "<VALUE name='tabbed' val='a\tb'\n   x=\"1>0\"/>" },
        { "a value stored as XML", settingsText (everyKindOfKey + "  <VALUE name=\"layout\">" + xmlValue + "</VALUE>\n"),
          "<VALUE name=\"layout\">" + xmlValue + "</VALUE>" },
        { "a value stored as text inside its element",
          settingsText (everyKindOfKey + "  <VALUE name=\"note\">kick &amp; snare</VALUE>\n"), "<VALUE name=\"note\">kick &amp; snare</VALUE>" },
        { "as many keys as the bound allows", settingsText (atTheBound + everyKindOfKey), {} },
    };

    // A second copy of each case's bytes, never touched by the processor, serves as the reference
    // that the rewritten settings file is compared against.
    const auto original = kerfmill::test::makeTempFolder ("settings").getChildFile ("original.ini");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (original.replaceWithData (c.text.data(), c.text.size()));
        ASSERT_TRUE (settingsFile().replaceWithData (c.text.data(), c.text.size()));
        // The values are read from the untouched copy before the processor loads and rewrites the
        // settings file.
        const auto before = valuesOf (original);
        // Each case must be readable; otherwise it would be set aside, and the round trip would
        // not be tested.
        ASSERT_TRUE (SettingsFile (original).wasRead());

        {
            KerfmillAudioProcessor processor;
            EXPECT_EQ (processor.presetLocation.toString(), "/home/u/Presets");
            EXPECT_EQ (processor.lastSamplePath.toString(), "/home/u/Loops & Hits");
            EXPECT_EQ (processor.windowWidth, 900);
            EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.5f);
            // Changing the scale gives the destructor a change to save, so every case goes through
            // one rewrite.
            processor.windowScaleFactor = 2.0f;
        }

        // Every key comes back, with its value, the plug-in's own written as it holds them.
        auto expected = before;
        // The changed scale is written with one decimal, so 2.0f appears as "2.0".
        expected["window_scalefactor"] = "2.0";
        EXPECT_EQ (valuesOf (settingsFile()), expected);
        // A readable file is rewritten in place, and no unreadable copy is made beside it.
        EXPECT_FALSE (SettingsFile::getUnreadableCopy (settingsFile()).exists());

        // Every key the save left keeps its element as the file held it, references included.
        EXPECT_TRUE (settingsFile().loadFileAsString().contains ("<VALUE name=\"brindle_theme\" val=\"dark &#8364; &lt;2&gt;\"/>"));

        // Only cases that name an element to keep byte for byte also run the framework reader
        // comparison.
        if (! c.keptAsItStands.empty())
        {
            EXPECT_TRUE (settingsFile().loadFileAsString().contains (c.keptAsItStands));

            // The framework's own reader finds the same values in both files (the format's
            // other users read it so).
            const juce::PropertiesFile frameworkBefore (original, {}), frameworkAfter (settingsFile(), {});
            // The scale factor is skipped because this test changed it; every other key must match
            // between the two framework reads.
            for (const auto& [key, value] : before)
                if (key != "window_scalefactor")
                    EXPECT_EQ (frameworkAfter.getValue (key), frameworkBefore.getValue (key)) << key;
        }
    }

    // A file at the bound that lacks a key of ours would go over it with that key: it is left as
    // it is rather than written in a form the next load would refuse.
    auto withoutOpenGL = everyKindOfKey;
    const auto openGLLine = withoutOpenGL.find ("  <VALUE name=\"openglonoff\"");
    // This removes the openglonoff line together with its newline: the length runs from the line's
    // start through the '\n' that ends it.
    withoutOpenGL.erase (openGLLine, withoutOpenGL.find ('\n', openGLLine) + 1 - openGLLine);
    // The generated keys (maxValues - 11), one extra key and the remaining 10 fill the bound
    // exactly, so adding openglonoff would make maxValues + 1.
    const auto full = settingsText (atTheBound + "  <VALUE name=\"extra\" val=\"1\"/>\n" + withoutOpenGL);
    ASSERT_TRUE (settingsFile().replaceWithData (full.data(), full.size()));
    {
        KerfmillAudioProcessor processor;
        // Turning OpenGL on would need the missing key, so the save must give up and leave the
        // file as it was.
        processor.isOpenGLOn = true;
    }
    EXPECT_EQ (settingsFile().loadFileAsString().toStdString(), full);
}

TEST_F (SettingsTest, UnreadableFilesAreKeptBesideTheNewOneByteForByte)
{
    // Builds depth opening tags followed by depth closing tags, for example depth 2 gives open
    // open close close.
    const auto nested = [] (const std::string& open, const std::string& close, int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };

    std::string tooManyKeys;
    // 2008 generated keys plus the 11 from everyKindOfKey make a file that is expected to be
    // refused for holding too many values.
    for (int i = 0; i < 2008; ++i)
        tooManyKeys += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";

    struct Case
    {
        const char* name;
        std::string text;
    };

    // Each case must be refused on load: the processor uses defaults, and the bytes are kept aside
    // in a copy.
    const Case cases[] = {
        { "not well-formed", settingsText (everyKindOfKey + "  <VALUE name=\"open\">\n") },
        { "not UTF-8 in a key the plug-in does not know", settingsText (everyKindOfKey + "  <VALUE name=\"theirs\" val=\"\xff\"/>\n") },
        { "2,008 keys", settingsText (tooManyKeys + everyKindOfKey) },
        { "over the size cap", settingsText (everyKindOfKey + "  <VALUE name=\"padding\" val=\"" + std::string (2 * 1024 * 1024, 'x') + "\"/>\n") },
        { "nested 10,000 deep", settingsText (everyKindOfKey + nested ("<VALUE name=\"x\">", "</VALUE>", 10000)) },
        { "nested 100,000 deep within the size cap", settingsText (everyKindOfKey + nested ("<a>", "</a>", 100000)) },
        { "a document type", "<!DOCTYPE PROPERTIES>" + settingsText (everyKindOfKey) },
        { "entities that expand to 10 GB", kerfmill::test::entityExpansion() },
        { "another root element", "<SETTINGS>" + everyKindOfKey + "</SETTINGS>" },
    };

    // With no number, the copy's name is the settings file name with ".unreadable" added.
    const auto aside = SettingsFile::getUnreadableCopy (settingsFile());
    EXPECT_EQ (aside.getFileName(), "Kerfmill free.ini.unreadable");

    // Numbered copies after the first add a dash and the number.
    const auto nextAside = SettingsFile::getUnreadableCopy (settingsFile(), 2);
    EXPECT_EQ (nextAside.getFileName(), "Kerfmill free.ini.unreadable-2");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An older copy stays as it is: this one takes the next name.
        ASSERT_TRUE (aside.replaceWithText ("older"));
        nextAside.deleteFile();
        // Dating the file an hour back marks it as damaged, not as being written by another
        // program, so the load moves it aside.
        writeLeftAlone (settingsFile(), c.text);

        {
            // The watchdog fails the test if loading takes longer than 60 seconds, which covers
            // the deep nesting and entity expansion cases.
            const kerfmill::test::HangWatchdog watchdog (juce::String ("loading with a settings file ") + c.name, 60000);
            KerfmillAudioProcessor processor;
            EXPECT_EQ (processor.presetLocation.toString(), PluginSettingState::getDefaultPresetLocation());
            EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.0f);
            EXPECT_EQ (processor.windowWidth, 705);
        }

        // The kept copy must match the broken bytes exactly, with nothing added, removed or
        // re-encoded.
        juce::MemoryBlock kept;
        ASSERT_TRUE (nextAside.loadFileAsData (kept));
        EXPECT_TRUE (kept.matches (c.text.data(), c.text.size()));
        EXPECT_EQ (aside.loadFileAsString(), "older");
        // Once the broken file is moved aside, a new readable file with the default scale "1.0"
        // takes its place.
        ASSERT_TRUE (SettingsFile (settingsFile()).wasRead());
        EXPECT_EQ (valuesOf (settingsFile())["window_scalefactor"], "1.0");
    }

    // A FIFO is moved aside as it is; a regular file takes its place.
    settingsFile().deleteFile();
    aside.deleteFile();
    nextAside.deleteFile();
    // A FIFO opened for reading can block until a writer appears, which is why the load below runs
    // under a watchdog.
    ASSERT_EQ (mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0600), 0);
    {
        const kerfmill::test::HangWatchdog watchdog ("loading with a FIFO as the settings file", 60000);
        KerfmillAudioProcessor processor;
        EXPECT_EQ (processor.windowWidth, 705);
    }
    EXPECT_TRUE (aside.exists());
    // The FIFO itself was moved aside; its bytes were not copied into a regular file.
    EXPECT_FALSE (BoundedFileReader::isRegularFile (aside));
    EXPECT_TRUE (SettingsFile (settingsFile()).wasRead());
    aside.deleteFile();

    // Judged when it is written: a file broken after the plug-in read it may be one another
    // program is writing, and is left in place while it was written a moment ago; once it has
    // been left alone as it is, it is kept aside too.
    const auto readable = settingsText (everyKindOfKey);
    ASSERT_TRUE (settingsFile().replaceWithData (readable.data(), readable.size()));
    {
        KerfmillAudioProcessor processor;
        // The file is broken while the processor is alive, after it has already loaded a readable
        // file.
        ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES>"));
        processor.windowScaleFactor = 3.0f;
        // The broken file has just been written, so the save treats it as possibly in progress: it
        // returns false and leaves the file in place with no copy.
        EXPECT_FALSE (processor.updateAndSaveSettingFile());
        EXPECT_EQ (bytesIn (settingsFile()), "<PROPERTIES>");
        EXPECT_FALSE (aside.exists());

        // Once the same bytes are dated an hour back, the processor moves the file aside by itself
        // while the message loop runs, with no further save call.
        writeLeftAlone (settingsFile(), "<PROPERTIES>");
        EXPECT_TRUE (kerfmill::test::pumpUntil ([&] { return aside.exists(); }, 60000));
    }
    EXPECT_EQ (aside.loadFileAsString(), "<PROPERTIES>");
    // The new file carries the scale 3 set before the failed save, so that change was not lost.
    EXPECT_EQ (valuesOf (settingsFile())["window_scalefactor"], "3.0");
    aside.deleteFile();
}

TEST_F (SettingsTest, NamesInsideAValueStoredAsXmlNeverReachTheFrameworksPoolOfNames)
{
    // Names of this run's own, so that none of them can be in the pool before.
    const auto prefix = "zz" + juce::String::toHexString (juce::Random().nextInt64()).toStdString() + "_";
    const auto tag = prefix + "tag", attribute = prefix + "attribute", other = prefix + "other";
    // One value holds XML built from the fresh tag and attribute, and an unknown element uses the
    // third name.
    const auto text = settingsText ("  <VALUE name=\"layout\"><" + tag + " " + attribute + "=\"1\"/></VALUE>\n"
                                    "  <" + other + " name=\"x\" val=\"y\"/>\n");
    ASSERT_TRUE (settingsFile().replaceWithData (text.data(), text.size()));

    {
        SettingsFile settings (settingsFile());
        // getValue returns the inner XML of the value as text, exactly as it was written.
        EXPECT_EQ (settings.getValue ("layout"), juce::String ("<" + tag + " " + attribute + "=\"1\"/>"));
        settings.setValue ("window_width", 900);
        // Changing the width makes saveIfNeeded write the file and report saved.
        EXPECT_EQ (settings.saveIfNeeded(), SettingsFile::SaveResult::saved);
    }

    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("<VALUE name=\"layout\"><" + tag + " " + attribute + "=\"1\"/></VALUE>"));
    for (const auto& name : { tag, attribute, other })
    {
        // Text of its own, which the pool takes over only when it holds no such name yet.
        const juce::String probe (name.c_str());
        // getPooledString returns the pool's existing text when it already holds an equal string;
        // getting the probe's own pointer back shows that no earlier read had put the name there.
        EXPECT_EQ (juce::StringPool::getGlobalPool().getPooledString (probe).getCharPointer(), probe.getCharPointer()) << name;
    }
}

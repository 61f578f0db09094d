// Saving the settings file: what is written always reads back at the next start, a file that is
// a link stays one (a link to what is no regular file is kept aside, and what it leads to is left
// alone; a link into a missing folder makes none), an unreadable file is kept under a free name,
// the file keeps its permissions and one its user may not write is not replaced, instances
// sharing the file keep each other's changes, and a save that could not be written is made again.
// Each case is judged by what the next start reads and by what the folders hold.
#include "SettingsTestRig.h"
#include "core/SettingsDocument.h"
#include "support/HangWatchdog.h"
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace kerfmill::test;
using namespace kerfmill::test::settings;

namespace
{
    /** A start of the plug-in that sets the window's scale and closes: it saves on closing. */
    void startAndSetScale (float scale)
    {
        KerfmillAudioProcessor processor;
        processor.windowScaleFactor = scale;
    }

    /** The text of a symbolic link, or empty when `file` is none. */
    std::string linkText (const juce::File& file)
    {
        char text[4096];
        const auto length = ::readlink (file.getFullPathName().toRawUTF8(), text, sizeof (text));
        return length > 0 ? std::string (text, (size_t) length) : std::string();
    }

    void makeLink (const std::string& text, const juce::File& link)
    {
        link.deleteFile();
        ASSERT_EQ (::symlink (text.c_str(), link.getFullPathName().toRawUTF8()), 0) << text;
    }

    /** The names of what `folder` holds, hidden ones included, sorted. */
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }
}

TEST_F (SettingsTest, WhatIsWrittenReadsBackAndAFileThatWouldNotBeReadIsKeptAsItIs)
{
    const auto limit = SettingsDocument::maxBytes;

    // Characters outside ASCII stand as they are: a value that the framework's writer would
    // make three times longer (each letter as "&#233;") keeps its size, and the file reads back.
    {
        std::string accents;
        for (size_t i = 0; i < limit / 3; ++i)
            accents += "\xc3\xa9";
        const auto text = settingsText (everyKindOfKey + "  <VALUE name=\"brindle_notes\" val=\"" + accents + "\"/>\n");
        ASSERT_LE (text.size(), limit);
        ASSERT_TRUE (settingsFile().replaceWithData (text.data(), text.size()));
        auto expected = valuesOf (settingsFile());
        ASSERT_EQ (expected.at ("brindle_notes"), juce::String::fromUTF8 (accents.data(), (int) accents.size()));

        startAndSetScale (2.0f);
        expected["window_scalefactor"] = "2.0";
        EXPECT_EQ (valuesOf (settingsFile()), expected);
        EXPECT_NE (bytesIn (settingsFile()).find ("<VALUE name=\"brindle_notes\" val=\"" + accents + "\"/>"), std::string::npos);
    }

    // A file of exactly the bound, as the plug-in writes it, is read and written back at the
    // bound; a change that would take it one byte past the bound leaves it as it is.
    {
        startAndSetScale (1.5f);
        juce::StringPairArray values;
        for (const auto& [key, value] : valuesOf (settingsFile()))
            values.set (key, value);
        values.set ("padding", "");
        const auto unpadded = SettingsDocument::write (values, {});
        ASSERT_TRUE (unpadded.has_value());
        values.set ("padding", std::string (limit - unpadded->getSize(), 'x'));
        const auto atTheBound = SettingsDocument::write (values, {});
        ASSERT_TRUE (atTheBound.has_value());
        ASSERT_EQ (atTheBound->getSize(), limit);
        ASSERT_TRUE (settingsFile().replaceWithData (atTheBound->getData(), atTheBound->getSize()));

        startAndSetScale (2.5f); // written as "2.5": as long as "1.5"
        EXPECT_EQ ((size_t) settingsFile().getSize(), limit);
        EXPECT_EQ (valuesOf (settingsFile()).at ("window_scalefactor"), "2.5");
        const auto bytesAtTheBound = bytesIn (settingsFile());

        {
            KerfmillAudioProcessor processor;
            EXPECT_FLOAT_EQ (processor.windowScaleFactor, 2.5f);
            processor.windowScaleFactor = 1.25f; // "1.25": one byte more
            EXPECT_FALSE (processor.updateAndSaveSettingFile());
        }

        EXPECT_EQ (bytesIn (settingsFile()), bytesAtTheBound);
        EXPECT_FALSE (SettingsFile::getUnreadableCopy (settingsFile()).exists());
        KerfmillAudioProcessor next;
        EXPECT_FLOAT_EQ (next.windowScaleFactor, 2.5f);
    }

    // A value that would grow past the bound written anew (quotes inside single quotes become
    // "&quot;") stands as the file holds it while the save changes another: the save goes
    // through, and every value in it is read at the next start.
    {
        const auto quotesElement = "<VALUE name='quotes' val='" + std::string (limit / 5, '"') + "'/>";
        const auto quotes = settingsText (everyKindOfKey + "  " + quotesElement + "\n");
        ASSERT_LE (quotes.size(), limit);
        ASSERT_TRUE (settingsFile().replaceWithData (quotes.data(), quotes.size()));
        auto expected = valuesOf (settingsFile());
        ASSERT_EQ (expected.at ("quotes").length(), (int) (limit / 5));

        startAndSetScale (3.0f);
        EXPECT_NE (bytesIn (settingsFile()).find (quotesElement), std::string::npos);
        EXPECT_FALSE (SettingsFile::getUnreadableCopy (settingsFile()).exists());
        expected["window_scalefactor"] = "3.0";
        EXPECT_EQ (valuesOf (settingsFile()), expected);

        KerfmillAudioProcessor next;
        EXPECT_FLOAT_EQ (next.windowScaleFactor, 3.0f);
        EXPECT_EQ (next.presetLocation.toString(), "/home/u/Presets");
    }
}

TEST_F (SettingsTest, ASettingsFileThatIsALinkStaysOneAndTheFileItLeadsToIsWritten)
{
    const auto dotfiles = makeTempFolder ("dotfiles");
    const auto kept = dotfiles.getChildFile ("kerfmill.ini");
    const auto readable = settingsText (everyKindOfKey);
    const std::string unreadable = "<PROPERTIES>";
    const auto relativeToSettings = kept.getRelativePathFrom (settingsFile().getParentDirectory()).toStdString();
    ASSERT_EQ (relativeToSettings.rfind ("../", 0), 0u);

    struct Case
    {
        const char* name;
        std::string linkText;
        juce::File target;
        std::string targetBytes; // none: the target does not exist
    };

    const Case cases[] = {
        { "absolute", kept.getFullPathName().toStdString(), kept, readable },
        { "relative", relativeToSettings, kept, readable },
        { "through a second link", dotfiles.getChildFile ("second").getFullPathName().toStdString(), kept, readable },
        { "to a file that does not exist yet",
          dotfiles.getChildFile ("new.ini").getFullPathName().toStdString(), dotfiles.getChildFile ("new.ini"), {} },
        { "to an unreadable file", kept.getFullPathName().toStdString(), kept, unreadable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dotfiles.deleteRecursively();
        ASSERT_TRUE (dotfiles.createDirectory());
        makeLink ("kerfmill.ini", dotfiles.getChildFile ("second"));
        if (! c.targetBytes.empty())
            writeLeftAlone (c.target, c.targetBytes);
        makeLink (c.linkText, settingsFile());

        {
            KerfmillAudioProcessor processor;
            EXPECT_EQ (processor.presetLocation.toString(),
                       c.targetBytes == readable ? "/home/u/Presets" : PluginSettingState::getDefaultPresetLocation());
            processor.windowScaleFactor = 2.0f;
        }

        // The link is as it was; the file it leads to holds the settings, and so does what the
        // next start reads through the link.
        EXPECT_EQ (linkText (settingsFile()), c.linkText);
        EXPECT_EQ (valuesOf (c.target).at ("window_scalefactor"), "2.0");
        KerfmillAudioProcessor next;
        EXPECT_FLOAT_EQ (next.windowScaleFactor, 2.0f);

        // No temporary file is left, and an unreadable file is kept beside the new one.
        const auto unreadableCopy = SettingsFile::getUnreadableCopy (c.target);
        EXPECT_EQ (bytesIn (unreadableCopy), c.targetBytes == unreadable ? unreadable : std::string());
        for (const auto& folder : { settingsFile().getParentDirectory(), c.target.getParentDirectory() })
            for (const auto& name : namesIn (folder))
                EXPECT_FALSE (name.contains (".part-")) << name;
    }

    // Links that lead round in a circle: nothing is written, and the links stay.
    settingsFile().deleteFile();
    makeLink (dotfiles.getChildFile ("circle").getFullPathName().toStdString(), settingsFile());
    makeLink (settingsFile().getFullPathName().toStdString(), dotfiles.getChildFile ("circle"));
    {
        KerfmillAudioProcessor processor;
        processor.windowScaleFactor = 2.0f;
        EXPECT_FALSE (processor.updateAndSaveSettingFile());
    }
    EXPECT_EQ (linkText (settingsFile()), dotfiles.getChildFile ("circle").getFullPathName().toStdString());
    EXPECT_EQ (linkText (dotfiles.getChildFile ("circle")), settingsFile().getFullPathName().toStdString());
    settingsFile().deleteFile();
}

TEST_F (SettingsTest, AnUnreadableFileIsKeptUnderAFreeNameWhenItsCopysNameIsTaken)
{
    const std::string unreadable = "<PROPERTIES><VALUE name='presetLocation' val='/mine'/>";
    const auto copy = [] (int n) { return SettingsFile::getUnreadableCopy (settingsFile(), n); };

    struct Case
    {
        const char* name;
        bool folderAtFirstName;        // a folder with a file in it
        std::vector<int> filesAtNames; // files at these names
        int freeName;
    };

    const Case cases[] = {
        { "a folder with a file in it", true, {}, 2 },
        { "a file", false, { 1 }, 2 },
        { "a folder, then a file", true, { 2 }, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        if (c.folderAtFirstName)
            ASSERT_TRUE (copy (1).createDirectory() && copy (1).getChildFile ("mine.txt").replaceWithText ("mine"));
        for (const auto n : c.filesAtNames)
            ASSERT_TRUE (copy (n).replaceWithText ("older"));
        writeLeftAlone (settingsFile(), unreadable);
        auto expectedNames = namesIn (settingsFile().getParentDirectory());
        expectedNames.add (copy (c.freeName).getFileName());
        expectedNames.sort (false);

        startAndSetScale (2.0f);

        // The unreadable file at the first free name, byte for byte, and what had the other
        // names as it was: nothing else in the folder but the new settings file.
        EXPECT_EQ (bytesIn (copy (c.freeName)), unreadable);
        if (c.folderAtFirstName)
            EXPECT_EQ (copy (1).getChildFile ("mine.txt").loadFileAsString(), "mine");
        for (const auto n : c.filesAtNames)
            EXPECT_EQ (copy (n).loadFileAsString(), "older") << n;
        EXPECT_EQ (namesIn (settingsFile().getParentDirectory()), expectedNames);

        KerfmillAudioProcessor next;
        EXPECT_FLOAT_EQ (next.windowScaleFactor, 2.0f);
    }

    // Every name taken: the unreadable file stays where it is, as it is, and nothing is written.
    TearDown();
    for (int n = 1; n <= SettingsFile::maxUnreadableCopies; ++n)
        ASSERT_TRUE (copy (n).replaceWithText ("older"));
    writeLeftAlone (settingsFile(), unreadable);
    {
        KerfmillAudioProcessor processor;
        processor.windowScaleFactor = 2.0f;
        EXPECT_FALSE (processor.updateAndSaveSettingFile());
    }
    EXPECT_EQ (bytesIn (settingsFile()), unreadable);
    for (int n = 1; n <= SettingsFile::maxUnreadableCopies; ++n)
        copy (n).deleteFile();
}

TEST_F (SettingsTest, ASaveThatCouldNotBeWrittenIsMadeAgainOnceItCan)
{
    // Links leading round in a circle stand in for a disk that is full for a while.
    const auto other = settingsFile().getSiblingFile ("circle");
    makeLink (other.getFullPathName().toStdString(), settingsFile());
    makeLink (settingsFile().getFullPathName().toStdString(), other);

    KerfmillAudioProcessor processor;
    processor.windowScaleFactor = 2.0f;
    EXPECT_FALSE (processor.updateAndSaveSettingFile());

    // Nothing else changes: the save that failed is not taken for a saved one.
    pumpFor (PluginSettingState::saveRetryIntervalMs / 2);
    ASSERT_TRUE (other.deleteFile());
    ASSERT_TRUE (settingsFile().deleteFile());
    EXPECT_TRUE (pumpUntil ([] { return settingsFile().existsAsFile(); }, 4 * PluginSettingState::saveRetryIntervalMs));
    EXPECT_EQ (valuesOf (settingsFile()).at ("window_scalefactor"), "2.0");
    EXPECT_TRUE (processor.updateAndSaveSettingFile());
}

namespace
{
    /** The type and permission bits of what `file` names itself (a link is not followed); 0 when
        nothing is there. */
    mode_t entryMode (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : 0;
    }
}

TEST_F (SettingsTest, ALinkToWhatNoSettingsFileCanBeIsKeptAsideAndWhatItLeadsToIsLeftAlone)
{
    const auto dotfiles = makeTempFolder ("dotfiles");
    const auto target = dotfiles.getChildFile ("Music");

    struct Case
    {
        const char* name;
        std::function<bool()> make; // false when this process may not make one
        mode_t type;
    };

    const Case cases[] = {
        { "a folder with a file in it",
          [=] { return target.createDirectory().wasOk() && target.getChildFile ("song.wav").replaceWithText ("mine"); }, S_IFDIR },
        { "a FIFO", [=] { return ::mkfifo (target.getFullPathName().toRawUTF8(), 0600) == 0; }, S_IFIFO },
        // A null device of its own: a link to the system's would see it renamed if this failed.
        { "a device", [=] { return ::mknod (target.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0; }, S_IFCHR },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        dotfiles.deleteRecursively();
        ASSERT_TRUE (dotfiles.createDirectory());
        if (! c.make())
        {
            std::cout << "not tried: this process cannot make " << c.name << "\n";
            continue;
        }
        makeLink (target.getFullPathName().toStdString(), settingsFile());
        const auto namesBefore = namesIn (dotfiles).joinIntoString (", ");

        {
            const kerfmill::test::HangWatchdog watchdog (juce::String ("a settings file that is a link to ") + c.name, 60000);
            KerfmillAudioProcessor processor;
            EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.0f);
            processor.windowScaleFactor = 2.0f;
            EXPECT_TRUE (processor.updateAndSaveSettingFile());
        }

        // What the link led to is where it was, as it was.
        EXPECT_EQ (entryMode (target) & S_IFMT, c.type);
        EXPECT_EQ (namesIn (dotfiles).joinIntoString (", "), namesBefore);
        if (c.type == S_IFDIR)
            EXPECT_EQ (target.getChildFile ("song.wav").loadFileAsString(), "mine");

        // The link is kept aside, still leading there; a regular file holds the settings.
        EXPECT_EQ (linkText (SettingsFile::getUnreadableCopy (settingsFile())), target.getFullPathName().toStdString());
        EXPECT_TRUE (S_ISREG (entryMode (settingsFile())));
        KerfmillAudioProcessor next;
        EXPECT_FLOAT_EQ (next.windowScaleFactor, 2.0f);
    }

    dotfiles.deleteRecursively();
}

TEST_F (SettingsTest, ASaveKeepsThePermissionsOfTheFileItReplaces)
{
    const auto dotfiles = makeTempFolder ("dotfiles");
    const auto kept = dotfiles.getChildFile ("kerfmill.ini");
    const auto text = settingsText (everyKindOfKey);

    struct Case
    {
        mode_t permissions;
        bool throughLink;
    };

    for (const auto& c : { Case { 0600, false }, Case { 0664, false }, Case { 0640, true }, Case { 0600, true } })
    {
        SCOPED_TRACE (testing::Message() << std::oct << c.permissions << (c.throughLink ? " through a link" : ""));
        TearDown();
        kept.deleteFile();
        const auto written = c.throughLink ? kept : settingsFile();
        ASSERT_TRUE (written.replaceWithData (text.data(), text.size()));
        ASSERT_EQ (::chmod (written.getFullPathName().toRawUTF8(), c.permissions), 0);
        if (c.throughLink)
            makeLink (kept.getFullPathName().toStdString(), settingsFile());

        {
            KerfmillAudioProcessor processor;
            processor.windowScaleFactor = 2.0f;
            EXPECT_TRUE (processor.updateAndSaveSettingFile());
        }

        EXPECT_EQ (valuesOf (written).at ("window_scalefactor"), "2.0");
        EXPECT_EQ (entryMode (written), S_IFREG | c.permissions);
        if (c.throughLink)
            EXPECT_EQ (linkText (settingsFile()), kept.getFullPathName().toStdString());
    }

    dotfiles.deleteRecursively();
}

TEST_F (SettingsTest, AFileItsUserMayNotWriteIsNotReplacedThroughTheFoldersPermission)
{
    const auto dotfiles = makeTempFolder ("dotfiles");
    const auto kept = dotfiles.getChildFile ("kerfmill.ini");
    const auto text = settingsText (everyKindOfKey);
    constexpr uid_t anotherUser = 65534; // nobody

    struct Case
    {
        const char* name;
        mode_t permissions;
        bool throughLink;
        bool anotherUsers;
    };

    const Case cases[] = {
        { "read-only", 0444, false, false },
        { "read-only, through a link", 0444, true, false },
        { "another user's, through a link", 0644, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TearDown();
        kept.deleteFile();
        const auto written = c.throughLink ? kept : settingsFile();
        ASSERT_TRUE (written.replaceWithData (text.data(), text.size()));
        ASSERT_EQ (::chmod (written.getFullPathName().toRawUTF8(), c.permissions), 0);
        if (c.anotherUsers && ::chown (written.getFullPathName().toRawUTF8(), anotherUser, (gid_t) -1) != 0)
        {
            std::cout << "not tried: this process cannot give a file to another user\n";
            continue;
        }
        if (c.throughLink)
            makeLink (kept.getFullPathName().toStdString(), settingsFile());

        struct stat before {};
        ASSERT_EQ (::stat (written.getFullPathName().toRawUTF8(), &before), 0);

        {
            KerfmillAudioProcessor processor;
            EXPECT_FLOAT_EQ (processor.windowScaleFactor, 1.5f);
            processor.windowScaleFactor = 2.0f;
            EXPECT_FALSE (processor.updateAndSaveSettingFile());
        }

        // The same file, as it was, with its owner and permissions; the link as it was.
        struct stat after {};
        ASSERT_EQ (::stat (written.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ (after.st_ino, before.st_ino);
        EXPECT_EQ (after.st_uid, before.st_uid);
        EXPECT_EQ (after.st_mode, before.st_mode);
        EXPECT_EQ (bytesIn (written), text);
        if (c.throughLink)
            EXPECT_EQ (linkText (settingsFile()), kept.getFullPathName().toStdString());
    }

    dotfiles.deleteRecursively();
}

TEST_F (SettingsTest, ALinkIntoAFolderThatIsNotThereMakesNoFolderAndTheSaveWaitsForIt)
{
    const auto dotfiles = makeTempFolder ("dotfiles");
    const auto missing = dotfiles.getChildFile ("not mounted");
    const auto target = missing.getChildFile ("settings/kerfmill.ini");
    makeLink (target.getFullPathName().toStdString(), settingsFile());

    KerfmillAudioProcessor processor;
    processor.windowScaleFactor = 2.0f;
    EXPECT_FALSE (processor.updateAndSaveSettingFile());
    EXPECT_FALSE (missing.exists());

    // Once the folder is there (a drive mounted), the save is made.
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    EXPECT_TRUE (pumpUntil ([&] { return target.existsAsFile(); }, 10 * PluginSettingState::saveRetryIntervalMs));
    EXPECT_EQ (valuesOf (target).at ("window_scalefactor"), "2.0");
    EXPECT_EQ (linkText (settingsFile()), target.getFullPathName().toStdString());

    settingsFile().deleteFile();
    dotfiles.deleteRecursively();
}

TEST_F (SettingsTest, InstancesSharingTheFileKeepEachOthersChangesAndOtherProgramsKeys)
{
    // What another program does between the two saves: the sibling product stores its preset
    // folder, and a tool adds a key of its own.
    const auto anotherProgramWrites = []
    {
        juce::StringPairArray values;
        for (const auto& [key, value] : valuesOf (settingsFile()))
            values.set (key, value);
        values.set ("presetLocation_brindle", "/home/u/Brindle elsewhere");
        values.set ("their_key", "theirs");
        const auto text = SettingsDocument::write (values, {});
        ASSERT_TRUE (text.has_value());
        ASSERT_TRUE (settingsFile().replaceWithData (text->getData(), text->getSize()));
    };

    for (const bool startsWithAFile : { true, false })
    {
        for (const bool resizingInstanceSavesFirst : { true, false })
        {
            SCOPED_TRACE (juce::String (startsWithAFile ? "with a file" : "without a file")
                          + (resizingInstanceSavesFirst ? ", the resizing instance first" : ", the other instance first"));
            TearDown();
            if (startsWithAFile)
            {
                const auto text = settingsText (everyKindOfKey);
                ASSERT_TRUE (settingsFile().replaceWithData (text.data(), text.size()));
            }
            const auto atTheStart = valuesOf (settingsFile());

            {
                KerfmillAudioProcessor resizing, other;

                // Menu -> Resize in one; the corner resizer and a new preset folder in the other.
                const std::function<void()> resize = [&] { resizing.windowScaleFactor = 1.25f; EXPECT_TRUE (resizing.updateAndSaveSettingFile()); };
                const std::function<void()> change = [&]
                {
                    other.useCornerResizer = ! other.useCornerResizer;
                    other.presetLocation = "/home/u/Chosen";
                    EXPECT_TRUE (other.updateAndSaveSettingFile());
                };

                (resizingInstanceSavesFirst ? resize : change)();
                anotherProgramWrites();
                (resizingInstanceSavesFirst ? change : resize)();
            } // both save again on closing, with nothing changed

            auto expected = atTheStart;
            expected["window_scalefactor"] = "1.25";
            expected["resize_rightcorner"] = "0"; // on in the file and by default
            expected["presetLocation"] = "/home/u/Chosen";
            expected["presetLocation_brindle"] = "/home/u/Brindle elsewhere";
            expected["their_key"] = "theirs";
            const auto after = valuesOf (settingsFile());
            for (const auto& [key, value] : expected)
                EXPECT_EQ (after.count (key) == 1 ? after.at (key) : "(missing)", value) << key;
            for (const auto* key : { "window_width", "window_height", "openglonoff", "lastSamplePath", "presetLocation_lathwork" })
                EXPECT_EQ (after.count (key), 1u) << key;
        }
    }
}

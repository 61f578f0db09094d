#include <gtest/gtest.h>
#include "core/Utf8Text.h"
#include "platform/WorkerThreadHook.h"
#include "support/ChooserTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/ZvFileBrowser.h"
#include "views/ZvFolderContents.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <atomic>
#include <unistd.h>

using namespace kerfmill::test;

namespace
{
    void symlinkTo (const std::string& target, const juce::File& link)
    {
        ASSERT_EQ (::symlink (target.c_str(), link.getFullPathName().toRawUTF8()), 0);
    }

    class FolderContentsTest : public ::testing::Test
    {
    protected:
        void SetUp() override { thread.startThread (juce::Thread::Priority::low); }
        void TearDown() override { thread.stopThread (1000); }

        /** Reads `folder` and waits for the complete listing. */
        juce::StringArray list (ZvFolderContents& contents, const juce::File& folder)
        {
            contents.setDirectory (folder);
            EXPECT_TRUE (pumpUntil ([&] { return ! contents.isStillLoading(); }, 20000));

            juce::StringArray names;
            for (int i = 0; i < contents.getNumEntries(); ++i)
                names.add (contents.getEntry (i).name + (contents.getEntry (i).isDirectory ? "/" : ""));
            return names;
        }

        juce::WildcardFileFilter filter { "*.wav; *.aiff; *.aif; *.mp3; *.flac; *.ogg", "*", "Audio file" };
        juce::TimeSliceThread thread { ZvFileBrowser::folderThreadName };
    };

    // The slices of folder reading that one thread runs, counted through the worker threads' hook.
    std::atomic<const juce::Thread*> countedThread { nullptr };
    std::atomic<int> slicesCounted { 0 };

    void countSlice (WorkerThreadHook::Point point)
    {
        if (point == WorkerThreadHook::Point::slice && juce::Thread::getCurrentThread() == countedThread.load())
            ++slicesCounted;
    }
}

TEST (FolderReader, Utf8CheckAcceptsWellFormedNamesOnly)
{
    const struct { const char* text; bool valid; } cases[] = {
        { "plain.wav", true },
        { "caf\xc3\xa9.wav", true },           // é
        { "\xe2\x82\xac", true },              // €
        { "\xf0\x9f\x8e\xb5.wav", true },      // a four-byte character
        { "\x80 loop.wav", false },            // a lone continuation byte (€ in Windows-1252)
        { "caf\xe9.wav", false },              // Latin-1
        { "\xc0\x80.wav", false },             // overlong zero
        { "\xc1\x81", false },                 // overlong 'A'
        { "\xe0\x80\xaf", false },             // overlong '/'
        { "\xed\xa0\x80", false },             // a surrogate
        { "\xf4\x90\x80\x80", false },         // above U+10FFFF
        { "\xf8\x88\x80\x80\x80", false },     // five-byte form
        { "end\xc3", false },                  // cut short by the end of the name
    };

    for (const auto& c : cases)
        EXPECT_EQ (Utf8Text::isValid (c.text), c.valid) << juce::String::toHexString (c.text, (int) strlen (c.text));
}

TEST_F (FolderContentsTest, ListsFoldersAndFilteredRegularFilesOnly)
{
    const auto folder = makeTempFolder ("odd-entries");
    folder.getChildFile ("ok.wav").create();
    folder.getChildFile ("readme.txt").create();
    folder.getChildFile (".hidden.wav").create();
    createRawFile (folder, "\x80 loop.wav");
    createRawFile (folder, std::string ("\xc0\x80") + std::string (200, 'x') + ".wav");
    createRawFile (folder, "caf\xe9.wav");
    symlinkTo ("b.wav", folder.getChildFile ("a.wav")); // a loop of links
    symlinkTo ("a.wav", folder.getChildFile ("b.wav"));
    symlinkTo ("gone.flac", folder.getChildFile ("dangling.flac"));
    symlinkTo (".", folder.getChildFile ("self"));     // a folder that contains itself
    symlinkTo ("ok.wav", folder.getChildFile ("alias.wav"));
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (::mkdir ((folder.getFullPathName() + "/~").toRawUTF8(), 0755), 0); // getChildFile ("~") is the home folder

    ZvFolderContents contents (filter, thread);
    EXPECT_EQ (list (contents, folder).joinIntoString (" | "), "~/ | alias.wav | ok.wav | self/");

    // A name that looks like a path of its own still names the entry inside the folder.
    EXPECT_EQ (contents.getEntry (0).file.getFullPathName(), folder.getFullPathName() + "/~");

    // The folder that contains itself can be opened again and again: each level is one listing.
    EXPECT_EQ (list (contents, folder.getChildFile ("self").getChildFile ("self")).joinIntoString (" | "),
               "~/ | alias.wav | ok.wav | self/");
}

TEST_F (FolderContentsTest, FolderThatCannotBeReadGivesAFinishedEmptyListing)
{
    const auto folder = makeTempFolder ("unreadable");
    folder.getChildFile ("a.wav").create();
    const auto locked = folder.getChildFile ("locked");
    locked.createDirectory();
    locked.getChildFile ("b.wav").create();
    ::chmod (locked.getFullPathName().toRawUTF8(), 0);

    ZvFolderContents contents (filter, thread);

    EXPECT_TRUE (list (contents, folder.getChildFile ("missing")).isEmpty());
    EXPECT_TRUE (list (contents, folder.getChildFile ("a.wav")).isEmpty());
    if (::geteuid() != 0) // permissions do not stop the superuser
        EXPECT_TRUE (list (contents, locked).isEmpty());

    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
}

TEST_F (FolderContentsTest, LargeFolderArrivesCompleteInNaturalOrder)
{
    constexpr int numFiles = 10000;
    const auto folder = makeTempFolder ("large");
    for (int i = numFiles; i >= 1; --i)
        folder.getChildFile ("f" + juce::String (i) + ".wav").create();

    ZvFolderContents contents (filter, thread);
    const auto names = list (contents, folder);

    ASSERT_EQ (names.size(), numFiles);
    for (int i = 0; i < numFiles; ++i)
        ASSERT_EQ (names[i], "f" + juce::String (i + 1) + ".wav");
}

TEST_F (FolderContentsTest, NewFolderReplacesAListingStillBeingRead)
{
    const auto large = makeTempFolder ("replaced");
    for (int i = 0; i < 3000; ++i)
        large.getChildFile ("f" + juce::String (i) + ".wav").create();
    const auto small = makeTempFolder ("replacing");
    small.getChildFile ("only.wav").create();

    ZvFolderContents contents (filter, thread);
    contents.setDirectory (large);
    EXPECT_EQ (list (contents, small).joinIntoString (" | "), "only.wav");

    pumpFor (100); // nothing of the first folder arrives late
    EXPECT_EQ (contents.getNumEntries(), 1);
    EXPECT_EQ (contents.getDirectory(), small);
}

// A slice reads a bounded number of names, those the listing leaves out included: however many
// hidden names a folder holds, a slice ends soon, and so does the wait of whoever closes the list
// or stops its thread.
TEST_F (FolderContentsTest, NamesLeftOutCountTowardsTheBoundOfASlice)
{
    constexpr int numHidden = 4000;
    const auto folder = makeTempFolder ("hidden names");
    for (int i = 0; i < numHidden; ++i)
        folder.getChildFile (".h" + juce::String (i) + ".wav").create();
    folder.getChildFile ("ok.wav").create();

    countedThread.store (&thread);
    slicesCounted.store (0);
    WorkerThreadHook::install (&countSlice);

    ZvFolderContents contents (filter, thread);
    EXPECT_EQ (list (contents, folder).joinIntoString (" | "), "ok.wav");

    WorkerThreadHook::install (nullptr);
    EXPECT_GE (slicesCounted.load(), numHidden / ZvFolderContents::maxNamesPerSlice);
}

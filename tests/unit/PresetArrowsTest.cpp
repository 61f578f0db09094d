// The preset arrows: stepping, what they skip, and the bounds of one press.
#include "PresetListsTestRig.h"

using namespace kerfmill::test;
using namespace kerfmill::test::presets;

TEST (PresetLists, ArrowsStepAndWrap)
{
    const auto p = makePresetFolder();
    const auto path = [&] (const char* name) { return p.getChildFile (name).getFullPathName(); };

    struct Case
    {
        const char* name;
        juce::String current;
        bool next;
        int rememberedIndex; // currentPresetIndex before the press
        int expected;
    };

    const Case cases[] = {
        { "next of A", path ("A.zip"), true, -1, 5 },
        { "previous of A", path ("A.zip"), false, -1, 3 },
        { "next of the last wraps", path ("b.zip"), true, -1, 1 },
        { "previous of the first wraps", path ("Kit/.hid.zip"), false, -1, 5 },
        { "first press, not listed: next", path ("gone.zip"), true, -1, 1 },
        { "first press, not listed: previous", path ("gone.zip"), false, -1, 5 },
        { "letter case differs: steps from the remembered place", path ("Kit/TWO.zip"), true, 3, 5 },
        { "list shrank below the remembered place: next", path ("gone.zip"), true, 9, 1 },
        { "list shrank below the remembered place: previous", path ("gone.zip"), false, 9, 9 },
    };

    for (const auto& c : cases)
    {
        RecordingHandler handler;
        handler.setCurrentPresetIndex (c.rememberedIndex);
        auto current = c.current;
        auto folder = p.getFullPathName();
        EXPECT_EQ (handler.presetSelectArrow (c.next, current, folder), c.expected) << c.name;
        EXPECT_EQ (handler.getCurrentPresetIndex(), c.expected - 1) << c.name;
    }

    // One preset only: both directions give it.
    const auto single = makeTempFolder ("single");
    touch (single.getChildFile ("only.zip"));
    for (const bool next : { true, false })
    {
        RecordingHandler handler;
        auto current = single.getChildFile ("only.zip").getFullPathName();
        auto folder = single.getFullPathName();
        EXPECT_EQ (handler.presetSelectArrow (next, current, folder), 1);
    }

    // No current preset: nothing to step from, and the list stays as it was.
    RecordingHandler handler;
    handler.presetPaths.add ("kept");
    juce::String none;
    auto folder = p.getFullPathName();
    EXPECT_EQ (handler.presetSelectArrow (true, none, folder), 0);
    EXPECT_EQ (handler.presetPaths, juce::StringArray ("kept"));
}

TEST (PresetLists, ArrowsStepOverPresetsThatDoNotLoadAndStopAfterOneRound)
{
    // Ids: 1 .hid, 2 two, 3 one, 4 A, 5 b.
    const auto p = makePresetFolder();
    const auto path = [&] (const char* name) { return p.getChildFile (name).getFullPathName(); };

    struct Case
    {
        const char* name;
        juce::String current;
        bool next;
        int rememberedIndex;
        juce::Array<int> broken;
        juce::Array<int> tried;
        int loaded; // 0: none
        int indexAfter;
    };

    const Case cases[] = {
        { "next over a broken one, wrapping", path ("A.zip"), true, -1, { 5 }, { 5, 1 }, 1, 0 },
        { "previous over broken ones, wrapping", path ("Kit/.hid.zip"), false, -1, { 5, 4 }, { 5, 4, 3 }, 3, 2 },
        { "the next one loads: one try", path ("A.zip"), true, -1, {}, { 5 }, 5, 4 },
        { "all others broken: the current one is not loaded again", path ("A.zip"), true, -1, { 1, 2, 3, 5 },
          { 5, 1, 2, 3 }, 0, 3 },
        { "not listed, all broken: one round", path ("gone.zip"), false, -1, { 1, 2, 3, 4, 5 },
          { 5, 4, 3, 2, 1 }, 0, -1 },
        { "remembered past a shrunken list: previous starts at the last", path ("gone.zip"), false, 9, { 5 },
          { 5, 4 }, 4, 3 },
    };

    for (const auto& c : cases)
    {
        RecordingHandler handler;
        handler.setCurrentPresetIndex (c.rememberedIndex);
        auto current = c.current;
        auto folder = p.getFullPathName();
        juce::Array<int> tried;

        const auto loaded = handler.stepToLoadablePreset (c.next, current, folder, [&] (int id)
                                                          {
                                                              tried.add (id);
                                                              return ! c.broken.contains (id);
                                                          });

        EXPECT_EQ (loaded, c.loaded) << c.name;
        EXPECT_EQ (tried, c.tried) << c.name;
        EXPECT_EQ (handler.getCurrentPresetIndex(), c.indexAfter) << c.name;
    }

    // The only preset is the current one: neither arrow loads it again over the user's edits.
    const auto single = makeTempFolder ("single");
    auto current = touch (single.getChildFile ("only.zip")).getFullPathName();
    for (const bool next : { true, false })
    {
        RecordingHandler handler;
        auto folder = single.getFullPathName();
        juce::Array<int> tried;
        const auto record = [&] (int id)
        {
            tried.add (id);
            return true;
        };
        EXPECT_EQ (handler.stepToLoadablePreset (next, current, folder, record), 0);
        EXPECT_TRUE (tried.isEmpty());
        EXPECT_EQ (handler.getCurrentPresetIndex(), 0);
    }
}

// The menu loads any listed file that reads as a preset; the arrows judge each file by its end
// and the first bytes of its entry first, so that a folder of other archives costs a press
// little. Both go by the one ZIP reader and the one reader of state text: the arrows step to
// exactly the files the menu loads, whatever the archive's entries are called or hold besides,
// and hand to the loader only the files whose directory may hold a preset and whose entry may
// begin one.
TEST (PresetLists, ArrowsLoadExactlyWhatTheMenuLoads)
{
    // Ids in name order: a, the "b" archives, c.
    const auto folder = makeTempFolder ("downloads");
    const auto a = touch (folder.getChildFile ("a.zip"));
    touch (folder.getChildFile ("c.zip"));

    const auto state = bytesOf ("<KERFMILLFREE presetName=\"p\"/>");
    auto trailingByte = presetArchive();
    trailingByte.append ("x", 1);
    ZipCrafter damaged;
    auto entry = damaged.addEntry ("p.zvpreset", state, ZipCrafter::deflated, true);
    entry.crc ^= 1;
    damaged.finish ({ entry });
    // An entry of 16 MiB of zeros deflates to a few kilobytes: inflating one is what froze the
    // window. One byte more than a preset may hold, and its directory gives it away.
    juce::MemoryBlock zeros (ZvPresetArchive::maxEntryBytes + 1, true);

    writeQuickly (folder.getChildFile ("b1 named a.xml.zip"), zipOf ({ { "a.xml", state } }));
    writeQuickly (folder.getChildFile ("b2 zipped in the Finder.zip"), zippedInTheFinder ("b.zvpreset", state));
    writeQuickly (folder.getChildFile ("b3 one byte after.zip"), trailingByte);
    writeQuickly (folder.getChildFile ("b4 reads two ways.zip"), archiveReadingTwoWays (state));
    writeQuickly (folder.getChildFile ("b5 bad CRC.zip"), damaged.getArchive());
    writeQuickly (folder.getChildFile ("b6 video.zip"), zipOf ({ { "video.bin", zeros } }));
    writeQuickly (folder.getChildFile ("b7 notes.zip"), bytesOf ("not an archive"));
    writeQuickly (folder.getChildFile ("b8 empty.zip"), zipOf ({}));
    writeQuickly (folder.getChildFile ("b9 photos.zip"), zipOf ({ { "1.jpg", bytesOf ("x") }, { "2.jpg", bytesOf ("y") } }));

    // Entries whose first bytes tell, or cannot yet tell, whether they begin a preset's text.
    const auto stored = [] (const std::string& text)
    {
        ZipCrafter zip;
        zip.finish ({ zip.addEntry ("p.zvpreset", bytesOf (text), ZipCrafter::stored) });
        return zip.getArchive();
    };
    auto headerDisagrees = presetArchive();
    static_cast<char*> (headerDisagrees.getData())[lastDirectoryRecord (headerDisagrees) + directoryCrcField] ^= 1;

    writeQuickly (folder.getChildFile ("b10 lower-case tag.zip"), stored ("<kerfmillfree presetName=\"p\"/>"));
    writeQuickly (folder.getChildFile ("b11 long declaration.zip"),
                  stored ("<?xml version=\"1.0\"" + std::string (1000, ' ') + "?><KERFMILLFREE presetName=\"p\"/>"));
    writeQuickly (folder.getChildFile ("b12 byte-order mark.zip"),
                  stored ("\xef\xbb\xbf<KERFMILLFREE presetName=\"p\"/>"));
    writeQuickly (folder.getChildFile ("b13 tag beginning like the state tag.zip"),
                  stored ("<KERFMILLFREEX presetName=\"p\"/>"));
    writeQuickly (folder.getChildFile ("b14 state cut short.zip"), stored ("<KERFMILLFREE presetName=\"p\">"));
    writeQuickly (folder.getChildFile ("b15 notes.zip"), stored ("kick drum, 120 bpm"));
    writeQuickly (folder.getChildFile ("b16 local header disagrees.zip"), headerDisagrees);

    RecordingHandler handler;
    const auto readsAsPreset = [] (const juce::String& path)
    {
        return ZvPresetArchive::read (juce::File (path), "KERFMILLFREE").status == ZvPresetArchive::Status::ok;
    };

    // Press after press from a, round the folder and back to a.
    std::set<juce::String> tried, loaded;
    auto current = a;
    for (int presses = 0; presses < 20; ++presses)
    {
        const auto result = press (handler, folder, current, true, [&] (int id)
                                   {
                                       tried.insert (juce::File (handler.presetPaths[id - 1]).getFileName());
                                       return readsAsPreset (handler.presetPaths[id - 1]);
                                   });
        ASSERT_GT (result.loaded, 0);
        current = juce::File (handler.presetPaths[result.loaded - 1]);
        loaded.insert (current.getFileName());
        if (current == a)
            break;
    }

    std::set<juce::String> menuLoads, judgedPresets;
    for (const auto& path : handler.presetPaths)
    {
        const juce::File file (path);
        if (readsAsPreset (path))
            menuLoads.insert (file.getFileName());
        if (const auto directory = ZvPresetArchive::inspect (file);
            directory.status == ZvPresetArchive::Status::ok
            && ZvPresetArchive::look (file, directory, "KERFMILLFREE") == ZvPresetArchive::Status::ok)
            judgedPresets.insert (file.getFileName());
    }

    const auto names = [] (const std::set<juce::String>& set)
    {
        juce::StringArray list;
        for (const auto& name : set)
            list.add (name);
        return list.joinIntoString (", ");
    };

    EXPECT_EQ (names (loaded), "a.zip, b1 named a.xml.zip, b10 lower-case tag.zip, b11 long declaration.zip, "
                               "b12 byte-order mark.zip, b2 zipped in the Finder.zip, b3 one byte after.zip, c.zip");
    EXPECT_EQ (names (loaded), names (menuLoads));
    EXPECT_EQ (names (tried), names (judgedPresets));
    // Of the files the directory lets through, only those the first bytes cannot tell from a
    // preset are loaded whole.
    EXPECT_EQ (names (tried), "a.zip, b1 named a.xml.zip, b10 lower-case tag.zip, b11 long declaration.zip, "
                              "b12 byte-order mark.zip, b2 zipped in the Finder.zip, b3 one byte after.zip, "
                              "b5 bad CRC.zip, c.zip");
}

// A ZIP file of another kind whose first entry fits a preset's size is told from a preset by the
// first bytes of that entry, stored or deflated: the arrows step over a folder of large ones
// without loading any of them whole, where each would have taken a press's whole load budget.
TEST (PresetLists, ArrowsStepOverLargeArchivesOfOtherKindsWithoutLoadingThem)
{
    // Ids: 1 a, 2 .. 5 the "b" archives, 6 c.
    const auto folder = makeTempFolder ("large");
    const auto a = touch (folder.getChildFile ("a.zip"));
    const auto c = touch (folder.getChildFile ("c.zip"));

    const auto repeated = [] (const std::string& start, const std::string& pattern, size_t numBytes)
    {
        juce::MemoryOutputStream out;
        out.write (start.data(), start.size());
        while (out.getDataSize() + pattern.size() <= numBytes)
            out.write (pattern.data(), pattern.size());
        return out.getMemoryBlock();
    };
    const auto archiveOf = [] (const char* name, const juce::MemoryBlock& content, juce::uint16 method)
    {
        ZipCrafter zip;
        zip.finish ({ zip.addEntry (name, content, method) });
        return zip.getArchive();
    };

    const auto largest = ZvPresetArchive::maxEntryBytes;
    writeQuickly (folder.getChildFile ("b1 video.zip"),
                  archiveOf ("video.mp4", repeated (std::string ("\0\0\0\x18" "ftypmp42", 12), "\x11\x22", largest),
                             ZipCrafter::stored));
    writeQuickly (folder.getChildFile ("b2 log.zip"),
                  archiveOf ("log.txt", repeated ({}, "12:00:01 frame dropped\n", largest), ZipCrafter::deflated));
    writeQuickly (folder.getChildFile ("b3 page.zip"),
                  archiveOf ("index.html", repeated ("<html><body>", "<p>text</p>", largest / 16),
                             ZipCrafter::deflated));
    writeQuickly (folder.getChildFile ("b4 archive in an archive.zip"),
                  archiveOf ("inner.zip", presetArchive(), ZipCrafter::stored));

    // Their directories let them through: only their first bytes tell.
    for (const auto& other : folder.findChildFiles (juce::File::findFiles, false, "b*.zip"))
        ASSERT_EQ (ZvPresetArchive::inspect (other).status, ZvPresetArchive::Status::ok) << other.getFileName();

    RecordingHandler handler;
    const auto loads = [&] (int id)
    {
        return ZvPresetArchive::read (juce::File (handler.presetPaths[id - 1]), "KERFMILLFREE").status
            == ZvPresetArchive::Status::ok;
    };

    const auto forward = press (handler, folder, a, true, loads);
    EXPECT_EQ (forward.tried, juce::Array<int> ({ 6 }));
    EXPECT_EQ (forward.loaded, 6);

    const auto back = press (handler, folder, c, false, loads);
    EXPECT_EQ (back.tried, juce::Array<int> ({ 1 }));
    EXPECT_EQ (back.loaded, 1);
}

TEST (PresetLists, ArrowsDoNotTryAFailedFileAgainUntilItChanges)
{
    // Ids: 1 a, 2 b (reads as a preset by its directory and the start of its entry, but its
    // state, longer than the look reads, is cut short), 3 c.
    const auto folder = makeTempFolder ("failing");
    const auto a = touch (folder.getChildFile ("a.zip"));
    const auto b = folder.getChildFile ("b.zip");
    writeQuickly (b, zipOf ({ { "b.zvpreset", bytesOf ("<KERFMILLFREE presetName=\"" + std::string (300, 'b') + "\">") } }));
    touch (folder.getChildFile ("c.zip"));
    settle ({ folder });

    RecordingHandler handler;
    const auto loads = [&] (int id)
    {
        return ZvPresetArchive::read (juce::File (handler.presetPaths[id - 1]), "KERFMILLFREE").status
            == ZvPresetArchive::Status::ok;
    };

    EXPECT_EQ (press (handler, folder, a, true, loads).tried, juce::Array<int> ({ 2, 3 }));
    EXPECT_EQ (press (handler, folder, a, true, loads).tried, juce::Array<int> ({ 3 })) << "while the listing is kept";

    // The folder changes elsewhere: it is listed again, and b, unchanged, is still known.
    touch (folder.getChildFile ("d.zip"));
    EXPECT_EQ (press (handler, folder, a, true, loads).tried, juce::Array<int> ({ 3 })) << "after listing again";

    // b is mended: it is tried, and loads.
    b.replaceWithData (presetArchive().getData(), presetArchive().getSize());
    const auto mended = press (handler, folder, a, true, loads);
    EXPECT_EQ (mended.tried, juce::Array<int> ({ 2 }));
    EXPECT_EQ (mended.loaded, 2);
}

TEST (PresetLists, ArrowListingIsKeptOnlyWhileNoFolderItReadHasChanged)
{
    const auto root = makeTempFolder ("kept");
    const auto kit = root.getChildFile ("Kit");
    const auto a = touch (root.getChildFile ("a.zip"));
    touch (kit.getChildFile ("k.zip"));
    const auto elsewhere = makeTempFolder ("elsewhere");
    touch (elsewhere.getChildFile ("x.zip"));

    const auto arrowsList = [&] (RecordingHandler& handler)
    {
        auto current = a.getFullPathName();
        auto folderText = root.getFullPathName();
        handler.presetSelectArrow (true, current, folderText);
        return handler.presetPaths;
    };

    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool unchanged;
    };

    const Case cases[] = {
        { "nothing changed", [] {}, true },
        { "a preset added to the root", [&] { touch (root.getChildFile ("b.zip")); }, false },
        { "a preset added to a sub-folder", [&] { touch (kit.getChildFile ("l.zip")); }, false },
        { "a preset removed from a sub-folder", [&] { kit.getChildFile ("l.zip").deleteFile(); }, false },
        { "a sub-folder added", [&] { touch (root.getChildFile ("New/n.zip")); }, false },
        { "a sub-folder renamed", [&] { root.getChildFile ("New").moveFileTo (root.getChildFile ("Newer")); }, false },
        { "the root replaced by another folder",
          [&] {
              root.moveFileTo (root.getSiblingFile ("kept-before"));
              elsewhere.moveFileTo (root);
          },
          false },
    };

    RecordingHandler kept;
    for (const auto& c : cases)
    {
        juce::Array<juce::File> folders { root, elsewhere };
        folders.addArray (root.findChildFiles (juce::File::findDirectories, true));
        settle (folders);

        const ZvPresetFolderScan scan (root, "*.zip");
        EXPECT_TRUE (scan.isUnchanged()) << c.name;
        arrowsList (kept);

        c.change();
        EXPECT_EQ (scan.isUnchanged(), c.unchanged) << c.name;

        RecordingHandler fresh;
        EXPECT_EQ (arrowsList (kept), arrowsList (fresh)) << c.name;
    }

    // A folder changed moments ago might change again within the same tick of the file
    // system's clock without its time showing it: its listing is read again at every press.
    touch (root.getChildFile ("fresh.zip"));
    EXPECT_FALSE (ZvPresetFolderScan (root, "*.zip").isUnchanged());
}

TEST (PresetLists, OneArrowPressStaysWithinItsBounds)
{
    // Ids: 1 a, then the foreign archives, then c last.
    const auto folder = makeTempFolder ("bounded");
    const auto a = touch (folder.getChildFile ("a.zip"));
    touch (folder.getChildFile ("c.zip"));
    // Archives of other kinds, as a downloads folder holds them: each one's directory lets it
    // through, the first bytes of its entry refuse it. Judging both counts once.
    const auto tiny = zipOf ({ { "readme.txt", bytesOf ("hello") } });
    constexpr int numForeign = ZvMainMenuHandler::maxInspectionsPerPress + 1;
    for (int i = 0; i < numForeign; ++i)
        writeQuickly (folder.getChildFile ("b" + juce::String (i).paddedLeft ('0', 5) + ".zip"), tiny);

    // More foreign archives than one press judges: that press loads nothing and keeps its place;
    // the next one goes on from what the first found, the refusals remembered.
    RecordingHandler handler;
    const auto always = [] (int) { return true; };
    const auto first = press (handler, folder, a, true, always);
    EXPECT_EQ (first.loaded, 0);
    EXPECT_TRUE (first.tried.isEmpty());
    EXPECT_EQ (handler.getCurrentPresetIndex(), 0);
    EXPECT_EQ (press (handler, folder, a, true, always).tried, juce::Array<int> ({ numForeign + 2 }));

    // Entries whose directories declare the largest size a preset may have, which none of them
    // holds, and whose first bytes begin a preset's text: one press starts as many loads as its
    // byte budget allows, the first always.
    static_assert (2 * ZvPresetArchive::maxEntryBytes < ZvMainMenuHandler::maxLoadBytesPerPress
                   && 3 * ZvPresetArchive::maxEntryBytes > ZvMainMenuHandler::maxLoadBytesPerPress);
    const auto heavy = makeTempFolder ("heavy");
    const auto h = touch (heavy.getChildFile ("a.zip"));
    for (const auto* name : { "d1.zip", "d2.zip", "d3.zip" })
        writeQuickly (heavy.getChildFile (name),
                      presetDeclaringEntryBytes ((juce::uint32) ZvPresetArchive::maxEntryBytes));
    touch (heavy.getChildFile ("e.zip"));

    RecordingHandler heavyHandler;
    const auto onlyE = [] (int id) { return id == 5; };
    EXPECT_EQ (press (heavyHandler, heavy, h, true, onlyE).tried, juce::Array<int> ({ 2, 3 }));
    const auto second = press (heavyHandler, heavy, h, true, onlyE);
    EXPECT_EQ (second.tried, juce::Array<int> ({ 4, 5 }));
    EXPECT_EQ (second.loaded, 5);
}

#include <gtest/gtest.h>
#include "core/ZvMainMenuHandler.h"
#include "core/ZvPresetFolderScan.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kerfmill::test;

namespace
{
    /** A handler that records what reaches its hook. */
    struct RecordingHandler : public ZvMainMenuHandler
    {
        RecordingHandler() : ZvMainMenuHandler ("*.zip", juce::URL(), juce::URL(), juce::URL()) {}
        void menuItemSelected (int itemId) override { selected.add (itemId); }
        juce::Array<int> selected;
    };

    /** One line per item: sub-menus as "[name]" followed by their items indented. */
    void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
            {
                lines.add (indent + "[" + item.text + "]");
                describe (*item.subMenu, lines, indent + "  ");
            }
            else
            {
                lines.add (indent + item.text + " #" + juce::String (item.itemID) + (item.isTicked ? " ticked" : "")
                           + (item.isEnabled ? "" : " disabled"));
            }
        }
    }

    juce::File touch (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        return file;
    }

    /** The folder example: P holds b.zip, A.zip, .h.zip and x.txt; Kit holds two.zip and
        .hid.zip; Kit/Deep holds one.zip. */
    juce::File makePresetFolder()
    {
        const auto p = makeTempFolder ("P");
        for (const auto* name : { "b.zip", "A.zip", ".h.zip", "x.txt", "Kit/two.zip", "Kit/.hid.zip", "Kit/Deep/one.zip" })
            touch (p.getChildFile (name));
        return p;
    }

    /** One click on the preset name: the listing and the menu's window. The menu is closed
        again before this returns; the time is the click's alone. */
    double openPresetMenuMs (RecordingHandler& handler, const juce::File& folder, const juce::String& currentPath = {})
    {
        juce::TextButton button ("preset");
        button.setBounds (0, 0, 100, 20);
        auto folderText = folder.getFullPathName();
        auto current = currentPath;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        handler.openMyPresetMenu ({ 0, 0, 1176, 530 }, &button, folderText, current);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor (50);
        return elapsed;
    }

    /** Loose enough for a loaded machine and a sanitizer build; the listings that froze the
        window took minutes. */
    constexpr double presetMenuClickLimitMs = 1000.0;

    /** An empty file, made without the framework's temporary-file dance (tests that need tens
        of thousands of entries) and with a name of any bytes. */
    void touchQuickly (const std::string& path)
    {
        const auto fd = ::open (path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE (fd, 0) << path;
        ::close (fd);
    }

    juce::StringArray list (RecordingHandler& handler, const juce::File& folder, const juce::String& currentPath = {})
    {
        juce::PopupMenu menu;
        auto folderText = folder.getFullPathName();
        auto current = currentPath;
        handler.presetPaths.clear();
        handler.addFilesToMenu (&menu, folderText, current);
        EXPECT_EQ (folderText, folder.getFullPathName() + "/");

        juce::StringArray lines;
        describe (menu, lines);
        return lines;
    }
}

TEST (PresetLists, SubFoldersFirstThenTopLevelWithIdsInMenuOrder)
{
    RecordingHandler handler;
    const auto p = makePresetFolder();

    EXPECT_EQ (list (handler, p).joinIntoString ("\n"),
               "[Kit]\n  .hid #1\n  two #2\n[Deep]\n  one #3\nA #4\nb #5");

    EXPECT_EQ (handler.presetPaths,
               juce::StringArray (p.getChildFile ("Kit/.hid.zip").getFullPathName(), p.getChildFile ("Kit/two.zip").getFullPathName(),
                                  p.getChildFile ("Kit/Deep/one.zip").getFullPathName(), p.getChildFile ("A.zip").getFullPathName(),
                                  p.getChildFile ("b.zip").getFullPathName()));

    // The tick ignores letter case; names keep their inner dots and any case of the extension.
    touch (p.getChildFile ("my.kick.zip"));
    touch (p.getChildFile ("LOUD.ZIP"));
    touch (p.getChildFile ("Other/Kit/three.zip"));
    EXPECT_EQ (list (handler, p, p.getChildFile ("Kit/TWO.zip").getFullPathName()).joinIntoString ("\n"),
               "[Kit]\n  .hid #1\n  two #2 ticked\n[Deep]\n  one #3\n[Other]\n[Kit]\n  three #4\nA #5\nb #6\nLOUD #7\nmy.kick #8");
}

TEST (PresetLists, FoldersThatAreNoFoldersListNothing)
{
    RecordingHandler handler;
    const auto file = touch (makeTempFolder ("plain").getChildFile ("file.zip"));

    for (const auto& folderText : { file.getParentDirectory().getChildFile ("missing").getFullPathName(),
                                    file.getFullPathName(), juce::String ("relative/P"), juce::String() })
    {
        juce::PopupMenu menu;
        auto folder = folderText;
        juce::String current = file.getFullPathName();
        handler.presetPaths.clear();
        handler.addFilesToMenu (&menu, folder, current);
        EXPECT_EQ (menu.getNumItems(), 0) << folderText;
        EXPECT_TRUE (handler.presetPaths.isEmpty());
        EXPECT_EQ (handler.presetSelectArrow (true, current, folder), 0) << folderText;
    }
}

TEST (PresetLists, LinksAreFollowedButNeverRoundACycleAndOnlyRegularFilesWithReadableNamesList)
{
    RecordingHandler handler;
    const auto p = makePresetFolder();
    const auto shared = makeTempFolder ("Shared");
    touch (shared.getChildFile ("loop.zip"));

    // Links back to the folder, to its parent and to itself (absolute and relative), and one to
    // a folder outside.
    ASSERT_TRUE (p.createSymbolicLink (p.getChildFile ("Kit/back"), true));
    ASSERT_EQ (symlink ("..", p.getChildFile ("Kit/Deep/up").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (".", p.getChildFile ("Kit/self").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (shared.createSymbolicLink (p.getChildFile ("Linked"), true));

    // A link to a preset lists like the preset; a dangling link and a FIFO list nothing.
    ASSERT_TRUE (p.getChildFile ("A.zip").createSymbolicLink (p.getChildFile ("alias.zip"), true));
    ASSERT_EQ (symlink ("nowhere.zip", p.getChildFile ("dangling.zip").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (mkfifo (p.getChildFile ("pipe.zip").getFullPathName().toRawUTF8(), 0600), 0);

    // Names that are not UTF-8 cannot be shown (and the framework's conversion of them writes
    // past its string): a preset and a folder of presets are left out.
    const auto raw = p.getFullPathName().toStdString();
    touchQuickly (raw + "/bad\x80.zip");
    ASSERT_EQ (mkdir ((raw + "/\xc0\x80").c_str(), 0700), 0);
    touchQuickly (raw + "/\xc0\x80/away.zip");

    EXPECT_EQ (list (handler, p).joinIntoString ("\n"),
               "[Kit]\n  .hid #1\n  two #2\n[Deep]\n  one #3\n[Linked]\n  loop #4\nA #5\nalias #6\nb #7");
}

TEST (PresetLists, FolderReachedByManyLinksIsListedOnceQuickly)
{
    // A diamond: folder k holds its preset and two links, a and b, to folder k + 1. Not a cycle,
    // yet 2^19 paths lead to the last folder.
    constexpr int numLevels = 20;
    const auto diamond = makeTempFolder ("diamond");
    const auto level = [&] (int k) { return diamond.getChildFile ("D" + juce::String (k)); };

    for (int k = 1; k <= numLevels; ++k)
    {
        touch (level (k).getChildFile (juce::String (k) + ".zip"));
        if (k < numLevels)
            for (const auto* name : { "a", "b" })
                ASSERT_TRUE (level (k + 1).createSymbolicLink (level (k).getChildFile (name), true));
    }

    RecordingHandler handler;
    EXPECT_LT (openPresetMenuMs (handler, level (1)), presetMenuClickLimitMs);

    // Each folder once, under its shortest path, the first in name order: a, a/a, a/a/a ...
    juce::StringArray expected;
    auto path = level (1);
    for (int k = 2; k <= numLevels; ++k)
    {
        path = path.getChildFile ("a");
        expected.add (path.getChildFile (juce::String (k) + ".zip").getFullPathName());
    }
    expected.add (level (1).getChildFile ("1.zip").getFullPathName());
    EXPECT_EQ (handler.presetPaths, expected);
}

TEST (PresetLists, ListingOverItsBoundsShowsWhatWasFoundAndSaysItWasCut)
{
    // Wide: more entries than the budget, as when the preset folder is a home or a whole drive.
    constexpr int numFolders = 60, filesPerFolder = 1000;
    static_assert (numFolders * filesPerFolder > ZvPresetFolderScan::entryBudget);

    const auto wide = makeTempFolder ("wide");
    touch (wide.getChildFile ("top.zip"));
    for (int f = 0; f < numFolders; ++f)
    {
        const auto folder = wide.getChildFile ("f" + juce::String (f).paddedLeft ('0', 2));
        ASSERT_TRUE (folder.createDirectory());
        for (int i = 0; i < filesPerFolder; ++i)
            touchQuickly ((folder.getFullPathName() + "/p" + juce::String (i) + ".zip").toStdString());
    }

    // Deep: one folder more than the walk enters, a preset in each.
    const auto deep = makeTempFolder ("deep");
    auto folder = deep;
    for (int depth = 1; depth <= ZvPresetFolderScan::maxFolderDepth + 1; ++depth)
    {
        folder = folder.getChildFile (juce::String (depth));
        touch (folder.getChildFile ("p.zip"));
    }

    struct Case
    {
        juce::File folder;
        const char* cutItem;
        const char* lastListed; // the item above the cut item
        int minListed, maxListed;
    };

    const Case cases[] = {
        { wide, "Listing cut: too many files #-1 disabled", "top", 40 * filesPerFolder, ZvPresetFolderScan::entryBudget },
        { deep, "Listing cut: folders nested too deep #-1 disabled", "p", ZvPresetFolderScan::maxFolderDepth,
          ZvPresetFolderScan::maxFolderDepth },
    };

    for (const auto& c : cases)
    {
        RecordingHandler handler;
        EXPECT_LT (openPresetMenuMs (handler, c.folder), presetMenuClickLimitMs) << c.cutItem;
        const auto listedByMenu = handler.presetPaths;
        EXPECT_GE (listedByMenu.size(), c.minListed) << c.cutItem;
        EXPECT_LE (listedByMenu.size(), c.maxListed) << c.cutItem;

        // The cut item ends the menu, after the folder's own presets, and takes no id.
        const auto lines = list (handler, c.folder);
        EXPECT_EQ (lines[lines.size() - 1], c.cutItem);
        EXPECT_EQ (lines[lines.size() - 2].trim(), c.lastListed + juce::String (" #") + juce::String (listedByMenu.size()));
        EXPECT_EQ (handler.presetPaths, listedByMenu);

        // The arrows step through the same list: next of its last entry wraps to its first.
        auto current = listedByMenu[listedByMenu.size() - 1];
        auto folderText = c.folder.getFullPathName();
        EXPECT_EQ (handler.presetSelectArrow (true, current, folderText), 1) << c.cutItem;
        EXPECT_EQ (handler.presetPaths, listedByMenu) << c.cutItem;
    }
}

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

TEST (PresetLists, PresetMenuSendsTheChosenIdAndNothingWhenDismissed)
{
    const auto p = makePresetFolder();
    auto handler = std::make_unique<RecordingHandler>();
    juce::TextButton button ("preset");
    button.setBounds (0, 0, 100, 20);

    auto folder = p.getFullPathName();
    juce::String current;
    const auto openMenu = [&]
    {
        handler->openMyPresetMenu ({ 0, 0, 1176, 530 }, &button, folder, current);
        return pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 2000);
    };

    // Dismissed: result 0, the hook is not called.
    ASSERT_TRUE (openMenu());
    juce::PopupMenu::dismissAllActiveMenus();
    pumpFor (100);
    EXPECT_TRUE (handler->selected.isEmpty());

    // Chosen from the keyboard: the fourth item (A) in the top level after two sub-menus.
    ASSERT_TRUE (openMenu());
    auto* window = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (window, nullptr);
    for (int i = 0; i < 3; ++i)
        window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! handler->selected.isEmpty(); }, 2000));
    EXPECT_EQ (handler->selected, juce::Array<int> ({ 4 }));

    // The handler (the editor) closes while its menu is open: choosing later reaches nothing.
    ASSERT_TRUE (openMenu());
    window = juce::Component::getCurrentlyModalComponent();
    handler.reset();
    window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpFor (100);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpFor (50);
}

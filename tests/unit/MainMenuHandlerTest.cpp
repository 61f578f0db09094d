// The preset menu: what a listing holds, in which order, and what a chosen item sends.
#include "PresetListsTestRig.h"

using namespace kerfmill::test;
using namespace kerfmill::test::presets;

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

    // The current preset is ticked; names keep their inner dots and any case of the extension.
    touch (p.getChildFile ("my.kick.zip"));
    touch (p.getChildFile ("LOUD.ZIP"));
    touch (p.getChildFile ("Other/Kit/three.zip"));
    EXPECT_EQ (list (handler, p, p.getChildFile ("Kit/two.zip").getFullPathName()).joinIntoString ("\n"),
               "[Kit]\n  .hid #1\n  two #2 ticked\n[Deep]\n  one #3\n[Other]\n[Kit]\n  three #4\nA #5\nb #6\nLOUD #7\nmy.kick #8");
}

// Names compare exactly, as the file system compares them: of two presets whose names differ
// only in letter case the current one is ticked, and a path that differs from every listed one
// in letter case ticks none. Such names stand in one order, upper case first, whatever order the
// file system hands them out in.
TEST (PresetLists, TickFollowsTheExactNameAmongNamesThatDifferOnlyInCase)
{
    RecordingHandler handler;
    const auto p = makeTempFolder ("Letter case");
    for (const auto* name : { "keeper.zip", "Keeper.zip", "kit/one.zip", "Kit/one.zip" })
        touch (p.getChildFile (name));

    struct Case
    {
        const char* current;
        const char* menu;
    };

    const Case cases[] = {
        { "Keeper.zip", "[Kit]\n  one #1\n[kit]\n  one #2\nKeeper #3 ticked\nkeeper #4" },
        { "keeper.zip", "[Kit]\n  one #1\n[kit]\n  one #2\nKeeper #3\nkeeper #4 ticked" },
        { "kit/one.zip", "[Kit]\n  one #1\n[kit]\n  one #2 ticked\nKeeper #3\nkeeper #4" },
        { "KEEPER.zip", "[Kit]\n  one #1\n[kit]\n  one #2\nKeeper #3\nkeeper #4" },
        { "KIT/one.zip", "[Kit]\n  one #1\n[kit]\n  one #2\nKeeper #3\nkeeper #4" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (list (handler, p, p.getChildFile (c.current).getFullPathName()).joinIntoString ("\n"), juce::String (c.menu)) << c.current;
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

TEST (PresetLists, FolderReachedByManyLinksIsListedOnce)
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
    openPresetMenu (handler, level (1));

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
        openPresetMenu (handler, c.folder);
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

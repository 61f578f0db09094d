#include <gtest/gtest.h>
#include "core/ZvMainMenuHandler.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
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
                lines.add (indent + item.text + " #" + juce::String (item.itemID) + (item.isTicked ? " ticked" : ""));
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

TEST (PresetLists, LinksAreFollowedButNeverRoundACycleAndOnlyRegularFilesList)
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

    EXPECT_EQ (list (handler, p).joinIntoString ("\n"),
               "[Kit]\n  .hid #1\n  two #2\n[Deep]\n  one #3\n[Linked]\n  loop #4\nA #5\nalias #6\nb #7");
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
        handler.currentPresetIndex = c.rememberedIndex;
        auto current = c.current;
        auto folder = p.getFullPathName();
        EXPECT_EQ (handler.presetSelectArrow (c.next, current, folder), c.expected) << c.name;
        EXPECT_EQ (handler.currentPresetIndex, c.expected - 1) << c.name;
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

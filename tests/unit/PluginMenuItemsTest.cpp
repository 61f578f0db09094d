/*
 * Checks the plugin's popup menu and its display options. describe flattens a juce::PopupMenu into
 * text lines, one per item with its id and flags, and indents each sub-menu's items under its
 * parent. The whole flattened menu from build is compared as one string, and build's two flags
 * decide which of the corner-resizer and OpenGL items is ticked. makeOptions is checked for sizes
 * scaled from the editor bounds, with floor values for small editors.
 */
#include <gtest/gtest.h>
#include "core/ZvPluginMenuItems.h"

namespace
{
    /** The menu as lines: "text=id", "text=id ticked", "----" for a separator, "text>" and the
        sub-menu's lines indented. */
    juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
    {
        // The iterator walks only this menu's items. Sub-menus are reached by recursion with two
        // more spaces of indent.
        juce::StringArray lines;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                lines.add (indent + "----");
            else if (item.subMenu != nullptr)
            {
                lines.add (indent + item.text + ">");
                lines.addArray (describe (*item.subMenu, indent + "  "));
            }
            else
                lines.add (indent + item.text + "=" + juce::String (item.itemID) + (item.isTicked ? " ticked" : "")
                           + (item.isEnabled ? "" : " disabled"));
        }
        return lines;
    }
}

TEST (PluginMenuItems, ListsEveryItemInOrderWithItsIdAndTheSwitchesTicked)
{
    juce::StringArray expected { "Save=100000001", "Save as...=100000002", "Copy to Clipboard=100000015",
                                 "Paste From Clipboard=100000016", "----", "Initialize All Param Values=100000003", "----",
                                 "Set Preset Folder Location=100000006", "Open Preset Folder=100000007", "----",
                                 "Use Corner Resizer=100000018 ticked", "Resize>" };
    // The Resize sub-menu holds 16 scales from 50% to 50 + 10 × 15 = 200%, with ids 100000019 to
    // 100000034.
    for (int i = 0; i < 16; ++i)
        expected.add ("  " + juce::String (50 + 10 * i) + "%=" + juce::String (100000019 + i));
    expected.addArray ({ "----", "Use OpenGL=100000017", "----", "Reset Window Size=100000014", "----",
                         "Visit Zarvello=100000008", "Go to Manual Page=100000009", "Bug Report=100000010", "----",
                         "About=100000013" });

    // Comparing joined strings makes a failure print the whole menu. The first flag ticks the
    // corner resizer and the second ticks OpenGL.
    EXPECT_EQ (describe (ZvPluginMenuItems::build (true, false)).joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // With the flags reversed, the corner-resizer item loses its tick and OpenGL gains one.
    const auto flipped = describe (ZvPluginMenuItems::build (false, true));
    EXPECT_TRUE (flipped.contains ("Use Corner Resizer=100000018"));
    EXPECT_TRUE (flipped.contains ("Use OpenGL=100000017 ticked"));
}

TEST (PluginMenuItems, OptionsScaleWithTheEditorAndKeepTheirMinimums)
{
    juce::TextButton button;
    const juce::Rectangle<int> mouse (300, 200, 0, 0);

    const auto base = ZvPluginMenuItems::makeOptions ({ 0, 0, 1176, 530 }, &button, mouse);
    EXPECT_EQ (base.getMinimumWidth(), 282); // int (0.24 × 1176)
    EXPECT_EQ (base.getStandardItemHeight(), 27); // int (0.051 × 530)
    EXPECT_EQ (base.getMaximumNumColumns(), 16);
    // The target component and the screen area pass through unchanged.
    EXPECT_EQ (base.getTargetComponent(), &button);
    EXPECT_EQ (base.getTargetScreenArea(), mouse);

    // Scaled values fall below the floors here: 0.24 × 50 = 12 gives way to 20, and 0.051 × 100 =
    // 5.1 gives way to 10.
    const auto tiny = ZvPluginMenuItems::makeOptions ({ 0, 0, 50, 100 }, &button, mouse);
    EXPECT_EQ (tiny.getMinimumWidth(), 20);
    EXPECT_EQ (tiny.getStandardItemHeight(), 10);
}

/*
 * Builds the plug-in's main popup menu with fixed action ids, and works out how that menu is shown
 * at a size scaled to the editor. build fills a menu and a "Resize" sub-menu whose ids run on from
 * firstResizeItem. makeOptions turns the editor's bounds into a minimum width and an item height,
 * each with a floor.
 */
#include "core/ZvPluginMenuItems.h"

namespace
{
    // These floors keep the menu usable in a tiny editor. With a 50-pixel-wide editor, 24 % gives
    // 12, so the width is raised to 20. With a 100-pixel-high editor, 5.1 % gives 5, so the item
    // height is raised to 10.
    constexpr int minimumMenuWidth = 20;
    constexpr float menuWidthFactor = 0.24f;
    constexpr int minimumItemHeight = 10;
    constexpr float itemHeightFactor = 0.051f;
    constexpr int maximumColumns = 16;
}

juce::PopupMenu ZvPluginMenuItems::build (bool cornerResizerOn, bool openGLOn, juce::LookAndFeel* lookAndFeel)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (lookAndFeel);
    menu.addItem (save, "Save");
    menu.addItem (saveAs, "Save as...");
    menu.addItem (copyToClipboard, "Copy to Clipboard");
    menu.addItem (pasteFromClipboard, "Paste From Clipboard");
    menu.addSeparator();

    menu.addItem (initializeAllParams, "Initialize All Param Values");
    menu.addSeparator();

    menu.addItem (setPresetFolder, "Set Preset Folder Location");
    menu.addItem (openPresetFolder, "Open Preset Folder");
    menu.addSeparator();

    menu.addItem (useCornerResizer, "Use Corner Resizer", true, cornerResizerOn);

    juce::PopupMenu resize;
    // The sub-menu is a separate PopupMenu, so it is given the same look-and-feel as the main
    // menu.
    resize.setLookAndFeel (lookAndFeel);
    // There are numResizeItems = 34 - 19 + 1 = 16 entries. At i = 0 the id is 100000019 and the
    // label "50%"; at i = 15 the id is 100000034 and the label is 50 + 10 * 15, which is "200%".
    for (int i = 0; i < numResizeItems; ++i)
        resize.addItem (firstResizeItem + i, juce::String (firstResizePercent + resizePercentStep * i) + "%");
    menu.addSubMenu ("Resize", resize);
    menu.addSeparator();

    menu.addItem (useOpenGL, "Use OpenGL", true, openGLOn);
    menu.addSeparator();

    menu.addItem (resetWindowSize, "Reset Window Size");
    menu.addSeparator();

    menu.addItem (visitHomePage, "Visit Zarvello");
    menu.addItem (manualPage, "Go to Manual Page");
    menu.addItem (bugReport, "Bug Report");
    menu.addSeparator();

    menu.addItem (about, "About");
    return menu;
}

juce::PopupMenu::Options ZvPluginMenuItems::makeOptions (const juce::Rectangle<int>& editorBounds, juce::Button* button,
                                                         juce::Rectangle<int> mouseScreenArea)
{
    return juce::PopupMenu::Options()
        .withMinimumWidth (juce::jmax (minimumMenuWidth, (int) (menuWidthFactor * (float) editorBounds.getWidth())))
        .withStandardItemHeight (juce::jmax (minimumItemHeight, (int) (itemHeightFactor * (float) editorBounds.getHeight())))
        .withMaximumNumColumns (maximumColumns)
        .withTargetComponent (button)
        .withTargetScreenArea (mouseScreenArea);
}

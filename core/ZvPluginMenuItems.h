#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main menu's items and their ids. Preset items use the ids 1 .. N (the preset lists),
    so these fixed ids never meet them. Message thread. */
class ZvPluginMenuItems
{
public:
    enum Id
    {
        save = 100000001,
        saveAs = 100000002,
        initializeAllParams = 100000003,
        setPresetFolder = 100000006,
        openPresetFolder = 100000007,
        visitHomePage = 100000008,
        manualPage = 100000009,
        bugReport = 100000010,
        about = 100000013,
        resetWindowSize = 100000014,
        copyToClipboard = 100000015,
        pasteFromClipboard = 100000016,
        useOpenGL = 100000017,
        useCornerResizer = 100000018,
        firstResizeItem = 100000019, // "50%" .. "200%", 10 % apart
        lastResizeItem = 100000034
    };

    static constexpr int firstFixedId = save;
    static constexpr int lastFixedId = lastResizeItem;
    static constexpr int numResizeItems = lastResizeItem - firstResizeItem + 1;
    static constexpr int firstResizePercent = 50;
    static constexpr int resizePercentStep = 10;

    /** True for the ids 100000001 .. 100000034, which name actions rather than presets. */
    static bool isFixedId (int itemId) noexcept { return itemId >= firstFixedId && itemId <= lastFixedId; }

    /** The main menu: save and clipboard, parameter reset, preset folder, window options (the
        corner-resizer and OpenGL items ticked by the switches given), links and "About". The
        menu and its "Resize" sub-menu are drawn by `lookAndFeel` when one is given. */
    static juce::PopupMenu build (bool cornerResizerOn, bool openGLOn, juce::LookAndFeel* lookAndFeel = nullptr);

    /** How the main menu is shown for an editor of `editorBounds`: at least 24 % of its width
        wide, items 5.1 % of its height high, at most 16 columns, attached to `button` and
        opening at `mouseScreenArea`. */
    static juce::PopupMenu::Options makeOptions (const juce::Rectangle<int>& editorBounds, juce::Button* button,
                                                 juce::Rectangle<int> mouseScreenArea);
};

/*
 * Builds the plugin's top bar of text buttons. computeLayout places the slots left to right from
 * fractions of the bar's width. resized applies that layout and mirrors the next-preset arrow.
 * Each button's click passes a Command, with the button, to the nearest enclosing Owner. The
 * preset button's text follows a Value connected by connectPresetName.
 */
#include "editor/ZvPluginMenuPanel.h"
#include "lookandfeel/ZvScale.h"
#include "views/WindowFocusReturn.h"

namespace
{
    // Slot widths and gaps as fractions of the bar's width.
    constexpr float versionXFactor = 0.0268f;
    constexpr float gapFactor = 0.006f;
    constexpr float smallGapFactor = 0.004f;
    constexpr float wideGapFactor = 0.05f;
    constexpr float versionWidthFactor = 0.1f;
    constexpr float emptySlotWidthFactor = 0.11f;
    constexpr float menuWidthFactor = 0.068f;
    constexpr float presetWidthFactor = 0.265f;
    constexpr float arrowWidthFactor = 0.023f;
    constexpr float saveWidthFactor = 0.064f;
    constexpr float saveAsWidthFactor = 0.085f;
    constexpr float undoRedoWidthFactor = 0.058f;
    // A bar smaller than this in either direction has no inner area.
    constexpr int minimumInnerSize = 3;
}

ZvPluginMenuPanel::Layout ZvPluginMenuPanel::computeLayout (int w, int h)
{
    Layout l;
    // A bar under 3 pixels in either direction gets an empty inner rectangle at (1, 1), so
    // ordinary slot heights become 0 rather than negative.
    const bool hasInner = w >= minimumInnerSize && h >= minimumInnerSize;
    l.inner = hasInner ? juce::Rectangle<int> (1, 1, w - 2, h - 2) : juce::Rectangle<int> (1, 1, 0, 0);

    // Each gap is at least one pixel, however narrow the bar.
    const int g = juce::jmax (1, ZvScale::rounded (w, gapFactor));
    const int s = juce::jmax (1, ZvScale::rounded (w, smallGapFactor));
    const int u = juce::jmax (1, ZvScale::rounded (w, wideGapFactor));

    struct SlotRule
    {
        int gapBefore;
        float widthFactor;
    };

    const std::array<SlotRule, numSlots> rules { {
        { 0, versionWidthFactor },
        { g, emptySlotWidthFactor },
        { g, menuWidthFactor },
        { g, presetWidthFactor },
        { s, arrowWidthFactor },
        { s, arrowWidthFactor },
        { g, saveWidthFactor },
        { g, saveAsWidthFactor },
        { u, undoRedoWidthFactor },
        { g, undoRedoWidthFactor },
    } };

    // Slots are placed by a running x: the first starts at the version offset with no gap, each
    // later one after its gap, and each moves x on by its own width.
    int x = ZvScale::rounded (w, versionXFactor);
    for (int i = 0; i < numSlots; ++i)
    {
        x += rules[(size_t) i].gapBefore;
        const int width = ZvScale::rounded (w, rules[(size_t) i].widthFactor);

        // Undo and redo sit one pixel lower and end at the same bottom as the others.
        const bool isUndoRedo = i == undoSlot || i == redoSlot;
        // Example: for a bar 40 high, most slots are at y 1 and 38 high, while undo and redo are
        // at y 2 and 37 high; all end at y 39.
        l.slots[(size_t) i] = isUndoRedo ? juce::Rectangle<int> (x, 2, width, juce::jmax (0, h - 3))
                                         : juce::Rectangle<int> (x, 1, width, l.inner.getHeight());
        x += width;
    }

    const auto& right = l.slots[rightSlot];
    // The integer centre of the next-preset slot, used by resized as the mirror axis.
    l.mirrorLineX = right.getX() + right.getWidth() / 2;
    return l;
}

ZvPluginMenuPanel::ZvPluginMenuPanel()
{
    // The version slot is a text button showing the build's version string, with no id or tooltip.
    configureButton (versionLabel, {}, juce::String ("ver ") + JucePlugin_VersionString, {});
    configureButton (menuButton, "menu", "Menu", "Menu  :  opens the plugin menu");
    configureButton (presetButton, "preset", "Preset", "Preset  :  ");
    configureButton (presetLeftButton, "preset_left", "<", "Preset Select Arrow  :  ");
    // Also "<": the bar mirrors this button (resized), so its icon points right.
    configureButton (presetRightButton, "preset_right", "<", "Preset Select Arrow  :  ");
    configureButton (saveButton, "save", "Save", "Save  :  overwrites current active preset");
    configureButton (saveAsButton, "saveas", "Save as", "Save as  :  creats a preset with a new name");
    configureButton (undoButton, "undo", "Undo", "Undo  :  negates the last edit");
    configureButton (redoButton, "redo", "Redo", "Redo  :  negates the last redo");

    // The version only shows text: clicks on it reach the bar.
    versionLabel.setInterceptsMouseClicks (false, false);

    // These open a menu or a dialog: the focus stays where it was, so a Return after it closes
    // does not open it again.
    for (auto* opener : { &menuButton, &presetButton, &saveButton, &saveAsButton })
        WindowFocusReturn::clickLeavesFocus (*opener);

    handOn (menuButton, Command::openMainMenu);
    handOn (presetButton, Command::openPresetMenu);
    handOn (presetLeftButton, Command::previousPreset);
    handOn (presetRightButton, Command::nextPreset);
    handOn (saveButton, Command::save);
    handOn (saveAsButton, Command::saveAs);
    handOn (undoButton, Command::undo);
    handOn (redoButton, Command::redo);

    setOpaque (true);
}

ZvPluginMenuPanel::~ZvPluginMenuPanel()
{
    presetNameValue.removeListener (this);
}

void ZvPluginMenuPanel::configureButton (juce::TextButton& button, const juce::String& componentId,
                                         const juce::String& text, const juce::String& tooltip)
{
    button.setButtonText (text);
    button.setComponentID (componentId);
    button.setTooltip (tooltip);
    addAndMakeVisible (button);
    button.setLookAndFeel (&presetLookAndFeel.get());
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (buttonColour));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (buttonOnColour));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (textOffColour));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (textOnColour));
}

void ZvPluginMenuPanel::handOn (juce::TextButton& button, Command command)
{
    button.onClick = [this, &button, command]
    {
        // The Owner is looked up at each click, not stored, so a bar outside any Owner does
        // nothing when clicked.
        if (auto* owner = findParentComponentOfClass<Owner>())
            owner->topBarCommand (command, button);
    };
}

void ZvPluginMenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::windowBackground]);
}

void ZvPluginMenuPanel::resize_guiBounds()
{
    // The layout is recomputed only when updateGuiBoundsIfChanged reports a change.
    if (updateGuiBoundsIfChanged())
        layout = computeLayout (getWidth(), getHeight());
}

void ZvPluginMenuPanel::resized()
{
    // Must come first, because the mirror transform and bounds below read the layout it refreshes.
    // The transform maps x to 2m − x about the mirror line m, so a point 5 pixels left of m lands
    // 5 pixels right of it.
    resize_guiBounds();

    // The next-preset arrow carries "<" like the previous one; mirrored about its slot's
    // centre line it points right.
    presetRightButton.setTransform (juce::AffineTransform (-1.0f, 0.0f, 2.0f * (float) layout.mirrorLineX,
                                                           0.0f, 1.0f, 0.0f));

    // Listed in slot order; the empty slot has no control and gets no bounds.
    juce::TextButton* const controls[numSlots] = { &versionLabel, nullptr, &menuButton, &presetButton,
                                                   &presetLeftButton, &presetRightButton, &saveButton,
                                                   &saveAsButton, &undoButton, &redoButton };
    for (int i = 0; i < numSlots; ++i)
        if (controls[i] != nullptr)
            controls[i]->setBounds (layout.slots[(size_t) i]);
}

void ZvPluginMenuPanel::valueChanged (juce::Value&)
{
    showPresetName();
}

void ZvPluginMenuPanel::connectPresetName (const juce::Value& presetName)
{
    // referTo shares the given Value's underlying value, so later changes to it reach
    // valueChanged.
    presetNameValue.referTo (presetName);
    presetNameValue.addListener (this);
    // Shows the current name at once rather than waiting for the next change.
    showPresetName();
}

void ZvPluginMenuPanel::showPresetName()
{
    const auto name = presetNameValue.toString();
    // An empty name leaves the button's text as it is, and an unchanged name skips the repaint.
    if (name.isNotEmpty() && name != presetButton.getButtonText())
    {
        presetButton.setButtonText (name);
        presetButton.repaint();
    }
}

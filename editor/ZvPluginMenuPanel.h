#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "lookandfeel/ZvCLAF_PresetButton.h"
#include <array>

/** The strip across the top of the editor window: the version, the main-menu button, the
    current preset's name (a button that opens the preset menu), previous and next preset
    arrows, "Save", "Save as", undo and redo.

    It owns no logic: each button hands its click up the parent chain to the first component
    that is an Owner (the editor), and does nothing when there is none. The owner makes
    presetNameValue refer to the processor's preset name (connectPresetName).

    Message thread. */
class ZvPluginMenuPanel : public Kerfmill_GuiBase
{
public:
    /** What a button asks of the owner. */
    enum class Command
    {
        openMainMenu,
        openPresetMenu,
        previousPreset,
        nextPreset,
        save,
        saveAs,
        undo,
        redo
    };

    /** Implemented by the window that holds the bar. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** A button of the bar was clicked; `source` is that button (the menus open at it). */
        virtual void topBarCommand (Command command, juce::Button& source) = 0;
    };

    /** The bar's places, left to right; the empty slot holds no control. */
    enum Slot
    {
        versionSlot,
        emptySlot,
        menuSlot,
        presetSlot,
        leftSlot,
        rightSlot,
        saveSlot,
        saveAsSlot,
        undoSlot,
        redoSlot,
        numSlots
    };

    static constexpr juce::uint32 buttonColour = 0xff3a3a3a;
    static constexpr juce::uint32 buttonOnColour = 0xff202020;
    static constexpr juce::uint32 textOffColour = 0xffa9a9a9;
    static constexpr juce::uint32 textOnColour = 0xff202020;

    /** The bar's rectangles for a given size: the inner area, the ten slots left to right (slot
        index 1 holds no control) and the x of the line the next-preset arrow is mirrored about. */
    struct Layout
    {
        juce::Rectangle<int> inner;
        std::array<juce::Rectangle<int>, numSlots> slots;
        int mirrorLineX = 0;
    };

    static Layout computeLayout (int width, int height);

    ZvPluginMenuPanel();
    ~ZvPluginMenuPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Recomputes the layout when the size changed since the last one. */
    void resize_guiBounds() override;
    /** Nothing: the buttons act through their own click callbacks. */
    void buttonClicked (juce::Button*) override {}
    /** The preset name changed: a non-empty name that differs from the preset button's text
        becomes its text; an empty one leaves the button as it is. */
    void valueChanged (juce::Value&) override;

    /** Makes presetNameValue refer to `presetName`, listens to it, and shows the name now when
        it is not empty. */
    void connectPresetName (const juce::Value& presetName);

    const Layout& getLayout() const noexcept { return layout; }

    //==============================================================================
    // Declaration order is construction order; the buttons go before the look-and-feel.
    juce::SharedResourcePointer<ZvCLAF_PresetButton> presetLookAndFeel;
    juce::Value presetNameValue;
    juce::TextButton versionLabel;
    juce::TextButton menuButton;
    juce::TextButton presetButton;
    juce::TextButton presetLeftButton;
    juce::TextButton presetRightButton;
    juce::TextButton saveButton;
    juce::TextButton saveAsButton;
    juce::TextButton undoButton;
    juce::TextButton redoButton;

private:
    void configureButton (juce::TextButton& button, const juce::String& componentId, const juce::String& text,
                          const juce::String& tooltip);
    void handOn (juce::TextButton& button, Command command);
    void showPresetName();

    Layout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvPluginMenuPanel)
};

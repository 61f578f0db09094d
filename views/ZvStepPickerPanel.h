#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

/** The content of a step picker's call-out: a grid of four columns of toggle buttons, one per
    item of the combo box that opened it (button n stands for item index n). At most one button
    is on (radio group). A click on a button selects its item in the box (asynchronous change
    notification), clears the box's pop-up state and closes the call-out.

    The slice, division and shape panels derive from it and choose the names, colours, grid
    fractions and button look-and-feel. Panels are built anew for each pop-up and owned by the
    call-out box. Message thread. */
class ZvStepPickerPanel : public juce::Component
{
public:
    static constexpr int numColumns = 4;
    static constexpr int radioGroup = 1000;

    /** Cell size as fractions of the panel's size less a one-pixel margin. */
    struct Grid
    {
        int numRows;
        float cellOfWidth;
        float cellOfHeight;
    };

    struct ButtonColours
    {
        juce::Colour on, off, textOff, textOn;
    };

    ZvStepPickerPanel (juce::ComboBox& box, std::shared_ptr<juce::LookAndFeel> buttonLookAndFeel,
                       const juce::StringArray& names, Grid grid, ButtonColours colours,
                       const std::function<juce::String (int)>& tooltipForButton);
    ~ZvStepPickerPanel() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** Switches on the button of item `itemIndex` without notification; none when it is < 0. */
    void showSelection (int itemIndex);

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton* getButton (int index) const noexcept { return buttons[index]; }

    /** The call-out a picker box has opened; it clears itself when the call-out is deleted. */
    using OpenCallOut = juce::Component::SafePointer<juce::CallOutBox>;

    /** True while the call-out is on screen: from its launch until it is dismissed. A box opens
        one call-out at a time. The framework queues showPopup on each press, so two presses
        before the message loop runs (or one that reaches the box past the open call-out) ask
        twice; the second call-out would cover the first, which stays open with a stale
        selection once a choice is made in the other. */
    static bool isShowing (const OpenCallOut& callOut);

    /** Opens `content` (this panel, or a wrapper around it) in a call-out box that points at
        `box` inside the editor window that holds the box, sized from the window's width: a
        margin of `marginOfWidth` on each side, a height of `heightOfWidth` times the width
        left, and keeps it in `callOut`. Shows the box's selection on `panel` first. Without an
        editor among the box's ancestors nothing opens and `content` is discarded. */
    static void launch (juce::ComboBox& box, std::unique_ptr<juce::Component> content, ZvStepPickerPanel& panel,
                        float marginOfWidth, float heightOfWidth, juce::Colour background, juce::Colour outline,
                        OpenCallOut& callOut);

private:
    void chooseItem (int index);

    std::shared_ptr<juce::LookAndFeel> buttonLaf;
    juce::Rectangle<int> localBounds;
    juce::RectangleList<int> cellBounds;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::StringArray buttonNames;
    // The box may go while its call-out is still open (the editor closing): clicks then do nothing.
    juce::Component::SafePointer<juce::ComboBox> owner;
    const Grid grid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvStepPickerPanel)
};

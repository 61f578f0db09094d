#pragma once

#include "editor/Kerfmill_Theme.h"
#include "editor/WindowAttachments.h"
#include "lookandfeel/ZvCLAF_StepParamSvgLabel.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** Base of the step grid's rows: a strip with an icon label at its left end and sixteen step
    cells right of it, one control per sequencer step.

    A row lays its cells out from its own size (resize_guiBounds), places the controls a derived
    row hands out through getStepControl, binds them to the host parameters of its lane
    (setAttachments) and dims and disables the steps outside the sequence's playing window
    (setStepStrtSize). Message thread only; host changes made on other threads reach the controls
    through the window's attachments (WindowAttachment), which also make every edit of a step the
    window's own. */
class ZvGridCompBase : public juce::Component,
                       public juce::SettableTooltipClient,
                       public juce::Button::Listener,
                       public juce::MultiTimer
{
public:
    static constexpr int numSteps = 16;

    /** How the row label is inset in its strip. */
    enum class LabelInset
    {
        standard,   // slice, division, shape, pitch and bar rows
        toggle,     // on/off and reverse rows
        lock
    };

    explicit ZvGridCompBase (LabelInset labelInset = LabelInset::standard);
    ~ZvGridCompBase() override;

    //==============================================================================
    /** Binds the row's controls to the host parameters of its lane; the base binds nothing.
        Controls whose parameter the state does not have stay unbound. Calling it again replaces
        the earlier bindings. */
    virtual void setAttachments (juce::AudioProcessorValueTreeState&) {}

    void timerCallback (int) override {}

    /** Disables every step at half alpha, then enables `size` + 1 steps from `start` on at full
        alpha, wrapping from step 15 to step 0. `start` is 0..15 (other values wrap into that
        range); a negative `size` leaves every step dimmed, 15 or more enables all. */
    virtual void setStepStrtSize (int start, int size);

    void buttonClicked (juce::Button*) override {}

    /** Recomputes localBounds, labelBounds and stepBounds from the row's size. */
    virtual void resize_guiBounds();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The step whose cell contains `position` (row coordinates), or -1. */
    int getStepIndexAt (juce::Point<int> position) const;

    /** The control of step `step`; null in the base and for a step outside 0..15. */
    virtual juce::Component* getStepControl (int) { return nullptr; }

    /** The row label's area and the sixteen step cells, left to right, as the last layout placed
        them; no cells when the row is too small for any. */
    juce::Rectangle<int> getLabelBounds() const noexcept { return labelBounds; }
    const juce::RectangleList<int>& getStepBounds() const noexcept { return stepBounds; }

    //==============================================================================
    juce::SharedResourcePointer<ZvCLAF_StepParamSvgLabel> labelLaf;
    juce::Label rowLabel;
    juce::SharedResourcePointer<Kerfmill_Theme> theme;

    /** The id of a lane's parameter for `step` (0..15): the lane prefix and the step counted
        from 1, as in "grid_onoffstep1". */
    static juce::String getParamId (const juce::String& prefix, int step);

protected:
    juce::Rectangle<int> localBounds;
    juce::Rectangle<int> labelBounds;
    juce::RectangleList<int> stepBounds;

    /** Sets up the row label (text, colours, look-and-feel) and the row's tooltip, and makes the
        row opaque. Rows call it after adding their controls. */
    void setUpRowLabel (const juce::String& text, const juce::String& tooltip);

    /** Adds a step's combo box, set up for the grid: named after the step, not editable, centred
        text, ignoring the mouse (the row forwards clicks), theme colours, and the given items
        with ids counted from 1. */
    void addStepComboBox (juce::ComboBox& box, int step, juce::LookAndFeel& boxLookAndFeel, const juce::StringArray& items);

    /** Forwards a mouse-down on the row to the combo box whose cell holds it: the box's pop-up
        state is cleared first, so a box whose call-out closed without a choice opens again. */
    void forwardClickToComboBox (const juce::MouseEvent& e);

    /** Theme colour `index`. */
    juce::Colour getThemeColour (size_t index) const { return theme->colours[index]; }

    /** One attachment per step; none for a step whose parameter the state does not have. */
    template <typename Attachment>
    using StepAttachments = std::array<std::unique_ptr<Attachment>, numSteps>;

    /** Binds each step's control to the state's parameter `prefix` + (step + 1), replacing the
        earlier bindings. A step's gesture opens when an edit first changes it, so a press that
        sweeps a row touches only the steps it changes. */
    template <typename Attachment, typename ControlForStep>
    static void attachSteps (juce::AudioProcessorValueTreeState& state, const juce::String& prefix,
                             StepAttachments<Attachment>& attachments, ControlForStep&& controlForStep)
    {
        for (int step = 0; step < numSteps; ++step)
        {
            auto& attachment = attachments[(size_t) step];
            attachment.reset();

            const auto id = getParamId (prefix, step);
            if (state.getParameter (id) != nullptr)
                attachment = std::make_unique<Attachment> (state, id, controlForStep (step),
                                                           WindowAttachment::GestureOpens::atFirstChange);
        }
    }

private:
    const LabelInset labelInset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridCompBase)
};

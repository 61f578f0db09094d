#pragma once

#include "views/ZvGridCompBase.h"
#include <memory>

/** A row of sixteen toggles that the user paints by dragging: the on/off and reverse rows.

    The buttons ignore the mouse; the row takes it. A press inverts the step under the pointer
    (its attachment sets the parameter) and makes that state the one a drag paints; dragging
    over other steps gives each the painted state. Entering the step painted last does nothing
    until another step (or no step) has been under the pointer. A press that hits no step
    paints the previous gesture's state. Toggling ignores the steps' enabled state.

    Each step the press paints holds its edit (the host hears its gesture begin) from its first
    change until the mouse is released, so a host recording the lane takes the whole press.
    Message thread. */
class ZvGridPaintRow : public ZvGridCompBase
{
public:
    /** `buttonLookAndFeel` draws the sixteen buttons; `paramPrefix` names the lane's parameters. */
    ZvGridPaintRow (std::shared_ptr<juce::LookAndFeel> buttonLookAndFeel, const juce::String& paramPrefix);
    ~ZvGridPaintRow() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    juce::Component* getStepControl (int step) override;

    /** The first button in step order whose bounds contain `position`, or null. */
    juce::Button* getButtonAtLocation (const juce::Point<int>& position);

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::shared_ptr<juce::LookAndFeel> stepLaf;
    std::array<juce::TextButton, numSteps> steps;
    StepAttachments<WindowButtonAttachment> attachments;
    juce::Button* lastButton = nullptr;
    bool paintState = false;

protected:
    /** Sets the buttons' on, off and text colours. */
    void setButtonColours (juce::Colour on, juce::Colour off, juce::Colour textOn, juce::Colour textOff);

private:
    /** Gives `button` the painted state; its step's edit stays open until the release. */
    void paintStep (juce::Button& button);
    /** Ends the edits of the steps the press painted. */
    void releaseSteps();

    const juce::String prefix;
    std::array<bool, numSteps> heldSteps {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridPaintRow)
};

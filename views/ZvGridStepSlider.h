#pragma once

#include "lookandfeel/ZvCLAF_GridSlider.h"
#include "views/ZvGridCompBase.h"

/** A row of sixteen vertical bars of one kind: attack, gate, level or probability. Only the
    level bars have host parameters in this edition (grid_volstep1..16, 0..2, double click gives
    the default 1); the grid shows only the level row.

    The bars ignore the mouse; the row forwards it. Only the pointer's horizontal position picks
    a bar, so pressing and dragging sideways sets each bar passed from the pointer's height.
    Disabled (dimmed) bars do not respond.

    Each bar the press reaches is held (its edit open, the host hearing its gesture from its
    first change) until the mouse is released, however often the pointer comes back to it, so a
    host recording the lane takes the whole press. Message thread. */
class ZvGridStepSlider : public ZvGridCompBase
{
public:
    enum Kind
    {
        attack = 0,
        gate = 1,
        level = 2,
        probability = 3
    };

    static constexpr const char* levelParamPrefix = "grid_volstep";

    explicit ZvGridStepSlider (int kind);
    ~ZvGridStepSlider() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    juce::Component* getStepControl (int step) override { return steps[step]; }

    /** With a mouse button down, sets the bar under the event from the pointer's height (the
        bar's own press the first time in this press, a drag of it afterwards); without one,
        releases the bars. */
    void handleMouse (const juce::MouseEvent&);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    juce::SharedResourcePointer<ZvCLAF_GridSlider> stepLaf;
    const int sliderKind;
    juce::OwnedArray<juce::Slider> steps;
    StepAttachments<WindowSliderAttachment> attachments;

private:
    /** The step of the bar under the event's horizontal position, or -1. */
    int getStepAt (const juce::MouseEvent&) const;
    /** Releases every bar: each held bar's edit ends. */
    void releaseBars (const juce::MouseEvent&);

    // The bars the current press has reached and holds.
    std::array<bool, numSteps> heldBars {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridStepSlider)
};

#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "editor/WindowAttachments.h"
#include "editor/ZvMeter.h"
#include "lookandfeel/ZvCLAF_LimBypButton.h"
#include "lookandfeel/ZvCLAF_OutKnob.h"
#include "lookandfeel/ZvCLAF_OutLockButton.h"
#include "lookandfeel/ZvCLAF_ParamNameLabel.h"
#include "lookandfeel/ZvCLAF_SectionLabel.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The footer's output page: width, gain and level sliders and the limiter switch bound to the
    output stage's host parameters, the output lock, and the two level meters. The output lock is
    no parameter: each click copies its state into the processor's output-lock flag (found through
    the editor the panel lives in), which makes state and preset loads keep the output parameters.
    An effect-bypass button is built but never shown and bound to nothing.

    The meter unit inside runs the "Meter Thread" for as long as this panel exists. Message
    thread. */
class Kerfmill_Footer_DefPanel : public Kerfmill_GuiBase
{
public:
    /** A slider that snaps the values strictly between 0.95 and 1.05 to 1.0, the neutral width. */
    class SnapSlider_Center : public juce::Slider
    {
    public:
        static constexpr double centre = 1.0;
        static constexpr double snapLow = 0.95;
        static constexpr double snapHigh = 1.05;

        SnapSlider_Center() = default;

        double snapValue (double value, DragMode) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapSlider_Center)
    };

    Kerfmill_Footer_DefPanel (juce::AudioProcessorValueTreeState& state, ZvMeter& left, ZvMeter& right);
    ~Kerfmill_Footer_DefPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    /** The output lock; the editor sets its state from the processor's flag when it opens. */
    juce::TextButton& getLockButton() noexcept { return lockButton; }

private:
    juce::SharedResourcePointer<ZvCLAF_ParamNameLabel> paramNameLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_SectionLabel> sectionLabelLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_OutKnob> outKnobLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_LimBypButton> limBypLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_OutLockButton> outLockLookAndFeel;

    // The layout's rectangles, recomputed when the size changes.
    juce::Rectangle<int> sectionLabelArea, widthLabelArea, gainLabelArea, levelLabelArea;
    juce::Rectangle<int> limiterButtonArea, lockButtonArea;
    juce::Rectangle<int> widthSliderArea, gainSliderArea, levelSliderArea, meterUnitArea;

public:
    // The panel's controls; tests and the footer reach them here.
    juce::Label sectionLabel;
    juce::Label widthLabel, gainLabel, levelLabel;
    SnapSlider_Center widthSlider;
    juce::Slider gainSlider, levelSlider;
    juce::TextButton limiterButton, bypassButton, lockButton;
    ZvLevelMeterUnit meterUnit;

private:
    juce::OwnedArray<WindowSliderAttachment> sliderAttachments;
    juce::OwnedArray<WindowButtonAttachment> buttonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_Footer_DefPanel)
};

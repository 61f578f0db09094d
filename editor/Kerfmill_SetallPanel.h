#pragma once

#include "editor/ZvRndSetallRotDup_Base.h"
#include "lookandfeel/ZvCLAF_NumbBoxSlider.h"
#include "lookandfeel/ZvCLAF_RndRstButton.h"

/** The SET ALL tool: a target list (the ten rows), a value box named after the chosen target so
    that it reads in that lane's terms, and "Set", which gives every unlocked step of the target
    lane that value. Message thread. */
class Kerfmill_SetallPanel : public ZvRndSetallRotDup_Base
{
public:
    Kerfmill_SetallPanel();
    ~Kerfmill_SetallPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<ZvCLAF_NumbBoxSlider> knobLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_RndRstButton> buttonLookAndFeel;

    /** Where the last layout put the "Target" and "Value" captions. */
    juce::Rectangle<int> getTargetLabelArea() const noexcept { return targetLabelArea; }
    juce::Rectangle<int> getValueLabelArea() const noexcept { return valueLabelArea; }

    juce::TextButton setButton;
    juce::ComboBox targetCombo;
    juce::Slider valueKnob;

private:
    juce::Rectangle<int> targetLabelArea, valueLabelArea, setButtonArea, targetListArea, valueKnobArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_SetallPanel)
};

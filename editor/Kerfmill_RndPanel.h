#pragma once

#include "editor/ZvRndSetallRotDup_Base.h"
#include "lookandfeel/ZvCLAF_NumbBoxSlider.h"
#include "lookandfeel/ZvCLAF_RndRstButton.h"
#include "lookandfeel/ZvCLAF_TickButton.h"

/** The RANDOMIZE tool: ten row switches, the amount box ("rndrange") and the "Rnd" and "Reset"
    buttons. The switches and the amount are stored in the state tree's `stepctrl` child as they
    change. Message thread. */
class Kerfmill_RndPanel : public ZvRndSetallRotDup_Base
{
public:
    Kerfmill_RndPanel();
    ~Kerfmill_RndPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<ZvCLAF_TickButton> switchLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_NumbBoxSlider> knobLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_RndRstButton> buttonLookAndFeel;

    std::array<juce::Rectangle<int>, numRows> switchAreas;
    juce::Rectangle<int> amountArea;
    std::array<juce::Rectangle<int>, 2> buttonAreas;

    std::array<juce::ToggleButton, numRows> targetButtons;
    juce::TextButton rndButton, resetButton;
    juce::Slider amountKnob;
    const juce::StringArray targetLabels;
    const juce::StringArray targetIds { "rndtarget_slice", "rndtarget_onoff", "rndtarget_div", "rndtarget_shape",
                                        "rndtarget_rev", "rndtarget_pitch", "rndtarget_prob", "rndtarget_atk",
                                        "rndtarget_gate", "rndtarget_lev" };
    const juce::String amountId { "rndrange" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_RndPanel)
};

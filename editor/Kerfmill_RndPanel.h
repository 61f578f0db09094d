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
    /** The `stepctrl` properties of the switches and of the amount (ZvParamBase's names). */
    const juce::StringArray targetIds;
    const juce::String amountId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_RndPanel)
};

#pragma once

#include "editor/ZvRndSetallRotDup_Base.h"
#include "lookandfeel/ZvCLAF_RndRstButton.h"
#include "lookandfeel/ZvCLAF_TickButton.h"

/** The ROTATE tool: ten row switches and the "<" and ">" buttons, which rotate the switched-on
    lanes by one step within the sequence window. The switches are stored in the state tree's
    `stepctrl` child as they change. Message thread. */
class Kerfmill_RotPanel : public ZvRndSetallRotDup_Base
{
public:
    Kerfmill_RotPanel();
    ~Kerfmill_RotPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<ZvCLAF_TickButton> switchLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_RndRstButton> buttonLookAndFeel;

    std::array<juce::Rectangle<int>, numRows> switchAreas;
    std::array<juce::Rectangle<int>, 2> buttonAreas;

    std::array<juce::ToggleButton, numRows> targetButtons;
    juce::TextButton leftButton, rightButton;
    const juce::StringArray targetLabels;
    /** The `stepctrl` properties of the switches (ZvParamBase's names). */
    const juce::StringArray targetIds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_RotPanel)
};

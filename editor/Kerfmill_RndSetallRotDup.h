#pragma once

#include "editor/Kerfmill_DupPanel.h"
#include "editor/Kerfmill_GuiBase.h"
#include "editor/Kerfmill_RndPanel.h"
#include "editor/Kerfmill_RotPanel.h"
#include "editor/Kerfmill_SetallPanel.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The step tools that the sequencer strip opens in a call-out box: the randomise, set-all,
    rotate and duplicate panels side by side. The randomise and rotate switches and the randomise
    amount start from the state tree's `stepctrl` child, so they come back each time the tools
    open. Message thread. */
class Kerfmill_RndSetallRotDup : public Kerfmill_GuiBase
{
public:
    static constexpr int numPanels = 4;

    /** Builds the four panels and sets the switches and the amount from `state`'s `stepctrl`
        child (a missing child or property reads as 0), without storing anything back. */
    explicit Kerfmill_RndSetallRotDup (juce::AudioProcessorValueTreeState& state);
    ~Kerfmill_RndSetallRotDup() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    std::array<juce::Rectangle<int>, numPanels> panelAreas;
    Kerfmill_RndPanel rndPanel;
    Kerfmill_SetallPanel setallPanel;
    Kerfmill_RotPanel rotPanel;
    Kerfmill_DupPanel dupPanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_RndSetallRotDup)
};

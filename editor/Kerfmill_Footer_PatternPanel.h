#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "editor/PatternButtonPanel.h"
#include "editor/PatternChainerStepLed.h"
#include "editor/PatternSectionButtonPanel.h"
#include "lookandfeel/ZvCLAF_ChainerStepMenu.h"
#include "lookandfeel/ZvCLAF_ParamNameLabel.h"
#include "lookandfeel/ZvCLAF_PowerButton.h"
#include "lookandfeel/ZvCLAF_SectionLabel.h"
#include "lookandfeel/ZvCLAF_StartSizeMenu.h"
#include "lookandfeel/ZvCLAF_TickButton.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>

/** The footer's pattern page: the 24 pattern snapshot buttons with the copy hint above them.

    It also builds the pattern chainer's controls (on/off and host-sync switches, increment, start
    and size boxes, 64 chain-step boxes, section buttons and the chain-position LED). They act on
    one another when they receive events, but reach neither a host parameter nor the sequencer,
    and the layout gives them no room: only the LED reads something of the rest of the system,
    the chainer's position value. Message thread. */
class Kerfmill_Footer_PatternPanel : public Kerfmill_GuiBase
{
public:
    static constexpr int numChainSteps = 64;
    static constexpr int chainStepsPerSection = 16;
    static constexpr float dimmedChainStepAlpha = 0.1f;

    Kerfmill_Footer_PatternPanel (juce::AudioProcessorValueTreeState& state, const juce::Value& chainPosition);
    ~Kerfmill_Footer_PatternPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    /** Shows the chain-step boxes of the section panel's current section and hides the others. */
    void updateStepMenuVisible();

    /** Makes the LED row and the chain-step boxes stand for section `section` (0..3). */
    void showChainSection (int section);

    const juce::Rectangle<int>& getSnapshotArea() const noexcept { return snapshotArea; }
    const juce::Rectangle<int>& getHintArea() const noexcept { return hintArea; }

private:
    /** Lights the chain-step boxes from the start box's item over the size box's item count. */
    void updateChainRange();
    /** The power button's click action. */
    void chainerPowerChanged();

    juce::SharedResourcePointer<ZvCLAF_SectionLabel> sectionLabelLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_PowerButton> powerLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_StartSizeMenu> startSizeLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_ChainerStepMenu> chainStepLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_TickButton> tickLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_ParamNameLabel> nameLabelLookAndFeel;

    juce::Rectangle<int> snapshotArea, hintArea;

public:
    // The panel's controls, in the order they are built; tests and the footer reach them here.
    juce::Label chainerLabel;
    PatternButtonPanel snapshotPanel;
    juce::TextButton chainerPowerButton;
    juce::ToggleButton hostSyncButton;
    juce::ComboBox chainIncrementBox, chainStartBox, chainSizeBox;
    std::array<juce::ComboBox, numChainSteps> chainStepBoxes;
    PatternSectionButtonPanel sectionPanel;
    juce::Label copyHintLabel;
    PatternChainerStepLed chainLed;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_Footer_PatternPanel)
};

#pragma once

#include "editor/ZvRndSetallRotDup_Base.h"
#include "lookandfeel/ZvCLAF_RndRstButton.h"

/** The DUPLICATE tool: a length list (2..8 steps) and "Trig", which copies the first steps over
    the unlocked rest of every lane. The list is cleared after each run. Message thread. */
class Kerfmill_DupPanel : public ZvRndSetallRotDup_Base
{
public:
    static constexpr int minLength = 2;
    static constexpr int maxLength = 8;

    Kerfmill_DupPanel();
    ~Kerfmill_DupPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<ZvCLAF_RndRstButton> buttonLookAndFeel;

    /** Where the last layout put the "Size" caption. */
    juce::Rectangle<int> getSizeLabelArea() const noexcept { return sizeLabelArea; }

    juce::TextButton trigButton;
    juce::ComboBox lengthCombo;

private:
    juce::Rectangle<int> sizeLabelArea, trigButtonArea, lengthListArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_DupPanel)
};

#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws toggle buttons as a rounded tick box followed by the text in the medium face: the step
    tools' row switches and the chainer's "SyncToHostPos" switch, which gets smaller text and a
    relatively larger box. Colours come from the button's toggle colour ids; a disabled button's
    text is drawn at half opacity. One process-wide instance, held through
    juce::SharedResourcePointer. Message thread. */
class ZvCLAF_TickButton : public ZvCLAF_Base
{
public:
    static constexpr float syncTextPerHeight = 0.45f;
    static constexpr float syncBoxPerText = 1.2f;
    static constexpr float textPerHeight = 0.7f;
    static constexpr float boxPerText = 1.1f;
    static constexpr float boxX = 4.0f;

    ZvCLAF_TickButton() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_TickButton)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tooltip line along the bottom of the window: a label that shows the tooltip of whatever
    control is under the mouse, refreshed every 123 ms, like a help line. Message thread. */
class TooltipComponent : public juce::Label,
                         public juce::Timer
{
public:
    static constexpr int refreshIntervalMs = 123;

    /** Named "tooltip", empty; starts refreshing unless the main pointer is a touch input. */
    TooltipComponent();
    ~TooltipComponent() override;

    /** Shows the tip of the component under the main mouse source (none for a touch input). */
    void timerCallback() override;

    /** The tooltip of `component`: empty for none, for a component that gives no tooltips, and
        for one that a modal component in front of it blocks. */
    virtual juce::String getTipFor (juce::Component* component);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};

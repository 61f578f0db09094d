#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main panel's tab component: the framework's, with a content area filled in a soft
    diagonal gradient of the current tab's colour. Message thread. */
class CustomTabbedComp : public juce::TabbedComponent
{
public:
    static constexpr float gradientBrightening = 0.1f;
    static constexpr float gradientEndSaturation = 0.1f;
    static constexpr float gradientEndDarkening = 0.09f;
    static constexpr float gradientEndXPerWidth = 0.9f;
    static constexpr float gradientEndYPerHeight = 1.1f;

    explicit CustomTabbedComp (juce::TabbedButtonBar::Orientation orientation);
    ~CustomTabbedComp() override;

    void paint (juce::Graphics&) override;

    /** The part of the component that is not tab bar. */
    juce::Rectangle<int> getContentArea() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomTabbedComp)
};

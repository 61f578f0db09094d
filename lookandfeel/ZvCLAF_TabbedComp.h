#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The main panel's tab bar: flat tabs without overlap, the front tab filled plainly in its tab
    colour and open towards the content, the others with a soft vertical gradient, and a light
    shadow with an outline line along the bar. The panel that uses it sets the tab text colours
    and the default sans-serif name on it. Message thread. */
class ZvCLAF_TabbedComp : public ZvCLAF_Base
{
public:
    static constexpr float bestWidthFontFactor = 1.2f;
    static constexpr float textFontFactor = 0.75f;
    static constexpr int minimumWidthInDepths = 2;
    static constexpr int maximumWidthInDepths = 30;
    static constexpr float backTabBrighten = 0.2f;
    static constexpr float backTabDarken = 0.1f;
    static constexpr juce::uint8 activeTextAlpha = 0xff;
    static constexpr juce::uint8 idleTextAlpha = 0xcc;
    static constexpr juce::uint8 disabledTextAlpha = 0x4c;
    static constexpr juce::uint8 shadowAlpha = 0x14;
    static constexpr juce::uint8 disabledShadowAlpha = 0x0a;
    // The shadow covers 15 % of the bar on the side facing the content.
    static constexpr float shadowDepthFactor = 0.15f;
    static constexpr float shadowStartFactor = 0.85f;

    ZvCLAF_TabbedComp() = default;

    int getTabButtonSpaceAroundImage() override { return 0; }
    int getTabButtonOverlap (int) override { return -1; }
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

private:
    /** The text colour of a tab: contrasting with its tab colour, unless the bar or this
        look-and-feel names one for front or back tabs. */
    juce::Colour getTabTextColour (juce::TabBarButton&, juce::Colour tabColour, bool isMouseOver, bool isMouseDown) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_TabbedComp)
};

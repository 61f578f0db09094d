/*
 * Fills the page area of a tabbed component, the part the tab bar leaves, with a diagonal gradient
 * of the current tab's colour. getContentArea finds that area for each of the four tab
 * orientations, and paint clips to it before filling.
 */
#include "editor/CustomTabbedComp.h"

CustomTabbedComp::CustomTabbedComp (juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent (orientation)
{
}

CustomTabbedComp::~CustomTabbedComp() = default;

juce::Rectangle<int> CustomTabbedComp::getContentArea() const
{
    const auto depth = getTabBarDepth();
    const auto w = getWidth();
    const auto h = getHeight();

    // Each case removes the bar's depth from the side the tabs sit on, clamped so the area never
    // gets a negative size: with tabs at the top, depth 30 and height 20, y is 20 and the height
    // is 0.
    switch (getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtTop:
        {
            const auto y = juce::jmin (depth, h);
            return { 0, y, w, h - y };
        }
        case juce::TabbedButtonBar::TabsAtBottom:
            return { 0, 0, w, juce::jmax (0, h - depth) };
        case juce::TabbedButtonBar::TabsAtLeft:
        {
            const auto x = juce::jmin (depth, w);
            return { x, 0, w - x, h };
        }
        case juce::TabbedButtonBar::TabsAtRight:
            return { 0, 0, juce::jmax (0, w - depth), h };
        default:
            return getLocalBounds();
    }
}

void CustomTabbedComp::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TabbedComponent::backgroundColourId));

    const auto content = getContentArea();
    g.reduceClipRegion (content);

    const auto current = getCurrentTabIndex();
    const auto colour = current >= 0 ? getTabBackgroundColour (current) : juce::Colours::transparentBlack;

    // The end point is measured from the component's origin, not from the area's corner: a 405 by
    // 300 area at (0, 30) gets a gradient from (0, 30) to (364, 330), fading past the area's
    // bottom.
    const auto endX = (int) ((float) content.getWidth() * gradientEndXPerWidth);
    const auto endY = (int) ((float) content.getHeight() * gradientEndYPerHeight);
    g.setGradientFill (juce::ColourGradient (colour.brighter (gradientBrightening), (float) content.getX(), (float) content.getY(),
                                             colour.withSaturation (gradientEndSaturation).darker (gradientEndDarkening),
                                             (float) endX, (float) endY, false));
    g.fillRect (content);
}

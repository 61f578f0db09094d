/*
 * Draws the tab bar: tab widths from the trimmed text, tab fills and outlines by orientation,
 * rotated text for side tabs, and a shadow strip behind the front tab. drawTabButton fills the tab
 * and outlines three sides. It then lays the text out in an unrotated length-by-depth box and
 * moves it into place with a transform. getTabTextColour prefers a colour set on the bar, then one
 * set on this look-and-feel, and otherwise falls back to a black or white contrast.
 */
#include "lookandfeel/ZvCLAF_TabbedComp.h"
#include <cmath>

int ZvCLAF_TabbedComp::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    // The font height is 1.2 times the tab depth. With the overlap of -1, twice the overlap takes
    // 2 pixels off the text width.
    const juce::Font font (bestWidthFontFactor * (float) tabDepth);
    auto width = (int) std::ceil (font.getStringWidthFloat (button.getButtonText().trim()))
                 + 2 * getTabButtonOverlap (tabDepth);

    // An extra component adds its extent along the bar: its height on vertical bars, its width
    // otherwise.
    if (auto* extra = button.getExtraComponent())
        width += button.getTabbedButtonBar().isVertical() ? extra->getHeight() : extra->getWidth();

    // The width is clamped to between 2 and 30 depths: at depth 20 any width from 40 to 600 is
    // kept.
    return juce::jlimit (minimumWidthInDepths * tabDepth, maximumWidthInDepths * tabDepth, width);
}

juce::Colour ZvCLAF_TabbedComp::getTabTextColour (juce::TabBarButton& button, juce::Colour tabColour,
                                                  bool isMouseOver, bool isMouseDown) const
{
    // Hover or press gives full alpha and idle gives 80 %. A disabled tab overrides both with
    // about 30 %.
    auto alpha = isMouseOver || isMouseDown ? activeTextAlpha : idleTextAlpha;
    if (! button.isEnabled())
        alpha = disabledTextAlpha;

    // Tab colours with a perceived brightness of 0.5 or more get black text; darker ones get
    // white.
    auto colour = (tabColour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white)
                      .withAlpha (alpha);

    const auto id = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                        : juce::TabbedButtonBar::tabTextColourId;
    auto& bar = button.getTabbedButtonBar();

    // The computed contrast colour, with its alpha, is used only when neither the bar nor this
    // look-and-feel names a colour for this front or back tab.
    if (bar.isColourSpecified (id))
        return bar.findColour (id);
    if (isColourSpecified (id))
        return findColour (id);
    return colour;
}

void ZvCLAF_TabbedComp::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto tabColour = button.getTabBackgroundColour();

    // The front tab, which is toggled on, is filled flat; back tabs get a gradient.
    if (button.getToggleState())
    {
        g.setColour (tabColour);
    }
    else
    {
        const auto a = area.toFloat();
        juce::Point<float> from, to;

        // Top tabs run from brighter at the top to darker at the bottom; bottom and left tabs run
        // from brighter at the bottom to darker at the top; right tabs run from brighter at the
        // right to darker at the left.
        switch (orientation)
        {
            case juce::TabbedButtonBar::TabsAtBottom:
            case juce::TabbedButtonBar::TabsAtLeft:  from = a.getBottomLeft(); to = a.getTopLeft(); break;
            case juce::TabbedButtonBar::TabsAtRight: from = a.getTopRight();   to = a.getTopLeft(); break;
            case juce::TabbedButtonBar::TabsAtTop:
            default:                                 from = a.getTopLeft();    to = a.getBottomLeft(); break;
        }

        g.setGradientFill (juce::ColourGradient (tabColour.brighter (backTabBrighten), from,
                                                 tabColour.darker (backTabDarken), to, false));
    }

    g.fillRect (area);

    // Outline: every side but the one facing the content.
    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    auto r = area;
    // Each removeFrom call shrinks r, so later sides don't overdraw corners already filled. The
    // side skipped is the one facing the content: tabs at the top get no bottom line.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom) g.fillRect (r.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)    g.fillRect (r.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)  g.fillRect (r.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)   g.fillRect (r.removeFromRight (1));

    const auto textArea = button.getTextArea();
    const bool vertical = orientation == juce::TabbedButtonBar::TabsAtLeft
                       || orientation == juce::TabbedButtonBar::TabsAtRight;
    // On side tabs the text area's height is the reading length, so length and depth swap and the
    // layout is built as if horizontal.
    auto length = (float) textArea.getWidth();
    auto depth = (float) textArea.getHeight();
    if (vertical)
        std::swap (length, depth);

    juce::Font font (textFontFactor * depth);
    // The underline marks keyboard focus on the tab.
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.append (button.getButtonText().trim(), font, getTabTextColour (button, tabColour, isMouseOver, isMouseDown));

    juce::TextLayout layout;
    // The wrapping width is the reading length; the layout is drawn in a length-by-depth box at
    // the origin, before the transform places it.
    layout.createLayout (text, length);

    juce::AffineTransform transform;
    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtRight:
            // A quarter turn clockwise, with the origin moved to the text area's top-right, makes
            // the text read downwards with its top facing right; the box then extends down by
            // length and left by depth.
            transform = juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)
                            .translated (textArea.toFloat().getTopRight());
            break;
        case juce::TabbedButtonBar::TabsAtLeft:
            // Read from bottom to top, like a book spine on the left.
            transform = juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                            .translated (textArea.toFloat().getBottomLeft());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            transform = juce::AffineTransform::translation (textArea.toFloat().getTopLeft());
            break;
    }

    g.addTransform (transform);
    layout.draw (g, { length, depth });
}

void ZvCLAF_TabbedComp::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    // The shadow alpha is about 8 % when the bar is enabled and about 4 % when it is disabled.
    const auto shadowColour = juce::Colours::black.withAlpha (bar.isEnabled() ? shadowAlpha : disabledShadowAlpha);
    const auto fw = (float) w;
    const auto fh = (float) h;

    juce::Rectangle<int> shadow, line;
    juce::Point<float> from, to;

    // Bottom and right bars shade inward from their top or left edge over 15 % of the bar. Other
    // orientations shade from the bottom edge up to 85 % of the height and draw the line on the
    // bottom row: at height 40 the shadow spans y 34 to 40.
    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtBottom:
            from = { 0.0f, 0.0f };
            to = { 0.0f, shadowDepthFactor * fh };
            shadow = { 0, 0, w, (int) (shadowDepthFactor * fh) };
            line = { 0, 0, w, 1 };
            break;

        case juce::TabbedButtonBar::TabsAtRight:
            from = { 0.0f, 0.0f };
            to = { shadowDepthFactor * fw, 0.0f };
            shadow = { 0, 0, (int) (shadowDepthFactor * fw), h };
            line = { 0, 0, 1, h };
            break;

        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtLeft:
        default:
        {
            const auto shadowTop = (int) (shadowStartFactor * fh);
            from = { 0.0f, fh };
            to = { 0.0f, shadowStartFactor * fh };
            shadow = { 0, shadowTop, w, h - shadowTop };
            line = { 0, h - 1, w, 1 };
            break;
        }
    }

    g.setGradientFill (juce::ColourGradient (shadowColour, from, juce::Colours::transparentBlack, to, false));
    // The strip is expanded by 2 pixels on every side before filling, so the fill reaches past its
    // computed edges.
    g.fillRect (shadow.expanded (2, 2));

    // The one-pixel outline is drawn after the shadow, so it sits on top.
    g.setColour (bar.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    g.fillRect (line);
}

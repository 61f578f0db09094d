/*
 * Paints the sample-name label as a fitted prefix in the left quarter and the label's text in a
 * rounded name box filling the rest. getNameBox computes that box and is static, so the same
 * geometry can be found without an instance.
 */
#include "lookandfeel/ZvCLAF_SampleNameLabel.h"

namespace
{
    constexpr float minimumHorizontalScale = 0.1f;
}

juce::Rectangle<int> ZvCLAF_SampleNameLabel::getNameBox (int width, int height)
{
    const auto prefixWidth = (int) (prefixWidthFactor * (float) width);
    // Only a zero or negative width fails this test. Example: width 200 gives a prefix of 50 and a
    // box at x 51 that is 149 wide, leaving a 1-pixel gap.
    const auto x = width > prefixWidth ? prefixWidth + 1 : width;
    return { x, 0, juce::jmax (0, width - prefixWidth - 1), height };
}

void ZvCLAF_SampleNameLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = label.getWidth();
    const auto h = label.getHeight();
    const auto background = label.findColour (juce::Label::backgroundColourId);
    const auto textColour = label.findColour (juce::Label::textColourId);

    g.fillAll (background);

    // Point heights are rounded to whole numbers: a 25-pixel label gives an 18-point prefix and a
    // 20-point name.
    g.setFont (getFontWithPointHeight (mediumFace, (float) juce::roundToInt (prefixHeightFactor * (float) h)));
    g.setColour (textColour);
    // The prefix is fitted to the quarter on one line and may shrink to 0.1 of its width.
    g.drawFittedText (prefix, 0, 0, (int) (prefixWidthFactor * (float) w), h,
                      juce::Justification::centred, 1, minimumHorizontalScale);

    // A second fill of the name box: with a translucent background the box shows denser than the
    // prefix area.
    const auto nameBox = getNameBox (w, h);
    g.setColour (background);
    g.fillRoundedRectangle (nameBox.toFloat(), nameBoxCorner);

    g.setFont (getFontWithPointHeight (semiBoldFace, (float) juce::roundToInt (nameHeightFactor * (float) h)));
    g.setColour (textColour);
    // The final true lets drawText shorten an overlong name with an ellipsis.
    g.drawText (label.getText(), nameBox, juce::Justification::centred, true);
}

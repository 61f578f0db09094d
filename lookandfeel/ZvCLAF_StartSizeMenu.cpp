/*
 * Paints the value boxes. drawComboBox draws a framed rounded box through
 * ZvButtonFaces::drawFramedBox and strokes a "v" arrow in a zone near the right edge.
 * getComboBoxFont and positionComboBoxText size and place the box's own text label.
 * positionComboBoxText takes its font from getComboBoxFont, so the two always agree.
 */
#include "lookandfeel/ZvCLAF_StartSizeMenu.h"
#include "lookandfeel/ZvButtonFaces.h"

namespace
{
    constexpr float arrowZoneStart = 0.78f;
    constexpr float arrowZoneEnd = 0.94f;
    constexpr int arrowInset = 3;
    constexpr int arrowRise = 2;
    constexpr int arrowDrop = 3;
    constexpr float arrowThickness = 2.0f;
    constexpr float textRightCutPerWidth = 0.25f;
    constexpr float textBottomCutPerHeight = 0.03f;
    constexpr int textLeft = 2;
    constexpr int textTop = 1;
    constexpr float minimumHorizontalScale = 0.1f;
}

void ZvCLAF_StartSizeMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    ZvButtonFaces::drawFramedBox (g, box, width, height, cornerSize);

    // The arrow zone runs from 78% to 94% of the width, and jmin and jmax keep it from having a
    // negative width. Example: width 100 gives a zone from 78 to 94, 16 wide.
    const auto x0 = (int) (arrowZoneStart * (float) width);
    const auto x1 = (int) (arrowZoneEnd * (float) width);
    const auto zoneX = juce::jmin (x0, x1);
    const auto zoneWidth = juce::jmax (0, x1 - x0);
    const auto cy = height / 2;

    juce::Path arrow;
    // The arrow's ends sit 3 pixels inside the zone and 2 above the centre line; its tip is
    // halfway across and 3 below. At 100 × 24 the points are (81, 10), (86, 15) and (91, 10).
    arrow.startNewSubPath ((float) (zoneX + arrowInset), (float) (cy - arrowRise));
    arrow.lineTo ((float) (zoneX + zoneWidth / 2), (float) (cy + arrowDrop));
    arrow.lineTo ((float) (zoneX + zoneWidth - arrowInset), (float) (cy - arrowRise));

    // withAlpha replaces the arrow colour's alpha rather than scaling it, so the enabled and
    // disabled arrows have fixed opacities.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? enabledArrowAlpha : disabledArrowAlpha));
    g.strokePath (arrow, juce::PathStrokeType (arrowThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font ZvCLAF_StartSizeMenu::getComboBoxFont (juce::ComboBox& box)
{
    // A 30-pixel box gives a 15-point font (14.7 rounded).
    return getFontWithPointHeight (boldFace, (float) juce::roundToInt (textPointPerHeight * (float) box.getHeight()));
}

void ZvCLAF_StartSizeMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth();
    const auto h = box.getHeight();
    // The label starts at fixed 2- and 1-pixel offsets, with a quarter of the width and 3% of the
    // height cut off. Example: 100 × 30 gives (2, 1, 75, 29).
    label.setBounds (textLeft, textTop, w - juce::roundToInt (textRightCutPerWidth * (float) w),
                     h - juce::roundToInt (textBottomCutPerHeight * (float) h));
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
    // Text may shrink to 0.1 of its width before it is cut.
    label.setMinimumHorizontalScale (minimumHorizontalScale);
}

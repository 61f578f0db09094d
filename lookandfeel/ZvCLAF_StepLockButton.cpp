/*
 * Paints a lock toggle entirely in the button background pass: a padlock icon at the left, then a
 * rounded switch track, its ON or OFF text and a gradient knob, then an optional hover frame. The
 * toggle state picks the icon, the text, the text's justification and the knob position. The
 * enabled state picks a filled or an outlined icon and allows the hover frame. The text pass is
 * left empty so the text is not drawn a second time.
 */
#include "lookandfeel/ZvCLAF_StepLockButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr float trackOfWidth = 0.75f;         // the part of the cell right of the padlock
    constexpr float iconLeftOfIconWidth = 0.08f;
    constexpr float knobMarginOfHeight = 0.15f;
    constexpr float trackLeftOfIconWidth = 1.25f;
    constexpr float trackRightOfWidth = 0.98f;
    constexpr float trackCornerSize = 4.0f;
    constexpr float textInsetOfTrack = 0.1f;
    constexpr float textHeightOfCell = 0.7f;
    constexpr float minimumTextScale = 0.5f;
    constexpr float knobCentreLocked = 0.83f;     // knob centre as a fraction of the track
    constexpr float knobCentreUnlocked = 0.2f;
    constexpr float disabledOutlineAlpha = 0.7f;
    constexpr float hoverFrameThickness = 2.0f;
    constexpr juce::uint8 hoverFrameAlpha = 0xcc;
}

void ZvCLAF_StepLockButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool shouldDrawButtonAsHighlighted, bool)
{
    const auto isLocked = button.getToggleState();
    const auto isEnabled = button.isEnabled();
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    // The icon column is the width the track fraction leaves over: width 100 gives 100 - 75 = 25.
    const auto iconWidth = juce::jmax (0, width - (int) (trackOfWidth * (float) width));
    // The knob is the height less a truncated 15 % margin at top and bottom: height 20 gives 20 -
    // 2 * 3 = 14.
    const auto knobSize = juce::jmax (0, height - 2 * (int) (knobMarginOfHeight * (float) height));

    // The icon area starts 8 % of the icon width in and spans the full height; loadFitted scales
    // the chosen path into it.
    const auto iconArea = juce::Rectangle<float> (iconLeftOfIconWidth * (float) iconWidth, 0.0f, (float) iconWidth,
                                                  (float) juce::jmax (0, height));
    const auto icon = ZvIconDrawing::loadFitted (isLocked ? ZvIcons::lockClose2Data : ZvIcons::lockOpen2Data, iconArea);
    const auto iconColour = button.findColour (juce::TextButton::textColourOffId);

    if (isEnabled)
    {
        g.setColour (iconColour);
        g.fillPath (icon);
    }
    else
    {
        // A disabled toggle outlines the icon at 70 % alpha instead of filling it.
        g.setColour (iconColour.withMultipliedAlpha (disabledOutlineAlpha));
        g.strokePath (icon, juce::PathStrokeType (1.0f));
    }

    // The track runs from 1.25 icon widths to 98 % of the width: width 100 gives 31 to 98. On a
    // narrow button where left passes right, jmin and jmax give a zero-width track at the right
    // end.
    const auto left = (int) (trackLeftOfIconWidth * (float) iconWidth);
    const auto right = (int) (trackRightOfWidth * (float) width);
    const auto trackX = juce::jmin (left, right);
    const auto trackWidth = juce::jmax (0, right - left);
    g.setColour (button.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle ((float) trackX, 0.0f, (float) trackWidth, (float) juce::jmax (0, height), trackCornerSize);

    // Text on the side opposite the knob.
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
    // The text is inset by 10 % of the track width on each side. Locked text is justified left
    // because the locked knob sits at the right, and unlocked text is justified right.
    const auto textInset = (int) (textInsetOfTrack * (float) trackWidth);
    const auto textHeight = juce::jmax (0, height - 1);
    g.setColour (onColour);
    g.setFont (getFontWithPointHeight (mediumFace, textHeightOfCell * (float) textHeight));
    g.drawFittedText (isLocked ? "ON" : "OFF", trackX + textInset, 1, juce::jmax (0, trackWidth - 2 * textInset),
                      textHeight, isLocked ? juce::Justification::centredLeft : juce::Justification::centredRight, 1,
                      minimumTextScale);

    const auto knobSizeF = (float) knobSize;
    g.setGradientFill (juce::ColourGradient (onColour.brighter (0.5f), 0.0f, 0.0f, onColour.darker (0.3f),
                                             0.9f * knobSizeF, 3.0f * knobSizeF, false));
    const auto knobCentre = isLocked ? knobCentreLocked : knobCentreUnlocked;
    // The knob is centred at the chosen fraction of the track. For a track from 31 with width 67
    // and a 14-pixel knob, locked gives 31 + 55 - 7 = 79. Its top is the same truncated margin
    // that was subtracted from knobSize, so the knob is centred vertically.
    g.fillEllipse ((float) (trackX + (int) (knobCentre * (float) trackWidth) - knobSize / 2),
                   (float) (int) (knobMarginOfHeight * (float) height), knobSizeF, knobSizeF);

    // The hover frame is drawn only on enabled toggles, 2 pixels thick, in textColourOnId at 80 %
    // alpha.
    if (isEnabled && shouldDrawButtonAsHighlighted)
    {
        g.setColour (button.findColour (juce::TextButton::textColourOnId).withAlpha (hoverFrameAlpha));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), hoverFrameThickness);
    }
}

void ZvCLAF_StepLockButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
    // The background already carries "ON" or "OFF".
}

/*
 * Static painters shared by several look-and-feels; each draws one kind of button face, box or
 * label straight from the component's colours and size. They keep no state, and each call is
 * complete in itself. The file-scope constants fix the bevel, hover, outline and text-fitting
 * values that the header's class constants do not hold.
 */
#include "lookandfeel/ZvButtonFaces.h"
#include "lookandfeel/ZvCLAF_Base.h"

namespace
{
    // Frame colour of the bevelled face. It is opaque, so the face drawn after it hides it except
    // where the face is smaller than the frame.
    const juce::Colour bevelFrameColour { 0xff050505 };
    constexpr float edgeBrighten = 0.4f;
    constexpr float hoverBrighten = 0.35f;
    constexpr juce::uint8 hoverAlpha = 0x80;
    constexpr float bevelWidth = 1.0f;

    constexpr float roundedCornerSize = 4.0f;
    constexpr float focusSaturation = 1.3f;
    constexpr float downContrast = 0.2f;
    constexpr float hoverContrast = 0.1f;
    constexpr float disabledAlpha = 0.5f;
    constexpr float outlineThickness = 1.0f;
    constexpr float hoverOutlineThickness = 1.5f;
    constexpr float hoverOutlineBrighten = 0.3f;
    constexpr juce::uint8 hoverOutlineAlpha = 0xb2;

    constexpr float boxOutlineThickness = 1.0f;
    constexpr float droppedTextMinimumScale = 0.3f;
    constexpr int labelTextInset = 1;
    constexpr float labelTextMinimumScale = 0.1f;
}

void ZvButtonFaces::drawFlatFace (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown)
{
    const auto bounds = button.getLocalBounds();

    g.setColour (button.findColour (isDown ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillRect (bounds);

    if (isHighlighted)
    {
        g.setColour (juce::Colour (hoverTint));
        g.fillRect (bounds);
    }

    if (button.getToggleState())
    {
        g.setColour (juce::Colour (toggleFrameColour));
        // The frame width comes from the height. A height of 30 gives int(5.1) = 5 pixels; a
        // height of 4 gives int(0.68) = 0, raised to the 1-pixel minimum.
        g.drawRect (bounds, juce::jmax (1, (int) (toggleFrameFactor * (float) bounds.getHeight())));
    }
}

void ZvButtonFaces::drawBevelledFace (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> frame,
                                      juce::Rectangle<float> face, float cornerSize, bool isHighlighted)
{
    g.setColour (bevelFrameColour);
    // The frame is filled first, so the face drawn over it leaves only its uncovered margin
    // showing.
    g.fillRoundedRectangle (frame, cornerSize);

    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                   : juce::TextButton::buttonColourId);

    // The face drawn over a lighter copy of itself, shifted in by a pixel: a light top and left edge.
    g.setColour (colour.brighter (edgeBrighten));
    g.fillRoundedRectangle (face, cornerSize);
    g.setColour (colour);
    // The order matters: the lighter copy covers the full face, then the base colour covers all
    // but its left and top pixel. Reversing the two fills would hide the light edge.
    g.fillRoundedRectangle (face.withTrimmedLeft (bevelWidth).withTrimmedTop (bevelWidth), cornerSize);

    if (isHighlighted)
    {
        g.setColour (colour.brighter (hoverBrighten).withAlpha (hoverAlpha));
        g.fillRoundedRectangle (face, cornerSize);
    }
}

void ZvButtonFaces::drawRoundedFace (juce::Graphics& g, juce::Button& button, juce::Colour backgroundColour,
                                     RoundedFace fill, bool isHighlighted, bool isDown)
{
    // Passing true to hasKeyboardFocus also counts focus held by a child of the button.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? focusSaturation : 1.0f);

    // Being held down outranks hovering, so a pressed button under the mouse takes the stronger
    // 0.2 contrast.
    if (isDown)
        base = base.contrasting (downContrast);
    else if (isHighlighted)
        base = base.contrasting (hoverContrast);

    // Shrinking by a pixel and starting at 0.5 keeps a 1-pixel stroke inside the bounds. A button
    // 1 pixel wide gives width 0 and draws nothing.
    const auto width = (float) button.getWidth() - 1.0f;
    const auto height = (float) button.getHeight() - 1.0f;

    if (width <= 0.0f || height <= 0.0f)
        return;

    // Corners are square where the button joins a neighbour, so a row of buttons reads as one bar.
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path shape;
    // A corner is rounded only when neither of its two sides joins a neighbour.
    shape.addRoundedRectangle (0.5f, 0.5f, width, height, roundedCornerSize, roundedCornerSize,
                               ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    // A disabled button ignores backgroundColour, focus and press state alike.
    g.setColour (button.isEnabled() ? base
                                    : button.findColour (juce::TextButton::buttonColourId).withMultipliedAlpha (disabledAlpha));

    if (fill == RoundedFace::filled)
        g.fillPath (shape);
    else
        g.strokePath (shape, juce::PathStrokeType (outlineThickness));

    // The hover outline is stroked over filled and outlined faces alike.
    if (isHighlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).brighter (hoverOutlineBrighten)
                         .withAlpha (hoverOutlineAlpha));
        g.strokePath (shape, juce::PathStrokeType (hoverOutlineThickness));
    }
}

void ZvButtonFaces::drawFramedBox (juce::Graphics& g, juce::ComboBox& box, int width, int height, float cornerSize)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // jmax keeps a zero-sized box from producing a negative rectangle.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1),
                            cornerSize, boxOutlineThickness);
}

void ZvButtonFaces::drawPickerFace (juce::Graphics& g, juce::Button& button, bool isHighlighted)
{
    const auto bounds = button.getLocalBounds().toFloat();

    if (isHighlighted)
    {
        g.setColour (button.findColour (juce::TextButton::textColourOffId));
        g.drawRect (bounds, pickerHighlightFrame);
    }

    if (button.getToggleState())
    {
        // The on fill comes after the hover frame and covers the whole bounds, so a toggled-on
        // picker hides the frame.
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.fillRect (bounds);
    }
}

void ZvButtonFaces::drawDroppedText (juce::Graphics& g, const juce::Component& button, const juce::String& text)
{
    const auto height = button.getHeight();
    // The drop truncates toward zero: a 40-pixel button gives int(1.2) = 1 pixel, and any button
    // under 34 pixels high gives 0.
    const auto drop = (int) (textDropPerHeight * (float) height);
    g.drawFittedText (text, 0, drop, button.getWidth(), juce::jmax (0, height - drop), juce::Justification::centred, 1,
                      droppedTextMinimumScale);
}

void ZvButtonFaces::drawSingleLineLabel (juce::Graphics& g, juce::Label& label, float pointPerHeight)
{
    const auto w = label.getWidth();
    const auto h = label.getHeight();

    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // The point height is rounded to whole points; for example 0.5 × 27 = 13.5 becomes 14 points.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, (float) juce::roundToInt (pointPerHeight * (float) h)));
    g.setColour (label.findColour (juce::Label::textColourId));
    // The inset applies on all four sides. A 100 × 20 label gets a 98 × 18 text area at (1, 1),
    // and sizes under 2 clamp to 0.
    g.drawFittedText (label.getText(), labelTextInset, labelTextInset, juce::jmax (0, w - 2 * labelTextInset),
                      juce::jmax (0, h - 2 * labelTextInset), label.getJustificationType(), 1, labelTextMinimumScale);
}

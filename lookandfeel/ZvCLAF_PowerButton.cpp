/*
 * The background pass stores the frame and inner rectangles and draws the bevelled face; the icon
 * pass, which the framework runs next for the same button, reads innerArea.
 */
#include "lookandfeel/ZvCLAF_PowerButton.h"
#include "lookandfeel/ZvButtonFaces.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr float iconMarginPerHeight = 0.1f;
}

void ZvCLAF_PowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool)
{
    buttonBounds = button.getLocalBounds().toFloat();
    frameArea = buttonBounds;
    // The margin is at least 1 px: a 30 px button gets 2.4, a 10 px one 1.
    innerArea = frameArea.reduced (juce::jmax (1.0f, marginPerHeight * buttonBounds.getHeight()));

    ZvButtonFaces::drawBevelledFace (g, button, frameArea, innerArea, cornerSize, shouldDrawButtonAsHighlighted);
}

void ZvCLAF_PowerButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    // The icon sits a further 10% of the inner height inside the face.
    ZvIconDrawing::fill (g, ZvIcons::onoffSvgData, innerArea.reduced (iconMarginPerHeight * innerArea.getHeight()));
}

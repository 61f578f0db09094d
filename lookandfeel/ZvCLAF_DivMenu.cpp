/*
 * Draws the division boxes: the selected pattern's icon is stretched into the face's icon area,
 * stroked into an outline path, and that outline is filled in the box's text colour. The font and
 * label placement are the shared icon-face ones.
 */
#include "lookandfeel/ZvCLAF_DivMenu.h"
#include "lookandfeel/ZvPathStretch.h"

namespace
{
    constexpr float contentMarginOfHeight = 0.3f;
    constexpr float outlineThickness = 2.0f;
}

juce::Font ZvCLAF_DivMenu::getComboBoxFont (juce::ComboBox&)
{
    return getIconFaceFont();
}

void ZvCLAF_DivMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    positionIconFaceLabel (box, label);
}

void ZvCLAF_DivMenu::drawFaceContent (juce::Graphics& g, juce::ComboBox& box, juce::Rectangle<float> face)
{
    const auto index = box.getSelectedItemIndex();
    // Nothing is drawn when no item is selected (index -1) or when the index lies past the last
    // icon.
    if (! juce::isPositiveAndBelow (index, ZvStepDivData::numIcons))
        return;

    const auto area = getIconArea (face, contentMarginOfHeight);

    // The outline of the stretched icon, filled: hits become frames, rests bars.
    juce::Path outline;
    juce::PathStrokeType (outlineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, ZvPathStretch::stretchInto (divData.getIcon (index), area), {}, 1.0f);

    g.setColour (box.findColour (juce::ComboBox::textColourId));
    g.fillPath (outline);
}

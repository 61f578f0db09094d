/*
 * Draws the step grid's shape boxes. The combo box's text uses the icon-face font and label
 * position, while drawFaceContent paints the selected item as a word or as a fitted, stroked shape
 * icon.
 */
#include "lookandfeel/ZvCLAF_WaveMenu.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr float contentMarginOfHeight = 0.19f;
    constexpr float wordOfHeight = 0.7f;
    constexpr float minimumTextScale = 0.3f;
    constexpr float iconStroke = 2.5f;
    // Items "50" to "52" stand for no single shape and show words.
    constexpr int firstWordItem = 49;
    const char* const words[] = { "Random", "Table1", "Table2" };
}

juce::Font ZvCLAF_WaveMenu::getComboBoxFont (juce::ComboBox&)
{
    return getIconFaceFont();
}

void ZvCLAF_WaveMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    positionIconFaceLabel (box, label);
}

void ZvCLAF_WaveMenu::drawFaceContent (juce::Graphics& g, juce::ComboBox& box, juce::Rectangle<float> face)
{
    const auto index = box.getSelectedItemIndex();
    if (index < 0)
        return;

    const auto area = getIconArea (face, contentMarginOfHeight);
    g.setColour (box.findColour (juce::ComboBox::textColourId));

    // The selected index minus 49 picks a word only when the result is 0 to 2: index 50 gives
    // "Table1", while index 48 gives -1 and falls through to shape icon 48.
    if (juce::isPositiveAndBelow (index - firstWordItem, (int) std::size (words)))
    {
        g.setFont (getFontWithPointHeight (boldFace, wordOfHeight * area.getHeight()));
        g.drawFittedText (words[index - firstWordItem], area.toNearestInt(), juce::Justification::centred, 1,
                          minimumTextScale);
        return;
    }

    // Transformed as a local copy, so the icon held in waveData keeps its own units from one paint
    // to the next.
    auto icon = waveData.getIcon (index);
    icon.applyTransform (ZvIconDrawing::getFitTransform (icon.getBounds(), area));
    g.strokePath (icon, juce::PathStrokeType (iconStroke));
}

/*
 * Paints the preset bar's buttons on a flat face, with an icon in place of the text when the text
 * is one of four listed, else the text itself; getIconArea and drawButtonText both look the text
 * up through findIcon.
 */
#include "lookandfeel/ZvCLAF_PresetButton.h"
#include "lookandfeel/ZvButtonFaces.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    /** The icon a button text stands for, and its margin as a fraction of the button height. */
    struct TextIcon
    {
        const char* text;
        const ZvIconPath& icon;
        float marginFactor;
    };

    // Matching is on the exact button text; any other text is drawn as text.
    const TextIcon textIcons[] = {
        { "<", ZvIcons::arrowLeftSvgData, ZvCLAF_PresetButton::arrowMarginFactor },
        { ">", ZvIcons::arrowRightSvgData, ZvCLAF_PresetButton::arrowMarginFactor },
        { "Undo", ZvIcons::undoSvgData, ZvCLAF_PresetButton::undoRedoMarginFactor },
        { "Redo", ZvIcons::redoSvgData, ZvCLAF_PresetButton::undoRedoMarginFactor },
    };

    const TextIcon* findIcon (const juce::String& text)
    {
        // A linear, case-sensitive scan; the first matching entry wins, and nullptr means plain
        // text.
        for (const auto& entry : textIcons)
            if (text == entry.text)
                return &entry;
        return nullptr;
    }
}

void ZvCLAF_PresetButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    ZvButtonFaces::drawFlatFace (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

juce::Rectangle<float> ZvCLAF_PresetButton::getIconArea (const juce::String& buttonText, int width, int height)
{
    const auto* entry = findIcon (buttonText);
    if (entry == nullptr)
        return {};

    // The margin is truncated to whole pixels: a factor of 0.25 on a 30 px button gives 7, and
    // jmax keeps a too-small button's area at zero size.
    const auto m = (int) (entry->marginFactor * (float) height);
    return juce::Rectangle<int> (m, m, juce::jmax (0, width - 2 * m), juce::jmax (0, height - 2 * m)).toFloat();
}

void ZvCLAF_PresetButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                          bool shouldDrawButtonAsDown)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto text = button.getButtonText();

    g.setFont (getFontWithPointHeight (boldFace, textPointHeightFactor * (float) h));
    // The colour follows the pressed flag, not the toggle state, and applies to icons as well as
    // text.
    g.setColour (button.findColour (shouldDrawButtonAsDown ? juce::TextButton::textColourOnId
                                                           : juce::TextButton::textColourOffId));

    if (const auto* entry = findIcon (text))
    {
        ZvIconDrawing::fill (g, entry->icon, getIconArea (text, w, h));
        // Returning here keeps the text from being drawn over the icon.
        return;
    }

    g.drawFittedText (text, 0, 0, w, h, juce::Justification::centred, 1, minimumHorizontalScale);
}

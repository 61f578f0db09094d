#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The top bar's text buttons: the flat face of ZvButtonFaces (the button's colour, its on
    colour while held down, a faint white tint while the mouse is over it, a green frame while its
    toggle state is on). The texts "<", ">", "Undo" and "Redo" are drawn as icons (left and right arrow, undo
    and redo arrow); any other text as one centred line in the "Bold" face at 0.75 of the
    button height, squeezed down to 0.3 of its width before it is cut.

    Held through juce::SharedResourcePointer by the top bar. Message thread (or the OpenGL
    renderer holding the message thread's lock). */
class ZvCLAF_PresetButton : public ZvCLAF_Base
{
public:
    static constexpr float textPointHeightFactor = 0.75f;
    static constexpr float minimumHorizontalScale = 0.3f;
    static constexpr float arrowMarginFactor = 0.2f;
    static constexpr float undoRedoMarginFactor = 0.01f;

    ZvCLAF_PresetButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** Where the icon for a button text goes in a button of `width` × `height`; an empty
        rectangle for texts drawn as text. */
    static juce::Rectangle<float> getIconArea (const juce::String& buttonText, int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_PresetButton)
};

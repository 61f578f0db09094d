#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What several look-and-feels draw alike: the flat face of the browser button and the top bar's
    buttons, the bevelled face of the limiter, bypass and chainer power buttons, the rounded face
    of the snapshot buttons and of the slice editor's and browser's text buttons, the step
    pickers' button face, the framed face of the strip's and chainer's boxes, button text dropped
    a little below the middle, and the one-line labels of the title and tooltip line. Message
    thread (or the OpenGL renderer holding the message thread's lock). */
class ZvButtonFaces
{
public:
    static constexpr juce::uint32 hoverTint = 0x1fffffff;
    static constexpr juce::uint32 toggleFrameColour = 0xff539388;
    static constexpr float toggleFrameFactor = 0.17f;
    static constexpr float pickerHighlightFrame = 2.0f;
    static constexpr float textDropPerHeight = 0.03f;

    /** Fills the button with its on colour while it is held down, else its off colour (the
        toggle state never chooses the fill); a faint white tint over it while the mouse is over
        it; a green frame max(1, int(0.17 × height)) thick while its toggle state is on. */
    static void drawFlatFace (juce::Graphics&, juce::Button&, bool isHighlighted, bool isDown);

    /** Fills `frame` as a dark rounded frame and `face` in the button's on or off colour (by its
        toggle state), drawn over a lighter copy of itself shifted in by a pixel, so its top and
        left edges show light; tinted lighter while the mouse is over it. */
    static void drawBevelledFace (juce::Graphics&, juce::Button&, juce::Rectangle<float> frame,
                                  juce::Rectangle<float> face, float cornerSize, bool isHighlighted);

    /** Whether a rounded face is filled or only outlined (1 pixel). */
    enum class RoundedFace
    {
        outlined,
        filled
    };

    /** The framework's rounded button: the rectangle (0.5, 0.5, W − 1, H − 1) with 4-pixel corners,
        square where the button joins a neighbour, in `backgroundColour` (its saturation × 1.3 while
        the button has the keyboard focus, contrasting by 0.2 while down, else by 0.1 while the mouse
        is over it), or in half the alpha of its button colour while disabled; while the mouse is
        over it, a 1.5-pixel outline in its on colour brighter by 0.3 at alpha 0xb2. Nothing for a
        button under 2 pixels wide or high. */
    static void drawRoundedFace (juce::Graphics&, juce::Button&, juce::Colour backgroundColour, RoundedFace,
                                 bool isHighlighted, bool isDown);

    /** A combo box's background colour over its whole area and a 1-pixel rounded outline in its
        outline colour along the inside of the edge. */
    static void drawFramedBox (juce::Graphics&, juce::ComboBox&, int width, int height, float cornerSize);

    /** The slice and division pickers' buttons: a 2-pixel frame in the off text colour while the
        mouse is over it, covered by the on fill while its toggle state is on. */
    static void drawPickerFace (juce::Graphics&, juce::Button&, bool isHighlighted);

    /** `text` as one fitted line (squeezed to 0.3 of its width at most), centred in the button's
        width and in its height less a drop of int(0.03 × height) at the top, in the current font
        and colour. */
    static void drawDroppedText (juce::Graphics&, const juce::Component& button, const juce::String& text);

    /** The label's background, then its text as one fitted line in the "Bold" face at
        roundToInt(pointPerHeight × height) points, inset by a pixel, in the label's text colour
        and justification. */
    static void drawSingleLineLabel (juce::Graphics&, juce::Label&, float pointPerHeight);

private:
    ZvButtonFaces() = delete;
};

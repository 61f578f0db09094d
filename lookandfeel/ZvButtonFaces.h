#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Button faces that several look-and-feels draw alike: the flat face of the browser button and
    the top bar's buttons, and the bevelled face of the limiter, bypass and chainer power
    buttons. Message thread (or the OpenGL renderer holding the message thread's lock). */
class ZvButtonFaces
{
public:
    static constexpr juce::uint32 hoverTint = 0x1fffffff;
    static constexpr juce::uint32 toggleFrameColour = 0xff539388;
    static constexpr float toggleFrameFactor = 0.17f;

    /** Fills the button with its on colour while it is held down, else its off colour (the
        toggle state never chooses the fill); a faint white tint over it while the mouse is over
        it; a green frame max(1, int(0.17 × height)) thick while its toggle state is on. */
    static void drawFlatFace (juce::Graphics&, juce::Button&, bool isHighlighted, bool isDown);

    /** Fills `frame` as a dark rounded frame and `face` in the button's on or off colour (by its
        toggle state), drawn over a lighter copy of itself shifted in by a pixel, so its top and
        left edges show light; tinted lighter while the mouse is over it. */
    static void drawBevelledFace (juce::Graphics&, juce::Button&, juce::Rectangle<float> frame,
                                  juce::Rectangle<float> face, float cornerSize, bool isHighlighted);

private:
    ZvButtonFaces() = delete;
};

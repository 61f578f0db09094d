#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One slice marker over the waveform: a head with the marker's name ("1" to "32", or "E" for
    the end marker) and a thin stem. A popup click on the head removes the marker, a drag moves
    it, and the release commits its position to the overlay that owns it (SlicePointsOverlay).
    Only the head takes the mouse; clicks on the stem fall through to the overlay. Message thread. */
class SliceMarker : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    /** The name shown in the head of the end marker. */
    static inline const juce::String endMarkerName { "E" };

    SliceMarker (const juce::String& name, double position);

    /** The slice point as a fraction of the whole sample. */
    double getPosition() const noexcept { return position; }
    void setPosition (double newPosition) noexcept { position = newPosition; }

    bool isEndMarker() const { return getName() == endMarkerName; }

    /** True while the head shows as outlined: the mouse is over it or it is being dragged. */
    bool isHighlighted() const noexcept { return mouseIsOver || dragging; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    double position;
    juce::Path headPath, stemPath;
    juce::Rectangle<int> textArea;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    bool mouseIsOver = false;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliceMarker)
};

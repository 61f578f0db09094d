#include "views/SliceMarker.h"
#include "views/SlicePointsOverlay.h"
#include "lookandfeel/ZvCLAF_Base.h"

namespace
{
    const juce::Colour slicePointColour { 0xfff0f0f0 };
    const juce::Colour endMarkerColour { 0xffffd700 };

    constexpr float stemPerHeight = 0.85f;     // the head is the rest of the marker's height
    constexpr float boxGapPerHead = 0.45f;     // the part of the head taken by the point below the box
    constexpr float textGapPerHead = 0.19f;
    constexpr float fontPerTextHeight = 0.71f;
    constexpr float stemThickness = 1.0f;
    constexpr float outlineThickness = 1.6f;
}

SliceMarker::SliceMarker (const juce::String& name, double initialPosition)
    : juce::Component (name),
      position (initialPosition)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    setTooltip ("Slice Marker  :  sets slice point");
}

void SliceMarker::mouseEnter (const juce::MouseEvent&)
{
    mouseIsOver = true;
    repaint();
}

void SliceMarker::mouseExit (const juce::MouseEvent&)
{
    mouseIsOver = false;
    repaint();
}

void SliceMarker::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        if (auto* overlay = findParentComponentOfClass<SlicePointsOverlay>())
            overlay->removeMarker (*this); // may delete this marker: nothing may follow
        return;
    }

    dragging = true;
    dragger.startDraggingComponent (this, e);
    repaint();
}

void SliceMarker::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        dragger.dragComponent (this, e, &constrainer);
}

void SliceMarker::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();

    if (auto* overlay = findParentComponentOfClass<SlicePointsOverlay>())
        overlay->commitMarkerPosition (*this);
}

bool SliceMarker::hitTest (int x, int y)
{
    return headPath.contains ((float) x, (float) y);
}

void SliceMarker::paint (juce::Graphics& g)
{
    const auto colour = isEndMarker() ? endMarkerColour : slicePointColour;

    g.setColour (colour);
    g.strokePath (stemPath, juce::PathStrokeType (stemThickness));

    if (isHighlighted())
    {
        g.strokePath (headPath, juce::PathStrokeType (outlineThickness));
    }
    else
    {
        g.fillPath (headPath);
        g.setColour (juce::Colours::black);
    }

    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, (float) textArea.getHeight() * fontPerTextHeight));
    g.drawText (getName(), textArea, juce::Justification::centred, true);
}

void SliceMarker::resized()
{
    const auto w = (float) getWidth();
    const auto h = getHeight();
    const auto head = juce::jmax (0, h - (int) (stemPerHeight * (float) h));
    const auto box = juce::jmax (0, head - (int) (boxGapPerHead * (float) head));

    headPath.clear();
    headPath.startNewSubPath (0.0f, (float) box);
    headPath.lineTo (0.0f, 0.0f);
    headPath.lineTo (w, 0.0f);
    headPath.lineTo (w, (float) box);
    headPath.lineTo (w * 0.5f, (float) head);
    headPath.closeSubPath();

    juce::Path stemLine;
    stemLine.startNewSubPath (w * 0.5f, (float) head);
    stemLine.lineTo (w * 0.5f, (float) h);
    stemPath.clear();
    juce::PathStrokeType (stemThickness).createStrokedPath (stemPath, stemLine);

    textArea = { 0, 0, getWidth(), head - (int) (textGapPerHead * (float) head) };

    // Dragging keeps the whole height on its row and at least half the width on screen, so the
    // marker's centre stays over the waveform. Half an odd width is rounded up: rounded down
    // (or to even, as roundToInt does with 6.5) the centre could reach half a pixel off the edge.
    const auto halfWidth = (getWidth() + 1) / 2;
    constrainer.setMinimumOnscreenAmounts (h, halfWidth, h, halfWidth);
}

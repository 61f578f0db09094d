#include "views/SlicePointsOverlay.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    constexpr int markerTop = 2;
    constexpr float markerWidthPerWindowWidth = 0.016f;
    constexpr int minimumMarkerWidth = 10;
    constexpr double minimumAutoSliceEnd = 0.01;
    constexpr double maximumAutoSliceEnd = 1.0;
    // Far beyond any window: marker positions outside 0..1 land off screen, never overflow an int.
    constexpr double maxMarkerOffset = 1 << 24;

    /** By stored position, so the model is written in order whatever the pixels show (a marker
        being dragged has moved on screen but keeps its position until it is released). The
        sort is stable: markers on one position keep their order, the end marker last. */
    struct MarkerOrder
    {
        static int compareElements (const SliceMarker* a, const SliceMarker* b) noexcept
        {
            return a->getPosition() < b->getPosition() ? -1 : (b->getPosition() < a->getPosition() ? 1 : 0);
        }
    };
}

SlicePointsOverlay::SlicePointsOverlay (SliceData& data) : sliceModel (data)
{
    sliceModel.addListener (this);
}

SlicePointsOverlay::~SlicePointsOverlay()
{
    watchWindow (nullptr);
    sliceModel.removeListener (this);
}

int SlicePointsOverlay::markerX (double position, int width, int markerWidth) noexcept
{
    const auto x = juce::jlimit (-maxMarkerOffset, maxMarkerOffset, (double) width * position);
    return (int) x - markerWidth / 2;
}

SliceMarker& SlicePointsOverlay::addMarker (const juce::String& name, double position)
{
    auto* marker = markers.add (std::make_unique<SliceMarker> (name, position));
    addAndMakeVisible (marker);
    return *marker;
}

void SlicePointsOverlay::initialize()
{
    const auto points = sliceModel.readPoints();
    shownReplacement = points.replacementCount;

    for (int k = 1; k <= SliceData::maxSlices; ++k)
        if (const auto position = points.starts[(size_t) k - 1]; position != SliceData::emptySlot)
            addMarker (juce::String (k), position);

    addMarker (SliceMarker::endMarkerName, points.end);
}

void SlicePointsOverlay::clearMarkers()
{
    markers.clear();
}

void SlicePointsOverlay::rebuildFromModel()
{
    clearMarkers();
    initialize();
    resized();
}

void SlicePointsOverlay::slicePointsReplaced()
{
    // A layout pass may have caught up with the replacement already.
    if (sliceModel.getReplacementCount() != shownReplacement)
        rebuildFromModel();
}

void SlicePointsOverlay::sortMarkers()
{
    if (markers.size() > 1)
    {
        MarkerOrder order;
        markers.sort (order, true);
    }
}

bool SlicePointsOverlay::writeModel()
{
    const auto n = markers.size();
    const auto numSlicePoints = n < 2 ? 0 : juce::jmin (n - 1, SliceData::maxSlices);

    SliceData::Starts starts;
    starts.fill (SliceData::emptySlot);
    for (int i = 0; i < numSlicePoints; ++i)
        starts[(size_t) i] = markers.getUnchecked (i)->getPosition();

    // A lone end marker leaves the stored end point as it is.
    const auto end = n < 2 ? std::nullopt : std::optional<double> (markers.getLast()->getPosition());

    if (! sliceModel.writePoints (starts, end, shownReplacement))
        return false;

    if (n >= 2)
    {
        for (int i = 0; i < numSlicePoints; ++i)
        {
            auto* marker = markers.getUnchecked (i);
            marker->setName (juce::String (i + 1));
            marker->repaint();
        }

        markers.getLast()->setName (SliceMarker::endMarkerName);
        markers.getLast()->repaint();
    }

    return true;
}

void SlicePointsOverlay::updateSliceData()
{
    // The markers were made before a loaded state replaced the points: they are made again from
    // those points rather than written over them. Each retry reads a newer replacement.
    while (! writeModel())
    {
        clearMarkers();
        initialize();
        sortMarkers();
    }
}

int SlicePointsOverlay::computeMarkerWidth() const
{
    const auto* sizer = window != nullptr ? window : getTopLevelComponent();
    return juce::jmax (minimumMarkerWidth, (int) (markerWidthPerWindowWidth * (float) sizer->getWidth()));
}

void SlicePointsOverlay::resized()
{
    sortMarkers();
    updateSliceData();

    lastBounds = getLocalBounds();
    const auto width = computeMarkerWidth();
    markerBounds = { 0, markerTop, width, juce::jmax (0, getHeight() - markerTop) };

    for (auto* marker : markers)
        marker->setBounds (markerBounds.withX (markerX (marker->getPosition(), getWidth(), width)));
}

void SlicePointsOverlay::parentHierarchyChanged()
{
    // The plug-in's window, not a host's frame around it: a frame takes its new size only after
    // the window has laid itself out.
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        watchWindow (editor);
    else
        watchWindow (getTopLevelComponent() != this ? getTopLevelComponent() : nullptr);
}

void SlicePointsOverlay::watchWindow (juce::Component* newWindow)
{
    if (newWindow == window)
        return;

    if (window != nullptr)
        window->removeComponentListener (this);

    window = newWindow;

    if (window != nullptr)
        window->addComponentListener (this);
}

void SlicePointsOverlay::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // A window resize normally lays this overlay out too; one that leaves the overlay's size as
    // it was would leave the markers at the old width.
    if (wasResized && computeMarkerWidth() != markerBounds.getWidth())
        resized();
}

void SlicePointsOverlay::componentBeingDeleted (juce::Component& component)
{
    if (&component == window)
        watchWindow (nullptr);
}

void SlicePointsOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;

    const auto n = markers.size();
    if (n >= maxMarkersByHand || getWidth() <= 0)
        return;

    const auto position = juce::jlimit (0.0, 1.0, (double) ((float) juce::roundToInt (e.position.x) / (float) getWidth()));
    auto& marker = addMarker (juce::String (n + 1), position);
    marker.setBounds (markerBounds.withX (markerX (position, lastBounds.getWidth(), markerBounds.getWidth())));

    // The layout pass sorts the new marker into place and writes the points once, as one change
    // of the state: a save never holds the marker unsorted, in the end point's place.
    resized();
}

void SlicePointsOverlay::autoSlice (int count)
{
    if (count <= 0)
        return;

    auto end = maximumAutoSliceEnd;
    if (! markers.isEmpty())
    {
        end = juce::jlimit (minimumAutoSliceEnd, maximumAutoSliceEnd, markers.getLast()->getPosition());
        markers.clear();
    }

    const auto step = end / count;
    for (int k = 0; k < count; ++k)
        addMarker (juce::String (k + 1), k * step);
    addMarker (juce::String (count + 1), end);

    resized();
}

void SlicePointsOverlay::deleteAllSlicePoints()
{
    // Only the end marker stays, where the model has its end point; the layout pass then
    // empties every slice slot.
    const auto end = sliceModel.readPoints().end;
    clearMarkers();
    addMarker (SliceMarker::endMarkerName, end);
    resized();
}

void SlicePointsOverlay::removeMarker (SliceMarker& marker)
{
    const auto index = markers.indexOf (&marker);
    if (markers.size() < 2 || index < 0 || index == markers.size() - 1)
        return;

    // The layout pass closes the gap in the model.
    markers.remove (index);
    resized();
}

void SlicePointsOverlay::commitMarkerPosition (SliceMarker& marker)
{
    // An overlay without width has no pixel to take a position from: the marker keeps its own.
    if (getWidth() > 0)
        marker.setPosition (juce::jlimit (0.0, 1.0, (double) (((float) marker.getX() + 0.5f * (float) marker.getWidth()) / (float) getWidth())));

    resized();
}

#include "views/SlicePointsOverlay.h"
#include "views/ComponentCentreXComparator.h"

namespace
{
    constexpr int markerTop = 2;
    constexpr float markerWidthPerWindowWidth = 0.016f;
    constexpr int minimumMarkerWidth = 10;
    constexpr double minimumAutoSliceEnd = 0.01;
    constexpr double maximumAutoSliceEnd = 1.0;
    // Far beyond any window: marker positions outside 0..1 land off screen, never overflow an int.
    constexpr double maxMarkerOffset = 1 << 24;

    /** A property of the model as a number: its text read as a number. Absent, non-numeric text
        reads as 0 (as the text rule gives); a value that is not finite reads as `missing`. */
    double readNumber (const juce::ValueTree& tree, const juce::Identifier& id, double missing)
    {
        const auto* stored = tree.getPropertyPointer (id);
        if (stored == nullptr)
            return missing;

        const auto value = stored->toString().getDoubleValue();
        return std::isfinite (value) ? value : missing;
    }

    /** Left to right by pixel centre; markers on one column by position, so fresh markers that
        have no bounds yet still come out in order. */
    struct MarkerOrder
    {
        static int compareElements (const SliceMarker* a, const SliceMarker* b) noexcept
        {
            if (const auto byCentre = ComponentCentreXComparator::compareElements (a, b); byCentre != 0)
                return byCentre;
            return a->getPosition() < b->getPosition() ? -1 : (b->getPosition() < a->getPosition() ? 1 : 0);
        }
    };
}

SlicePointsOverlay::SlicePointsOverlay (SliceData& data) : sliceModel (data) {}

SlicePointsOverlay::~SlicePointsOverlay() = default;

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

void SlicePointsOverlay::setSliceProperty (int oneBasedIndex, double value)
{
    sliceModel.slicePoints.setProperty (SliceData::sliceId (oneBasedIndex), value, nullptr);
}

void SlicePointsOverlay::initialize()
{
    const auto& tree = sliceModel.slicePoints;

    for (int k = 1; k <= SliceData::maxSlices; ++k)
        if (const auto position = readNumber (tree, SliceData::sliceId (k), SliceData::emptySlot); position >= 0.0)
            addMarker (juce::String (k), position);

    // A negative end point would sort to the far left and be written back as slice 1, where a
    // negative value means an empty slot: such an end point counts as missing.
    auto end = readNumber (tree, SliceData::sliceEndId, SliceData::defaultEnd);
    if (end < 0.0)
        end = SliceData::defaultEnd;
    addMarker (SliceMarker::endMarkerName, end);
}

void SlicePointsOverlay::clearMarkers()
{
    markers.clear();
}

void SlicePointsOverlay::updateSliceData()
{
    const auto n = markers.size();

    if (n < 2)
    {
        for (int k = 1; k <= SliceData::maxSlices; ++k)
            setSliceProperty (k, SliceData::emptySlot);
        return;
    }

    const auto numSlicePoints = juce::jmin (n - 1, SliceData::maxSlices);
    for (int i = 0; i < numSlicePoints; ++i)
    {
        auto* marker = markers.getUnchecked (i);
        marker->setName (juce::String (i + 1));
        marker->repaint();
        setSliceProperty (i + 1, marker->getPosition());
    }

    auto* end = markers.getLast();
    end->setName (SliceMarker::endMarkerName);
    end->repaint();
    sliceModel.slicePoints.setProperty (SliceData::sliceEndId, end->getPosition(), nullptr);

    for (int k = numSlicePoints + 1; k <= SliceData::maxSlices; ++k)
        setSliceProperty (k, SliceData::emptySlot);
}

void SlicePointsOverlay::resized()
{
    if (markers.size() > 1)
    {
        MarkerOrder order;
        markers.sort (order, true);
    }

    updateSliceData();

    lastBounds = getLocalBounds();
    const auto* window = getTopLevelComponent();
    const auto width = juce::jmax (minimumMarkerWidth, (int) (markerWidthPerWindowWidth * (float) window->getWidth()));
    markerBounds = { 0, markerTop, width, juce::jmax (0, getHeight() - markerTop) };

    for (auto* marker : markers)
        marker->setBounds (markerBounds.withX (markerX (marker->getPosition(), getWidth(), width)));
}

void SlicePointsOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;

    const auto n = markers.size();
    if (n >= maxMarkersByHand || getWidth() <= 0)
        return;

    const auto position = (double) ((float) juce::roundToInt (e.position.x) / (float) getWidth());
    auto& marker = addMarker (juce::String (n + 1), position);
    marker.setBounds (markerBounds.withX (markerX (position, lastBounds.getWidth(), markerBounds.getWidth())));

    // The new marker is last in the list until the layout pass sorts it into place.
    updateSliceData();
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

    sliceModel.slicePoints.setProperty (SliceData::sliceEndId, end, nullptr);
    resized();
}

void SlicePointsOverlay::deleteAllSlicePoints()
{
    markers.clear();
    for (int k = 1; k <= SliceData::maxSlices; ++k)
        setSliceProperty (k, SliceData::emptySlot);

    initialize();
    resized();
}

void SlicePointsOverlay::removeMarker (SliceMarker& marker)
{
    const auto index = markers.indexOf (&marker);
    if (markers.size() < 2 || index < 0 || index == markers.size() - 1)
        return;

    // The list is in name order after every layout pass, so the marker's place is its number.
    markers.remove (index);
    setSliceProperty (index + 1, SliceData::emptySlot);
    resized();
}

void SlicePointsOverlay::commitMarkerPosition (SliceMarker& marker)
{
    // An overlay without width has no pixel to take a position from: the marker keeps its own.
    if (getWidth() > 0)
        marker.setPosition ((double) (((float) marker.getX() + 0.5f * (float) marker.getWidth()) / (float) getWidth()));

    resized();
}

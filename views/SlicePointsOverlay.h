#pragma once

#include "core/SliceData.h"
#include "views/SliceMarker.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The marker layer over the waveform: the editing face of the slice model. It owns one
    SliceMarker per slice point plus the end marker (the right-most one), keeps them numbered
    left to right by position, and after every change rewrites the "SlicePoints" tree of
    SliceData from them (without undo), which the sequencer hears synchronously. A popup click
    on empty space adds a marker. Message thread.

    The markers read the model by its reading rule (SliceData), and every position a marker
    commits is held to 0..1. When a loaded state replaces the points (on any thread), the
    markers are made again from them: at once when the model tells of it, and before any
    layout pass could write the old markers over the new points. The marker width follows the
    plug-in's window, whatever resizes it. */
class SlicePointsOverlay : public juce::Component,
                           private SliceData::Listener,
                           private juce::ComponentListener
{
public:
    /** Markers a user can reach by hand (31 slice points and the end marker); reading the model
        and auto slice can make one more. */
    static constexpr int maxMarkersByHand = SliceData::maxSlices;

    explicit SlicePointsOverlay (SliceData& sliceData);
    ~SlicePointsOverlay() override;

    /** Adds markers for the model's current points: one per slice point that is not empty and
        always the end marker. Leaves existing markers alone (callers clear them first). The next
        layout pass sorts, renumbers and places them. */
    void initialize();

    /** Deletes every marker and empties the list. */
    void clearMarkers();

    /** Deletes every marker, makes them again from the model and runs a layout pass. */
    void rebuildFromModel();

    /** Names the markers by their place in the list and writes the model from them. When a
        loaded state has replaced the points since the markers were made, the markers are made
        again from those points (sorted) and written instead. */
    void updateSliceData();

    /** The layout pass: sorts the markers by position, rewrites the model and places them. */
    void resized() override;

    /** Finds the window whose width sets the marker width. */
    void parentHierarchyChanged() override;

    /** Adds a marker on a popup click (the right button). */
    void mouseDown (const juce::MouseEvent&) override;

    //==============================================================================
    /** Auto slice: replaces every marker by `count` equal slices up to the current end point
        (clamped to 0.01..1; 1 without markers). A count of 0 changes nothing. */
    void autoSlice (int count);

    /** Removes every slice point and keeps only the end marker at the model's end point. */
    void deleteAllSlicePoints();

    /** Removes `marker` (deleting it) unless it is the end marker or the only marker. */
    void removeMarker (SliceMarker& marker);

    /** Takes a released marker's pixel centre, held to 0..1, as its new position and runs a
        layout pass. */
    void commitMarkerPosition (SliceMarker& marker);

    //==============================================================================
    /** The markers in list order (by position after each layout pass). */
    const juce::OwnedArray<SliceMarker>& getMarkers() const noexcept { return markers; }

    /** The marker width of the last layout pass: 1.6 % of the window's width, at least 10. */
    int getMarkerWidth() const noexcept { return markerBounds.getWidth(); }

    /** The left edge for a marker at `position` in an overlay `width` pixels wide; positions far
        outside 0..1 are held to a range that cannot overflow. */
    static int markerX (double position, int width, int markerWidth) noexcept;

private:
    SliceMarker& addMarker (const juce::String& name, double position);
    void sortMarkers();
    bool writeModel();
    int computeMarkerWidth() const;
    void watchWindow (juce::Component* newWindow);

    void slicePointsReplaced() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::OwnedArray<SliceMarker> markers;
    SliceData& sliceModel;
    juce::uint32 shownReplacement = 0;   // the model's replacement count the markers were made from
    // The plug-in's window (or the top-level component outside one): the marker width follows
    // its width, also when a resize leaves this overlay's own size as it was.
    juce::Component* window = nullptr;
    juce::Rectangle<int> markerBounds;   // y, width and height of the markers at the last layout pass
    juce::Rectangle<int> lastBounds;     // this overlay's local bounds at the last layout pass

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlicePointsOverlay)
};

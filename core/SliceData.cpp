/*
 * Keeps the slice points, up to maxSlices starts and one end, each a fraction from 0 to 1, stored
 * as properties named by sliceId and sliceEndId. readPoints turns stored numbers, from a saved XML
 * state or from the held properties, into Points: each value is clamped to 0..1, and a missing or
 * non-finite one becomes an empty slot for a start or the default for the end. replacePoints
 * overwrites every point under writeLock and counts the replacement. writePoints writes only while
 * that count is still the one its caller saw. Listeners hear of each replacement later, on the
 * message thread.
 */
#include "core/SliceData.h"
#include "core/NumberText.h"
#include <cmath>
#include <limits>

namespace
{
    constexpr double missing = std::numeric_limits<double>::quiet_NaN();

    /** The rule of the numbers a state stores for floats (NumberText::toFloatOr), which slice
        points follow too: one that is not finite, or too large for a float, counts as missing.
        NaN fails the comparison too. */
    bool countsAsMissing (double stored) noexcept
    {
        // The comparison is negated so that a failed test means missing. For example, 1e39 is
        // above the float maximum and counts as missing, while -0.5 passes and is later clamped to
        // 0.
        return ! (std::abs (stored) <= (double) std::numeric_limits<float>::max());
    }
}

const juce::Identifier& SliceData::sliceId (int oneBasedIndex)
{
    // Built once, on the first call, so every call returns a reference to the same Identifier.
    static const auto ids = []
    {
        std::array<juce::Identifier, maxSlices> made;
        for (int n = 1; n <= maxSlices; ++n)
            made[(size_t) n - 1] = "slice" + juce::String (n);
        return made;
    }();

    // An index outside 1..maxSlices is clamped: 0 gives slice1's id.
    return ids[(size_t) juce::jlimit (1, maxSlices, oneBasedIndex) - 1];
}

SliceData::SliceData()
{
    for (int n = 1; n <= maxSlices; ++n)
        slicePoints.setProperty (sliceId (n), emptySlot, &sliceUndoManager);

    slicePoints.setProperty (sliceEndId, defaultEnd, &sliceUndoManager);
}

SliceData::~SliceData() = default;

//==============================================================================
double SliceData::numberOf (const juce::var* stored)
{
    if (stored == nullptr)
        return missing;

    // Text is parsed by NumberText; any other var converts directly.
    return stored->isString() ? NumberText::toDouble (stored->toString()) : (double) *stored;
}

double SliceData::readSlicePoint (double stored) noexcept
{
    // The empty slot is tested before clamping so it keeps its own value. A stored 1.7 becomes
    // 1.0.
    if (countsAsMissing (stored) || stored == emptySlot)
        return emptySlot;

    return juce::jlimit (0.0, 1.0, stored);
}

double SliceData::readEndPoint (double stored) noexcept
{
    if (countsAsMissing (stored) || stored == emptySlot)
        return defaultEnd;

    return juce::jlimit (0.0, 1.0, stored);
}

SliceData::Points SliceData::readPoints (const juce::XmlElement& state)
{
    const auto attribute = [&state] (const juce::Identifier& id)
    {
        return NumberText::readAttribute (state, id.toString(), missing);
    };

    Points points;
    for (int n = 1; n <= maxSlices; ++n)
        points.starts[(size_t) n - 1] = readSlicePoint (attribute (sliceId (n)));
    points.end = readEndPoint (attribute (sliceEndId));
    return points;
}

SliceData::Points SliceData::readPoints() const
{
    const juce::ScopedLock lock (writeLock);

    Points points;
    for (int n = 1; n <= maxSlices; ++n)
        points.starts[(size_t) n - 1] = readSlicePoint (numberOf (slicePoints.getPropertyPointer (sliceId (n))));
    points.end = readEndPoint (numberOf (slicePoints.getPropertyPointer (sliceEndId)));
    // A caller passes this count back to writePoints to say which replacement its points came
    // from.
    points.replacementCount = getReplacementCount();
    return points;
}

//==============================================================================
void SliceData::setPoints (const Starts& starts, std::optional<double> end)
{
    for (int n = 1; n <= maxSlices; ++n)
        slicePoints.setProperty (sliceId (n), starts[(size_t) n - 1], nullptr);

    // Without an end, the stored end is left as it was.
    if (end.has_value())
        slicePoints.setProperty (sliceEndId, *end, nullptr);
}

void SliceData::replacePoints (const Points& points)
{
    {
        const juce::ScopedLock lock (writeLock);
        setPoints (points.starts, points.end);
        // The count rises under the same lock as the write, so writePoints sees the old points
        // with the old count, or the new points with the new count.
        replacementCount.fetch_add (1, std::memory_order_acq_rel);
    }

    // The host may restore on a thread of its own: the window hears of it on the message thread.
    triggerAsyncUpdate();
}

bool SliceData::writePoints (const Starts& starts, std::optional<double> end, juce::uint32 replacementSeen)
{
    bool written = false;
    passThrough (door, [&]
    {
        const juce::ScopedLock lock (writeLock);
        // A replacement made since the caller read its points wins: the edit is dropped, and the
        // method returns false.
        if (getReplacementCount() != replacementSeen)
            return;

        setPoints (starts, end);
        written = true;
    });

    return written;
}

void SliceData::handleAsyncUpdate()
{
    // A listener may remove itself, or another one, while it hears of the replacement.
    const auto heard = listeners;
    for (auto* listener : heard)
        if (listeners.contains (listener))
            listener->slicePointsReplaced();
}

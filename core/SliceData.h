#pragma once

#include "core/ChangeDoor.h"
#include <juce_data_structures/juce_data_structures.h>
#include <array>
#include <atomic>
#include <optional>

/** The slice model of the loaded sample: a "SlicePoints" tree with 32 slice starts and an end
    point, as fractions 0..1 of the sample (-1 marks an empty slot), with its own undo history.
    The engine mirrors it for the audio thread.

    One reading rule serves every reader (the window's markers, the engine's mirror, the state
    reader): the -1 mark is an empty slot, a value that is missing, not finite or too large for a
    float counts as missing (an empty slot, or the default end), and any other value is held to
    0..1. The end point has no empty mark: there -1 counts as missing too.

    A loaded state replaces the points with replacePoints(), when the message thread takes the
    load into its objects (a host's thread plays the loaded points through the engine at once
    and leaves the model alone). The window writes its markers back only through writePoints(), which refuses to write
    over a replacement the window has not read yet; listeners hear of each replacement on the
    message thread. */
struct SliceData : private juce::AsyncUpdater
{
    static constexpr int maxSlices = 32;
    static constexpr double emptySlot = -1.0;
    static constexpr double defaultEnd = 1.0;

    using Starts = std::array<double, maxSlices>;

    /** The points as the reading rule gives them. */
    struct Points
    {
        Starts starts;                     // "slice" k at k - 1: emptySlot or 0..1
        double end = defaultEnd;           // 0..1
        juce::uint32 replacementCount = 0; // the model's replacement count when it was read

        /** The same points: the starts and the end, which a state holds (not when they were
            read). */
        bool operator== (const Points& other) const noexcept { return starts == other.starts && end == other.end; }
        bool operator!= (const Points& other) const noexcept { return ! operator== (other); }
    };

    /** Hears, on the message thread, that a loaded state has replaced the points. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void slicePointsReplaced() = 0;
    };

    SliceData();
    ~SliceData() override;

    /** "slice1" .. "slice32". Made once: every lookup of a new Identifier takes the framework's
        process-wide lock of names, which host calls and the message thread would contend for. */
    static const juce::Identifier& sliceId (int oneBasedIndex);
    static inline const juce::Identifier sliceEndId { "sliceEnd" };

    //==============================================================================
    /** A stored value as a number: text is read as text (without the framework's exponent
        overflow, see NumberText), so text that is no number reads as 0; nullptr (no such
        property) gives NaN, which the rules below count as missing. */
    static double numberOf (const juce::var* stored);

    /** A slice start by the reading rule: emptySlot for the -1 mark and for a missing value (NaN),
        one that is not finite or one too large for a float, anything else held to 0..1. */
    static double readSlicePoint (double stored) noexcept;

    /** The end point by the reading rule: defaultEnd for a missing value (NaN), one that is not
        finite or too large for a float, and for the -1 mark, anything else held to 0..1. */
    static double readEndPoint (double stored) noexcept;

    /** The slice attributes of a state element (slice1..slice32, sliceEnd) by the reading rule. */
    static Points readPoints (const juce::XmlElement& state);

    /** The model's points by the reading rule, with the replacement count they belong to. Any
        thread but the audio thread. */
    Points readPoints() const;

    //==============================================================================
    /** Replaces every point (without undo) and counts the replacement; listeners hear of it
        on the message thread. Any thread but the audio thread. */
    void replacePoints (const Points& points);

    /** Writes the starts and, when given, the end point (without undo), as one change of the
        state through the door (setDoor), unless the points were replaced after the read whose
        count is `replacementSeen` (also by a load the door takes first): then nothing is written
        and the result is false. Only values that differ from the stored ones notify the tree's
        listeners. Message thread. */
    bool writePoints (const Starts& starts, std::optional<double> end, juce::uint32 replacementSeen);

    /** The door the window's writes pass through (ChangeDoor); nullptr for none. Message thread. */
    void setDoor (ChangeDoor newDoor) { door = std::move (newDoor); }

    /** How many times a loaded state has replaced the points. Any thread. */
    juce::uint32 getReplacementCount() const noexcept { return replacementCount.load (std::memory_order_acquire); }

    /** Message thread. */
    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    juce::UndoManager sliceUndoManager;
    juce::ValueTree slicePoints { "SlicePoints" };

private:
    void handleAsyncUpdate() override;
    void setPoints (const Starts& starts, std::optional<double> end);

    // Held while the points are written, and while they are read together with the count:
    // a replacement and the window's write-back never interleave, and a reader sees one whole
    // state. The tree's listeners only store atomics (the engine's mirror) or read the points
    // again (the processor's state image; the lock is recursive) meanwhile.
    juce::CriticalSection writeLock;
    std::atomic<juce::uint32> replacementCount { 0 };
    juce::Array<Listener*> listeners;   // message thread
    ChangeDoor door;                    // message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliceData)
};

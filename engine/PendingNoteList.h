#pragma once

#include <juce_core/juce_core.h>
#include <array>

/** A fixed-capacity list of notes waiting for their note-off, each with the samples left
    until it. Note numbers are unique in the list (a note reusing a number replaces the older
    entry), so 128 entries always suffice. Audio thread only; never allocates. */
class PendingNoteList
{
public:
    static constexpr int capacity = 128;

    struct Entry
    {
        int note = 0;           // full note number (step + 16k)
        int samplesLeft = 0;
    };

    int size() const noexcept { return numEntries; }
    bool isEmpty() const noexcept { return numEntries == 0; }
    const Entry& operator[] (int index) const noexcept { return entries[(size_t) index]; }
    Entry& operator[] (int index) noexcept { return entries[(size_t) index]; }

    /** Removes any entry for the same note, then appends. */
    void add (int note, int samplesLeft) noexcept
    {
        remove (note);

        if (numEntries < capacity)
            entries[(size_t) numEntries++] = { note, samplesLeft };
    }

    /** Removes the entry of a note; true if there was one. Keeps the order of the others. */
    bool remove (int note) noexcept
    {
        for (int i = 0; i < numEntries; ++i)
        {
            if (entries[(size_t) i].note == note)
            {
                removeAt (i);
                return true;
            }
        }

        return false;
    }

    void removeAt (int index) noexcept
    {
        for (int i = index; i < numEntries - 1; ++i)
            entries[(size_t) i] = entries[(size_t) i + 1];

        --numEntries;
    }

    void clear() noexcept { numEntries = 0; }

private:
    std::array<Entry, capacity> entries {};
    int numEntries = 0;
};

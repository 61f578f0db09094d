/*
 * Draws weighted picks and guards access to the four entries. pickEntry copies the weights once
 * and sums them in 64 bits. It scales a 32-bit draw into 0..total-1 by a multiply and shift, then
 * returns the first entry whose running sum passes the draw. Setters ignore an out-of-range entry,
 * and getters return 0 for one.
 */
#include "engine/ProbTable.h"

namespace
{
    // For example, a draw of 3221225472 shifted right by 30 gives entry 3.
    constexpr int entryBitsShift = 30;     // the top two bits of a 32-bit draw pick one of four
    constexpr int drawBits = 32;

    bool isValidEntry (int entry) noexcept { return entry >= 0 && entry < ProbTable::numEntries; }
}

int ProbTable::pickEntry() noexcept
{
    generator.reseedFromSystem();

    juce::int64 total = 0;
    // The weights are copied once, so the sum and the walk below both use the same values even if
    // another thread changes a weight in between.
    std::array<int, numEntries> weights {};

    for (int i = 0; i < numEntries; ++i)
    {
        weights[(size_t) i] = entries[(size_t) i].weight.load (std::memory_order_relaxed);
        total += weights[(size_t) i];
    }

    const auto r32 = (juce::uint32) generator.nextInt();
    const bool overflows = total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min();

    if (total <= 0 || overflows)
        return (int) (r32 >> entryBitsShift);

    // total is positive and below 2^31 here, so the product fits in 64 bits.
    const auto r = (juce::int64) (((juce::uint64) r32 * (juce::uint64) total) >> drawBits);
    juce::int64 cumulative = 0;

    for (int i = 0; i < numEntries; ++i)
    {
        cumulative += weights[(size_t) i];

        if (cumulative > r)
            return i;
    }

    return -1;
}

int ProbTable::pickValue (int noPick) noexcept
{
    const auto entry = pickEntry();
    return entry < 0 ? noPick : getValue (entry);
}

void ProbTable::setWeight (int entry, int newWeight) noexcept
{
    // An out-of-range entry index changes nothing.
    if (isValidEntry (entry))
        entries[(size_t) entry].weight.store (newWeight, std::memory_order_relaxed);
}

void ProbTable::setValue (int entry, int newValue) noexcept
{
    if (isValidEntry (entry))
        entries[(size_t) entry].value.store (newValue, std::memory_order_relaxed);
}

int ProbTable::getWeight (int entry) const noexcept
{
    return isValidEntry (entry) ? entries[(size_t) entry].weight.load (std::memory_order_relaxed) : 0;
}

int ProbTable::getValue (int entry) const noexcept
{
    return isValidEntry (entry) ? entries[(size_t) entry].value.load (std::memory_order_relaxed) : 0;
}

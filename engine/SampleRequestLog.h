#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Which file each of the engine's sample requests named, by ticket, so that the file of the
    sample that plays can be named again once a later request is refused. Requests older than
    the installed one can never play again and are forgotten; beyond a bound, the oldest of the
    others go too. Not thread-safe: its owner orders the threads that use it. */
class SampleRequestLog
{
public:
    static constexpr size_t maxEntries = 64;

    SampleRequestLog() = default;

    /** Records a new request; `installedTicket` is the ticket of the sample installed now. */
    void add (int ticket, const juce::File& file, int installedTicket);

    /** The file request `ticket` named; an empty File when it is not known. */
    juce::File find (int ticket) const;

private:
    struct Entry
    {
        int ticket;
        juce::File file;
    };

    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleRequestLog)
};

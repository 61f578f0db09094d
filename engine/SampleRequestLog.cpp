#include "engine/SampleRequestLog.h"
#include <algorithm>

void SampleRequestLog::add (int ticket, const juce::File& file, int installedTicket)
{
    const auto playsNoMore = [installedTicket] (const Entry& e) { return e.ticket < installedTicket; };
    entries.erase (std::remove_if (entries.begin(), entries.end(), playsNoMore), entries.end());

    // Without an audio thread installing anything, requests pile up: the oldest of those that
    // do not play go first (the newest is the one an installation would take).
    while (entries.size() >= maxEntries)
    {
        const auto notPlaying = [installedTicket] (const Entry& e) { return e.ticket != installedTicket; };
        const auto oldest = std::find_if (entries.begin(), entries.end(), notPlaying);
        entries.erase (oldest != entries.end() ? oldest : entries.begin());
    }

    entries.push_back ({ ticket, file });
}

juce::File SampleRequestLog::find (int ticket) const
{
    const auto found = std::find_if (entries.begin(), entries.end(), [ticket] (const Entry& e) { return e.ticket == ticket; });
    return found != entries.end() ? found->file : juce::File();
}

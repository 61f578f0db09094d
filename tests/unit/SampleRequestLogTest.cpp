/*
 * Logs 200 requests while ticket 5 is installed; only the playing request and the newest stay
 * findable. Once a newer ticket plays, the old one is dropped.
 */
#include <gtest/gtest.h>
#include "engine/SampleRequestLog.h"

namespace
{
    juce::File fileOf (int ticket) { return juce::File ("/samples/" + juce::String (ticket) + ".wav"); }
}

TEST (SampleRequestLog, KeepsThePlayingRequestAndTheNewestWhateverPilesUp)
{
    SampleRequestLog log;
    constexpr int installed = 5, requests = 200;

    // Third argument: the ticket playing at that time, 0 until ticket 5 is installed.
    for (int ticket = 1; ticket <= requests; ++ticket)
        log.add (ticket, fileOf (ticket), ticket > installed ? installed : 0);

    EXPECT_EQ (log.find (installed), fileOf (installed));
    EXPECT_EQ (log.find (requests), fileOf (requests));
    EXPECT_EQ (log.find (installed + 1), juce::File());
    EXPECT_EQ (log.find (requests + 1), juce::File());

    // Once a newer request plays, older ones are forgotten.
    log.add (requests + 1, fileOf (requests + 1), requests);
    EXPECT_EQ (log.find (installed), juce::File());
    EXPECT_EQ (log.find (requests), fileOf (requests));
}

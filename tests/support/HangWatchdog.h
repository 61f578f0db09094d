#pragma once

#include <juce_core/juce_core.h>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kerfmill::test
{
    /** Ends the test process with a message when it is not destroyed within `timeoutMs`.

        A fault that keeps the message thread from ever returning cannot fail a test by itself:
        the test would wait forever. Wrap the steps that could hang in one of these, so that the
        fault ends the run (and names what hung) instead of holding the test suite until its
        time limit. The timeout is a hang limit, not a timing check: keep it generous. */
    class HangWatchdog
    {
    public:
        HangWatchdog (juce::String whatMayHang, int timeoutMs);
        ~HangWatchdog();

    private:
        std::mutex lock;
        std::condition_variable disarmed;
        bool done = false;
        std::thread watcher;

        JUCE_DECLARE_NON_COPYABLE (HangWatchdog)
    };
}

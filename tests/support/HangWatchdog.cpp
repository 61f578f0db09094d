/*
 * Runs a watcher thread that waits on a condition variable for up to the timeout. The destructor
 * sets done under the lock and notifies, which ends the wait and lets the thread exit. If the
 * timeout passes first, the process prints a message and aborts.
 */
#include "support/HangWatchdog.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kerfmill::test
{
    HangWatchdog::HangWatchdog (juce::String whatMayHang, int timeoutMs)
    {
        watcher = std::thread ([this, what = std::move (whatMayHang), timeoutMs]
        {
            std::unique_lock<std::mutex> guard (lock);
            // The predicate covers spurious wakeups. It also covers a destructor that set done
            // before the wait began.
            if (disarmed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return done; }))
                return;

            std::fprintf (stderr, "\nHUNG: %s did not return within %d ms; ending the test process.\n",
                          what.toRawUTF8(), timeoutMs);
            std::fflush (stderr);
            std::abort();
        });
    }

    HangWatchdog::~HangWatchdog()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            done = true;
        }
        disarmed.notify_one();
        watcher.join();
    }
}

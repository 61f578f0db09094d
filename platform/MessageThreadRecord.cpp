#include "platform/MessageThreadRecord.h"
#include <atomic>

namespace
{
    // The thread the framework last named the message thread, as checkCurrentThread() found it;
    // null until the message thread first checks, and again once the thread it names found it
    // is no longer. Relaxed order: only thread ids are compared, nothing is handed over with
    // them, and a "yes" is always confirmed by the framework's mutex.
    std::atomic<juce::Thread::ThreadID> recorded { nullptr };
    static_assert (std::atomic<juce::Thread::ThreadID>::is_always_lock_free, "the audio thread reads it");
}

bool MessageThreadRecord::isCurrentThread() noexcept
{
    // The framework's thread id is the POSIX thread's own (no lock, no allocation).
    if (recorded.load (std::memory_order_relaxed) != juce::Thread::getCurrentThreadId())
        return false;

    return checkCurrentThread();
}

bool MessageThreadRecord::checkCurrentThread() noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        recorded.store (self, std::memory_order_relaxed);
        return true;
    }

    // This thread has stopped being the message thread; a record of the new one stays.
    auto expected = self;
    recorded.compare_exchange_strong (expected, nullptr, std::memory_order_relaxed);
    return false;
}

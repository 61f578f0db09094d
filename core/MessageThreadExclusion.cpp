#include "core/MessageThreadExclusion.h"

namespace
{
    /** The bound on the framework's lock wait. The lock gives up its wait when the thread it is
        given raises its exit signal; the calling thread (a host's) is no framework thread, so
        this one raises its own signal once `waitMs` pass without a cancel. */
    class LockDeadline : public juce::Thread
    {
    public:
        explicit LockDeadline (int ms)
            : juce::Thread ("Message lock deadline"),
              waitMs (ms)
        {
            // A deadline that cannot run would leave the wait unbounded: give up at once.
            if (! startThread())
                signalThreadShouldExit();
        }

        /** Cancels the deadline (the lock was gained or given up) and waits for its thread. */
        ~LockDeadline() override
        {
            notify();
            stopThread (-1);
        }

        void run() override
        {
            if (! wait (waitMs))
                signalThreadShouldExit();
        }

    private:
        const int waitMs;
    };
}

MessageThreadExclusion::MessageThreadExclusion (int maxWaitMs)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Without a message manager no message loop runs, so no message-thread code can run beside
    // the caller.
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        held = true;
        return;
    }

    // The lock is handed over by a message; once the loop has been told to stop, none is posted
    // and the framework's wait would only spin.
    if (messageManager->hasStopMessageBeenSent())
        return;

    LockDeadline deadline (maxWaitMs);
    lock.emplace (&deadline);

    // The deadline may end the wait just as the lock is gained: the lock then reports failure
    // while it holds the message thread; releasing it at once frees the message thread.
    if (! lock->lockWasGained())
        lock.reset();

    held = lock.has_value();
}

MessageThreadExclusion::~MessageThreadExclusion() = default;

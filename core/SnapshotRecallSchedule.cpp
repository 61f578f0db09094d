#include "core/SnapshotRecallSchedule.h"
#include "platform/MessageThreadRecord.h"

SnapshotRecallSchedule::SnapshotRecallSchedule (int snapshots, std::function<void()> change)
    : numSnapshots (snapshots), runChange (std::move (change))
{
}

SnapshotRecallSchedule::~SnapshotRecallSchedule()
{
    cancelPendingUpdate();
}

void SnapshotRecallSchedule::request (int snapshot, bool withinChange) noexcept
{
    due.store (juce::jlimit (0, numSnapshots - 1, snapshot), std::memory_order_release);

    // The message thread outside a change: a change of its own once the caller (the framework's
    // callback, a host's call) has returned. Within a change, the change settles it; elsewhere
    // the owner's periodic turn (another thread learns it is one without a lock, and posts
    // nothing).
    if (! withinChange && MessageThreadRecord::isCurrentThread())
        triggerAsyncUpdate();
}

void SnapshotRecallSchedule::hold (int snapshot) noexcept
{
    held.store (juce::jlimit (0, numSnapshots - 1, snapshot), std::memory_order_release);
}

void SnapshotRecallSchedule::handleAsyncUpdate()
{
    if (isDue())
        runChange();
}

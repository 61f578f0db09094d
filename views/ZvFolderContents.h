#pragma once

#include "platform/ZvFolderReader.h"
#include <juce_events/juce_events.h>
#include <functional>
#include <vector>

/** The listing of one folder for the file browser's tree: the sub-folders and the files that a
    filter accepts, sorted by name in natural order, read on a background time-slice thread.

    Reading happens in short slices on the scan thread (a bounded number of names each, ended
    early when the thread is asked to stop); the finished (or, for a slow folder, the
    partial) listing is sorted there and handed over whole, so the message thread never waits for
    the scan and rebuilds its rows a few times at most, however large the folder. Adding or
    removing a folder's entries one at a time under a lock that the painting thread also takes is
    what made large folders freeze the window.

    Public functions are for the message thread; the scan thread runs only useTimeSlice. */
class ZvFolderContents : private juce::TimeSliceClient,
                         private juce::AsyncUpdater
{
public:
    using Entry = ZvFolderReader::Entry;

    /** The most folder names a slice reads, those left out of the listing included. */
    static constexpr int maxNamesPerSlice = 256;

    /** The filter and the thread must outlive this object. */
    ZvFolderContents (const juce::FileFilter& filter, juce::TimeSliceThread& thread);
    ~ZvFolderContents() override;

    /** Drops the current listing and starts reading `folder` (no folder: stays empty). */
    void setDirectory (const juce::File& folder);
    const juce::File& getDirectory() const noexcept { return directory; }

    /** The listing as last handed over by the scan thread. */
    int getNumEntries() const noexcept { return (int) entries.size(); }
    const Entry& getEntry (int index) const { return entries[(size_t) index]; }

    /** True from setDirectory until the complete listing has arrived. */
    bool isStillLoading() const noexcept { return loading; }

    /** Called on the message thread each time a new listing has arrived. */
    std::function<void()> onChange;

private:
    int useTimeSlice() override;
    void handleAsyncUpdate() override;
    void publish (bool complete);

    const juce::FileFilter& fileFilter;
    juce::TimeSliceThread& thread;
    juce::File directory;

    // Message thread only.
    std::vector<Entry> entries;
    bool loading = false;

    // Scan thread only while this client is registered with the thread; the message thread
    // touches them only after removeTimeSliceClient has returned (it waits for a running slice).
    std::unique_ptr<ZvFolderReader> reader;
    std::vector<Entry> found;
    juce::uint32 lastPublishMs = 0;

    // The hand-over: the scan thread moves a sorted listing in under the lock and posts an async
    // update; the message thread moves it out under the same lock.
    juce::CriticalSection handoverLock;
    std::vector<Entry> handedOver;
    bool handedOverPending = false, handedOverComplete = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFolderContents)
};

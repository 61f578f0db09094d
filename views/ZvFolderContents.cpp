#include "views/ZvFolderContents.h"
#include "platform/WorkerThreadHook.h"

namespace
{
    // A slice reads for at most this long (and at most maxNamesPerSlice names), and ends early
    // once the thread is asked to stop, so that removing the client or stopping the thread (both
    // wait for a running slice) stays quick for the message thread.
    constexpr juce::uint32 sliceDurationMs = 10;
    // A folder that takes longer than this to read shows what has been found so far.
    constexpr juce::uint32 partialListingIntervalMs = 500;

    void sortByName (std::vector<ZvFolderContents::Entry>& list)
    {
        std::sort (list.begin(), list.end(), [] (const auto& a, const auto& b)
        {
            return a.name.compareNatural (b.name) < 0;
        });
    }
}

ZvFolderContents::ZvFolderContents (const juce::FileFilter& filter, juce::TimeSliceThread& scanThread)
    : fileFilter (filter), thread (scanThread)
{
}

ZvFolderContents::~ZvFolderContents()
{
    thread.removeTimeSliceClient (this);
    cancelPendingUpdate();
}

void ZvFolderContents::setDirectory (const juce::File& folder)
{
    thread.removeTimeSliceClient (this);
    cancelPendingUpdate();

    {
        const juce::ScopedLock sl (handoverLock);
        handedOver.clear();
        handedOverPending = false;
    }

    reader.reset();
    found.clear();
    entries.clear();
    directory = folder;
    loading = directory != juce::File();

    if (loading)
    {
        lastPublishMs = juce::Time::getMillisecondCounter();
        thread.addTimeSliceClient (this);
    }
}

int ZvFolderContents::useTimeSlice()
{
    WorkerThreadHook::reached (WorkerThreadHook::Point::slice);

    if (reader == nullptr)
        reader = std::make_unique<ZvFolderReader> (directory);

    const auto start = juce::Time::getMillisecondCounter();
    Entry entry;

    for (int i = 0; i < maxNamesPerSlice && ! thread.threadShouldExit(); ++i)
    {
        const auto step = reader->step (entry);

        if (step == ZvFolderReader::Step::end)
        {
            reader.reset();
            publish (true);
            return -1; // done: the thread drops this client
        }

        if (step == ZvFolderReader::Step::entry
            && (entry.isDirectory ? fileFilter.isDirectorySuitable (entry.file) : fileFilter.isFileSuitable (entry.file)))
            found.push_back (entry);

        if (juce::Time::getMillisecondCounter() - start >= sliceDurationMs)
            break;
    }

    if (! thread.threadShouldExit() && juce::Time::getMillisecondCounter() - lastPublishMs >= partialListingIntervalMs)
        publish (false);

    return 0;
}

void ZvFolderContents::publish (bool complete)
{
    auto listing = complete ? std::move (found) : found;
    sortByName (listing);
    lastPublishMs = juce::Time::getMillisecondCounter();

    {
        const juce::ScopedLock sl (handoverLock);
        handedOver = std::move (listing);
        handedOverPending = true;
        handedOverComplete = complete;
    }

    triggerAsyncUpdate();
}

void ZvFolderContents::handleAsyncUpdate()
{
    {
        const juce::ScopedLock sl (handoverLock);

        if (! handedOverPending)
            return;

        entries = std::move (handedOver);
        handedOver.clear();
        handedOverPending = false;
        loading = ! handedOverComplete;
    }

    if (onChange)
        onChange();
}

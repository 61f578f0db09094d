#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's own time-slice threads (the meters', the browser's and the chooser's folder
    reading): the framework's time-slice thread, stopped without ever being killed
    (ThreadStop::untilEnded), whose run reports its start and its end to the WorkerThreadHook.

    The owner calls stop() before anything its clients use goes; a client's slice is short (a
    meter tick, a bounded piece of a folder read), so the stop waits little. */
class ZvTimeSliceThread : public juce::TimeSliceThread
{
public:
    explicit ZvTimeSliceThread (const juce::String& name);

    /** Stops the thread if its owner has not. */
    ~ZvTimeSliceThread() override;

    /** Asks the thread to stop and waits until it has ended: the slice it is in finishes, and no
        client is called again. Message thread (any thread but this one). */
    void stop();

    /** The thread's own loop; not to be called. */
    void run() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvTimeSliceThread)
};

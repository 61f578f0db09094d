#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's own time-slice threads (the meters', the browser's and the chooser's folder
    reading): the framework's time-slice thread, whose run reports its start and its end to the
    WorkerThreadHook. */
class ZvTimeSliceThread : public juce::TimeSliceThread
{
public:
    explicit ZvTimeSliceThread (const juce::String& threadName);

    /** The thread's own loop; not to be called. */
    void run() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvTimeSliceThread)
};

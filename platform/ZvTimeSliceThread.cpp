#include "platform/ZvTimeSliceThread.h"
#include "platform/ThreadStop.h"
#include "platform/WorkerThreadHook.h"

ZvTimeSliceThread::ZvTimeSliceThread (const juce::String& name)
    : juce::TimeSliceThread (name)
{
}

ZvTimeSliceThread::~ZvTimeSliceThread()
{
    // Before the framework's destructor, whose own stop would kill a thread still running after
    // two seconds.
    stop();
}

void ZvTimeSliceThread::stop()
{
    ThreadStop::untilEnded (*this);
}

void ZvTimeSliceThread::run()
{
    WorkerThreadHook::reached (WorkerThreadHook::Point::started);
    juce::TimeSliceThread::run();
    WorkerThreadHook::reached (WorkerThreadHook::Point::ending);
}

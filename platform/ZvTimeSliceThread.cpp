#include "platform/ZvTimeSliceThread.h"
#include "platform/WorkerThreadHook.h"

ZvTimeSliceThread::ZvTimeSliceThread (const juce::String& threadName)
    : juce::TimeSliceThread (threadName)
{
}

void ZvTimeSliceThread::run()
{
    WorkerThreadHook::reached (WorkerThreadHook::Point::started);
    juce::TimeSliceThread::run();
    WorkerThreadHook::reached (WorkerThreadHook::Point::ending);
}

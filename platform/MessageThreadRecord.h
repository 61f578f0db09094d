#pragma once

#include <juce_events/juce_events.h>

/** Which thread is the framework's message thread, asked from any thread; a thread that is not
    the message thread learns it without taking a lock.

    The framework's own check (MessageManager::existsAndIsCurrentThread) locks a mutex, because
    the message thread can move: in a plug-in on Linux the message loop runs on a thread of the
    framework's own while no window is open and on the host's UI thread while one is, and the
    framework moves it (MessageManager::setCurrentThreadAsMessageThread, from the new thread)
    without telling anyone. So the plug-in keeps a record of the thread the framework named last
    (an atomic thread id, one for the whole module, as the message thread is):
    - checkCurrentThread() asks the framework (its mutex) and brings the record in line: the
      message thread calls it as it enters each change of the state, each hold of the host's
      reports, each window edit and each periodic turn of the processor, so the record follows
      a move at the new message thread's first such step;
    - isCurrentThread() answers "no" at once, without a lock or an allocation, on every thread
      the record does not name: the audio thread, a host's worker, the plug-in's own threads.
      On the thread it names it asks the framework, as that thread may have stopped being the
      message thread since (the host's UI thread once the last window has closed).

    So isCurrentThread() never answers "yes" off the message thread. Right after a move it may
    answer "no" on the new message thread until that thread's first checkCurrentThread(): it
    suits callers that hand their work to the message thread's next turn when they hear "no"
    (the audio path), never callers that must know. */
class MessageThreadRecord
{
public:
    /** Any thread. True only on the message thread; without a lock on every thread but the one
        the record names. See the class comment for the moment after the framework moves the
        message thread. */
    static bool isCurrentThread() noexcept;

    /** Any thread but the audio thread: the framework's own answer, which locks a mutex. On the
        message thread the record names it from here on; on the thread the record named when the
        framework has moved the message thread away, the record is cleared. */
    static bool checkCurrentThread() noexcept;

private:
    MessageThreadRecord() = delete;
};

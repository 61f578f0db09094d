#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** The host's state on its way between a host's thread and the message thread, for host calls
    that cannot gain the message thread's exclusion (MessageThreadExclusion).

    A host set without the exclusion leaves its parsed state here, pending, and the message
    thread loads it. A host get without the exclusion answers with the pending state, or else
    with the latest state handed to or taken from the host under the exclusion, so a host that
    sets a state and reads it back gets that state, and no call ever touches the message
    thread's objects without the exclusion.

    Any thread but the audio thread. One critical section guards the two pointers; it is held
    only to move them, never while a state is copied, parsed or loaded. */
class HostStateHandOver
{
public:
    HostStateHandOver() = default;

    /** A host thread without the exclusion: `state` waits to be loaded on the message thread, in
        place of one still waiting. */
    void post (std::unique_ptr<juce::XmlElement> state);

    /** Under the exclusion, before a load: the waiting state as a copy to load (it becomes the
        latest state at once), or nullptr when none waits. */
    std::unique_ptr<juce::XmlElement> takePending();

    /** Under the exclusion: forgets a waiting state, which the load under way supersedes. */
    void discardPending();

    /** Under the exclusion: `state` was just saved for the host or loaded from it. */
    void remember (std::unique_ptr<juce::XmlElement> state);

    /** Without the exclusion: the waiting state, else the latest one, as the host's block in
        `destData`; false, with `destData` left as it is, when there is neither. */
    bool copyLatestTo (juce::MemoryBlock& destData) const;

private:
    juce::CriticalSection lock;
    std::shared_ptr<const juce::XmlElement> pending, latest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostStateHandOver)
};

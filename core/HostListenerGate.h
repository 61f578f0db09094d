#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <vector>

/** Stands between the processor and the listeners a host registers with it (the framework's
    plug-in wrapper, through which the host hears of parameter edits and gestures).

    The processor registers this gate with its base class and keeps the host's listeners here, so
    that the plug-in decides when the host hears of what the message thread does. The host's edit
    callback may take a lock of the host's own, which one of its threads may hold while it waits
    for the plug-in: so the host never hears of an edit while a lock of the plug-in is held, nor
    from inside the framework's callback of an edit the window makes, which runs under the
    parameter's listener lock.
    - While the state changes under the state lock (hold), what the host would hear waits until
      the change has released the lock.
    - An edit of the window's controls (a gesture, from its begin to its end) reaches the host as
      soon as the message thread is free again, in order.
    - While the window's controls catch up with a state the host set itself (ScopedMute), the
      host hears nothing of the parameters: it learns those values by reading them back.
    - Anything else passes at once, as the framework delivers it: a change the host made itself
      on its UI thread must reach its wrapper while the wrapper can still tell it is the host's
      own and not echo it back.
    What waits is reported with each parameter's value as it stands when the host hears of it.

    Calls from other threads (host automation on the audio thread) pass at once, without locking
    or allocating. Listeners are added and removed on any thread but the audio thread. */
class HostListenerGate : public juce::AudioProcessorListener,
                         private juce::AsyncUpdater
{
public:
    /** The most listeners the gate keeps: a host registers one (its wrapper's controller). */
    static constexpr int maxListeners = 16;

    /** `processor` is the one that registers the gate; it must outlive it. */
    explicit HostListenerGate (juce::AudioProcessor& processor);
    ~HostListenerGate() override;

    void add (juce::AudioProcessorListener* listener);
    void remove (juce::AudioProcessorListener* listener);

    /** Message thread: from here on what the host would hear from the message thread waits
        until the matching release(); the outermost release hands it over. */
    void hold();
    void release();

    /** Message thread: while one lives, parameter changes reported on the message thread reach
        the parameters' own listeners (the window's controls) but not the host. */
    class ScopedMute
    {
    public:
        explicit ScopedMute (HostListenerGate& gate);
        ~ScopedMute();

    private:
        HostListenerGate& gate;
        JUCE_DECLARE_NON_COPYABLE (ScopedMute)
    };

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

private:
    enum class Kind { parameterChanged, processorChanged, gestureBegin, gestureEnd };

    struct Event
    {
        Kind kind;
        int parameterIndex = -1;
        ChangeDetails details;
    };

    /** Any thread: an event reaches the listeners at once, waits (see the class), or is dropped
        while muted. */
    void arrive (const Event& event, float newValue);
    /** Message thread: true while a gesture of the parameter is under way. */
    bool isInGesture (int parameterIndex) const;
    void deliver (const Event& event, float newValue);
    void deliverWaiting();
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;

    // The host's listeners: slots read by any thread without a lock, as the framework's own list
    // is read (a listener removed while a call to it is under way still finishes that call).
    std::array<std::atomic<juce::AudioProcessorListener*>, maxListeners> listeners {};

    // Message thread only.
    int holdDepth = 0;
    int muteDepth = 0;
    std::vector<Event> waiting;
    std::vector<int> gestureDepths; // by parameter index

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostListenerGate)
};

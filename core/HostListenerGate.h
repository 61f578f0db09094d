#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <vector>

/** Stands between the processor and the listeners a host registers with it (the framework's
    plug-in wrapper, through which the host hears of parameter edits, gestures and changes of the
    rest of the state).

    The processor registers this gate with its base class and keeps the host's listeners here, so
    that the plug-in decides when the host hears of what the message thread does. The host's edit
    callback may take a lock of the host's own, which one of its threads may hold while it waits
    for the plug-in: so the host never hears of an edit while a lock of the plug-in is held, nor
    from inside the framework's callback of an edit the window makes, which runs under the
    parameter's listener lock. And the framework's wrapper drops every edit, gesture and change
    that reaches it while the host is inside a call of its own (its state set), so nothing that
    waits here is handed over then.

    Where each event goes is one decision (route()) of what it is and the circumstances it
    arrives in; what waits is handed over in order, with each parameter's value as it stands
    then. A value the window set and that something else (the host) has replaced since is not
    handed over: the host would take it for an edit of the value it set itself.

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

    //==============================================================================
    enum class Kind { parameterChanged, processorChanged, gestureBegin, gestureEnd };

    enum class Route
    {
        now,      // to the listeners at once, inside the call that reported it
        hold,     // when the change of the state that runs has released its lock
        nextTurn, // at the message thread's next turn, after the call that reported it
        drop      // never: the window's controls catch up with a value the host set itself
    };

    /** What the gate knows of an event as it arrives. */
    struct Circumstances
    {
        Kind kind = Kind::parameterChanged;
        bool onMessageThread = true;
        /** The host is inside a call of its own into the plug-in (its state set or get) on the
            message thread. */
        bool insideHostCall = false;
        /** A change of the state runs under the state lock (hold()). */
        bool changeHoldsLock = false;
        /** One of the window's controls makes the edit (ScopedWindowEdit). */
        bool windowEdit = false;
        /** The window's controls catch up with a state the host set (ScopedMute). */
        bool muted = false;
    };

    /** Where an event goes:
        - from another thread (automation on the audio thread): now;
        - a parameter change while muted: dropped;
        - while a change holds the state lock: held until it has released it;
        - the window's edits and gestures (hosts never begin a gesture): at the next turn, never
          inside the framework's callback, which holds the parameter's listener lock;
        - inside a host's own call: at the next turn, but for a parameter change, which is the
          host's own;
        - anything else, a host's own change of a parameter among them (even while a gesture of
          the window's is open): now, inside the framework's callback, where the host's wrapper
          can tell it is the host's own and does not echo it back. */
    static Route route (const Circumstances& circumstances) noexcept;

    //==============================================================================
    /** Message thread: from here on what the host would hear from the message thread waits
        until the matching release(); the outermost release hands it over, or leaves it for the
        next turn when the host is inside a call of its own. */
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

    /** While one lives, the host is inside a call of its own into the plug-in. Only calls on the
        message thread count: the message thread hands nothing over while they run (a host built
        on the framework holds the message thread for calls from its other threads). */
    class ScopedHostCall
    {
    public:
        explicit ScopedHostCall (HostListenerGate& gate);
        ~ScopedHostCall();

    private:
        HostListenerGate& gate;
        const bool counted;
        JUCE_DECLARE_NON_COPYABLE (ScopedHostCall)
    };

    /** Message thread: while one lives, the parameter edits reported are the window's own (its
        controls' attachments make them). */
    class ScopedWindowEdit
    {
    public:
        explicit ScopedWindowEdit (HostListenerGate& gate);
        ~ScopedWindowEdit();

    private:
        HostListenerGate& gate;
        JUCE_DECLARE_NON_COPYABLE (ScopedWindowEdit)
    };

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

private:
    struct Event
    {
        Kind kind;
        int parameterIndex = -1;
        ChangeDetails details;
        /** A value the window set, handed over only while the parameter still holds it. */
        bool windowValue = false;
        float valueSet = 0.0f;
    };

    /** Any thread. */
    void arrive (Event event, float newValue);
    /** Message thread: puts an event in the waiting list. */
    void wait (const Event& event);
    void deliver (const Event& event, float newValue);
    void deliverWaiting();
    /** Message thread: hands over what waits now, or at the next turn while it may not. */
    void handOverWhenFree();
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;

    // The host's listeners: slots read by any thread without a lock, as the framework's own list
    // is read (a listener removed while a call to it is under way still finishes that call).
    std::array<std::atomic<juce::AudioProcessorListener*>, maxListeners> listeners {};

    // Message thread only.
    int holdDepth = 0;
    int muteDepth = 0;
    int hostCallDepth = 0;
    int windowEditDepth = 0;
    std::vector<Event> waiting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostListenerGate)
};

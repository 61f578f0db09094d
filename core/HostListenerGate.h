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

    When the host hears of an event, and why, is one table: routeTable, whose rows route() takes
    in order. One more rule applies as the waiting events are handed over (deliverWaiting): a
    value the window set that the host (or its automation) has replaced since is left out, as
    the host would take it for an edit of its own value.

    What waits is handed over in order, with each parameter's value as it stands then; one report
    per parameter until a gesture of it comes between, and one report of changes of the rest.

    Calls from other threads pass at once: the gate knows they come from another thread without
    taking a lock (MessageThreadRecord), and hands them on without locking or allocating.
    Listeners are added and removed on any thread but the audio thread. */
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

    /** One row of the table: the events it covers and where they go. */
    struct RouteRow
    {
        /** The row covers events reported on the message thread; otherwise those from other
            threads. */
        bool fromMessageThread;
        /** The kinds of event it covers (aValue, aGesture...). */
        int kinds;
        /** The circumstances that must all hold: bits of the Need values. */
        int needs;
        Route route;

        bool covers (const Circumstances& circumstances) const noexcept;
    };

    /** The kinds of event a row covers: one bit per Kind, in its order. */
    static constexpr int aValue = 1 << (int) Kind::parameterChanged;
    static constexpr int aChangeOfTheRest = 1 << (int) Kind::processorChanged;
    static constexpr int aGesture = 1 << (int) Kind::gestureBegin | 1 << (int) Kind::gestureEnd;
    static constexpr int anything = aValue | aChangeOfTheRest | aGesture;
    static constexpr int anythingButAValue = anything & ~aValue;

    /** Circumstances a row needs (Circumstances' switches of the same names). */
    enum Need : int
    {
        nothing = 0,
        insideAHostCall = 1 << 0,
        aChangeHoldsTheLock = 1 << 1,
        aWindowEdit = 1 << 2,
        mutedForTheWindow = 1 << 3
    };

    /** When the host hears of an event: route() takes the first row that covers it.

        1. Another thread (automation on the audio thread, a host's own thread): at once, in the
           reporting call, which takes no lock and allocates nothing.
        2. A value on the message thread while the window's controls catch up with a state the
           host set (ScopedMute): never, the host set it itself.
        3. The message thread while a change of the state holds the state lock (hold()): once
           the outermost release() has freed the lock; at the turn after the host's call when
           released inside one.
        4. A gesture on the message thread (only the window begins or ends gestures): at the next
           turn, after the host's call when one is under way.
        5. Anything the message thread reports during an edit of the window's controls
           (ScopedWindowEdit), a change of the rest included: at the next turn, once the
           framework's callback (which runs under the parameter's listener lock) has returned;
           after the host's call when one is under way.
        6. A gesture or a change of the rest inside a host's own call on the message thread
           (ScopedHostCall: its state set or get): at the turn after the call, as the wrapper
           drops what reaches it during its set.
        7. A value inside a host's own call: in the call, as it is the host's own change.
        8. Anything else on the message thread (the host's own change from its UI thread, a
           gesture of the window's open or not; a report outside any change): at once, inside
           the framework's callback, where the wrapper knows it for the host's own and sends no
           echo. */
    static constexpr std::array<RouteRow, 8> routeTable {{
        //  from the message thread  what                needs                Route
        { false,                     anything,           nothing,             Route::now },      // 1
        { true,                      aValue,             mutedForTheWindow,   Route::drop },     // 2
        { true,                      anything,           aChangeHoldsTheLock, Route::hold },     // 3
        { true,                      aGesture,           nothing,             Route::nextTurn }, // 4
        { true,                      anything,           aWindowEdit,         Route::nextTurn }, // 5
        { true,                      anythingButAValue,  insideAHostCall,     Route::nextTurn }, // 6
        { true,                      aValue,             insideAHostCall,     Route::now },      // 7
        { true,                      anything,           nothing,             Route::now }       // 8
    }};

    /** Where an event goes: the route of the first row of routeTable that covers it. */
    static Route route (const Circumstances& circumstances) noexcept;

    //==============================================================================
    /** Message thread: from here on what the host would hear from the message thread waits
        until the matching release(); the outermost release hands it over, or leaves it for the
        next turn when the host is inside a call of its own. */
    void hold();
    void release();

    /** Message thread: what waits is handed over now, on this thread, unless a hold is under way
        (its release hands it over) or the host is inside a call of its own (the turn after it
        does). */
    void handOverWaiting();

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

    /** Message thread: brings the record of the message thread up to date as the gate's state
        is entered, so the reports made inside know where they come from. */
    static void enterOnMessageThread() noexcept;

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

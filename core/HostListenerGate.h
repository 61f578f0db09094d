#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <vector>

/** Stands between the processor and the listeners a host registers with it (the framework's
    plug-in wrapper, through which the host hears of parameter edits and gestures).

    The processor registers this gate with its base class and keeps the host's listeners here, so
    that the plug-in decides when the host hears of a change made on the message thread:
    - normally at once, as the framework delivers it;
    - held while the state changes under the state lock, and handed over once the lock is
      released: the host's edit callback may take a lock of the host's own, which one of its
      threads may hold while it waits for the state lock;
    - not at all while the window's controls catch up with a state the host set itself: the host
      learns those values by reading them back, never as edits.

    Calls from other threads (host automation on the audio thread) always pass at once, without
    locking or allocating. Listeners are added and removed on any thread but the audio thread. */
class HostListenerGate : public juce::AudioProcessorListener
{
public:
    /** The most listeners the gate keeps: a host registers one (its wrapper's controller). */
    static constexpr int maxListeners = 16;

    HostListenerGate();
    ~HostListenerGate() override;

    void add (juce::AudioProcessorListener* listener);
    void remove (juce::AudioProcessorListener* listener);

    /** Message thread: from here on what the host would hear from the message thread waits,
        until the matching release(); the outermost release hands it over, with each parameter's
        value as it then stands (`processor` is the one whose parameters they are). */
    void hold();
    void release (juce::AudioProcessor& processor);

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

    struct HeldEvent
    {
        Kind kind;
        int parameterIndex = -1;
        ChangeDetails details;
    };

    /** What happens to an event from the calling thread. */
    enum class Route { pass, hold, drop };
    Route routeFor (Kind kind) const;

    void deliver (juce::AudioProcessor* processor, const HeldEvent& event);

    // The host's listeners: slots read by any thread without a lock, as the framework's own list
    // is read (a listener removed while a call to it is under way still finishes that call).
    std::array<std::atomic<juce::AudioProcessorListener*>, maxListeners> listeners {};

    // Message thread only.
    int holdDepth = 0;
    int muteDepth = 0;
    std::vector<HeldEvent> held;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostListenerGate)
};

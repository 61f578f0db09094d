#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>

/** A control's link to one host parameter: it sets the parameter (gestures and values) and
    calls back with the parameter's plain value whenever the value changes, on the message
    thread.

    The parameter's listeners run on whatever thread changes it: the audio thread for host
    automation. There the follower only raises a flag (an atomic: no lock, no allocation,
    nothing posted), and a timer of the message thread shared by all followers (at most
    followIntervalMs apart) calls back with the value the parameter holds then (the parameter
    keeps it in an atomic of its own), so the control ends on the latest value whichever thread
    set it last. A change made on the message thread calls back at once.

    Made, used and destroyed on the message thread. */
class ParameterFollower : private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int followIntervalMs = 20;

    ParameterFollower (juce::RangedAudioParameter& parameter, std::function<void (float plainValue)> parameterChanged);
    ~ParameterFollower() override;

    /** Calls back with the value the parameter has now. */
    void sendInitialUpdate();

    void beginGesture();
    /** Sets the parameter to `plainValue` and tells its listeners (the host among them), unless
        it holds that value already. */
    void setValueAsPartOfGesture (float plainValue);
    void endGesture();

private:
    class Poller;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** Message thread, from the poller: calls back when another thread changed the value. */
    void followChangeFromAnotherThread();

    juce::RangedAudioParameter& parameter;
    const std::function<void (float)> callback;
    std::atomic<bool> changedOnAnotherThread { false };
    juce::SharedResourcePointer<Poller> poller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterFollower)
};

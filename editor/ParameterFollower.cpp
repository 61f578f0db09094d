#include "editor/ParameterFollower.h"
#include "platform/MessageThreadRecord.h"

/** The one timer that picks up the changes other threads made, for every follower there is. */
class ParameterFollower::Poller : private juce::Timer
{
public:
    ~Poller() override { stopTimer(); }

    void add (ParameterFollower& follower)
    {
        followers.add (&follower);
        if (! isTimerRunning())
            startTimer (followIntervalMs);
    }

    void remove (ParameterFollower& follower)
    {
        followers.removeFirstMatchingValue (&follower);
        if (followers.isEmpty())
            stopTimer();
    }

private:
    void timerCallback() override
    {
        // A call back may remove followers (a control that goes with the value it shows).
        for (int i = followers.size(); --i >= 0;)
            if (auto* follower = followers[i])
                follower->followChangeFromAnotherThread();
    }

    juce::Array<ParameterFollower*> followers; // message thread
};

//==============================================================================
ParameterFollower::ParameterFollower (juce::RangedAudioParameter& p, std::function<void (float)> parameterChanged)
    : parameter (p),
      callback (std::move (parameterChanged))
{
    poller->add (*this);
    parameter.addListener (this);
}

ParameterFollower::~ParameterFollower()
{
    // The framework removes a listener under the lock its calls to listeners hold: a call on
    // the audio thread that is under way ends first.
    parameter.removeListener (this);
    poller->remove (*this);
}

void ParameterFollower::sendInitialUpdate()
{
    callback (parameter.convertFrom0to1 (parameter.getValue()));
}

void ParameterFollower::beginGesture()
{
    parameter.beginChangeGesture();
}

void ParameterFollower::setValueAsPartOfGesture (float plainValue)
{
    const auto normalised = parameter.convertTo0to1 (plainValue);
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}

void ParameterFollower::endGesture()
{
    parameter.endChangeGesture();
}

void ParameterFollower::parameterValueChanged (int, float newValue)
{
    // Another thread (the audio thread's automation) learns it is one without a lock, and
    // leaves the call back to the poller. The flag hands over no value: the poller reads the
    // parameter's own atomic.
    if (! MessageThreadRecord::isCurrentThread())
    {
        changedOnAnotherThread.store (true, std::memory_order_relaxed);
        return;
    }

    callback (parameter.convertFrom0to1 (newValue));
}

void ParameterFollower::followChangeFromAnotherThread()
{
    if (changedOnAnotherThread.exchange (false, std::memory_order_relaxed))
        callback (parameter.convertFrom0to1 (parameter.getValue()));
}

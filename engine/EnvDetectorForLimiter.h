#pragma once

#include <juce_core/juce_core.h>

/** Base of the limiter's envelope followers: a time constant and a sample rate, from which a
    subclass derives its smoothing coefficient. Used on the thread that prepares and on the
    audio thread, never on both at once. */
class EnvDetectorForLimiter
{
public:
    EnvDetectorForLimiter() = default;
    virtual ~EnvDetectorForLimiter() = default;

    /** Sets the time constant in seconds and recomputes the coefficient. */
    virtual void setTc (float newTimeConstant);
    virtual float getTc() const noexcept { return timeConstant; }

    /** Sets the sample rate in Hz and recomputes the coefficient. */
    virtual void setSampleRate (float newSampleRate);
    virtual float getSampleRate() const noexcept { return sampleRate; }

protected:
    /** Derives the coefficient from the time constant and the sample rate. */
    virtual void setCoef() = 0;

    float sampleRate = 44100.0f;
    float timeConstant = 0.01f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvDetectorForLimiter)
};

/*
 * Each setter stores its value first, then has the subclass derive its coefficient again.
 */
#include "engine/EnvDetectorForLimiter.h"

void EnvDetectorForLimiter::setTc (float newTimeConstant)
{
    timeConstant = newTimeConstant;
    setCoef();
}

void EnvDetectorForLimiter::setSampleRate (float newSampleRate)
{
    sampleRate = newSampleRate;
    setCoef();
}

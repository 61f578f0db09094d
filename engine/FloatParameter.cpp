/*
 * Builds the framework parameter under a version-1 ID made from the given id. Each plain-value
 * change is forwarded, with that id, to the owner's parameterChanged when an owner was given.
 */
#include "engine/FloatParameter.h"
#include "engine/ZvFxChainProcBase.h"

FloatParameter::FloatParameter (const juce::String& parameterId, const juce::String& parameterName,
                                juce::NormalisableRange<float> valueRange, float defaultValue,
                                ZvFxChainProcBase* ownerToNotify)
    : juce::AudioParameterFloat (juce::ParameterID { parameterId, parameterVersion }, parameterName,
                                 std::move (valueRange), defaultValue),
      id (parameterId),
      owner (ownerToNotify)
{
}

void FloatParameter::valueChanged (float newValue)
{
    if (owner != nullptr)
        owner->parameterChanged (id, newValue);
}

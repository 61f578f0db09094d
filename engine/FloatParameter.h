#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ZvFxChainProcBase;

/** A float parameter of an effect unit that reports every change of its plain value to the
    unit's parameterChanged, on the thread that changed it. */
class FloatParameter : public juce::AudioParameterFloat
{
public:
    /** The owner is not owned; it must outlive the parameter (it holds it in its own list). */
    FloatParameter (const juce::String& parameterId, const juce::String& parameterName,
                    juce::NormalisableRange<float> valueRange, float defaultValue, ZvFxChainProcBase* owner);

    const juce::String& getId() const noexcept { return id; }

protected:
    void valueChanged (float newValue) override;

private:
    static constexpr int parameterVersion = 1;

    const juce::String id;
    ZvFxChainProcBase* const owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameter)
};

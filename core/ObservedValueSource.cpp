#include "core/ObservedValueSource.h"

ObservedValueSource::ObservedValueSource (const juce::var& initialValue, std::function<void()> observer)
    : value (initialValue), changed (std::move (observer))
{
}

ObservedValueSource& ObservedValueSource::observe (juce::Value& target, std::function<void()> changed)
{
    auto* source = new ObservedValueSource (target.getValue(), std::move (changed));
    target.referTo (juce::Value (source));
    return *source;
}

void ObservedValueSource::setValue (const juce::var& newValue)
{
    // As the framework's own source: an equal value of the same type is no change.
    if (newValue.equalsWithSameType (value))
        return;

    value = newValue;

    if (changed != nullptr)
        changed();

    sendChangeMessage (false);
}

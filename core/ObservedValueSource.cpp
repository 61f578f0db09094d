#include "core/ObservedValueSource.h"

ObservedValueSource::ObservedValueSource (const juce::var& initialValue, ChangeDoor changeDoor)
    : value (initialValue), door (std::move (changeDoor))
{
}

ObservedValueSource& ObservedValueSource::observe (juce::Value& target, ChangeDoor door)
{
    auto* source = new ObservedValueSource (target.getValue(), std::move (door));
    target.referTo (juce::Value (source));
    return *source;
}

void ObservedValueSource::setValue (const juce::var& newValue)
{
    // As the framework's own source: an equal value of the same type is no change.
    if (newValue.equalsWithSameType (value))
        return;

    passThrough (door, [this, &newValue] { value = newValue; });
    sendChangeMessage (false);
}

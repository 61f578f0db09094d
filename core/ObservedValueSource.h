#pragma once

#include "core/ChangeDoor.h"
#include <juce_data_structures/juce_data_structures.h>

/** A juce::Value source whose every change passes through a door (ChangeDoor): whoever writes
    the value, directly or through a Value that refers to it, changes it as one step of the
    plug-in's state. The Value's own listeners hear of it asynchronously, as from any Value.

    Message thread, as every juce::Value. */
class ObservedValueSource : public juce::Value::ValueSource
{
public:
    /** Makes `target` use a new source holding its current value, whose changes pass through
        `door`, and returns the source, which lives as long as a Value refers to it. */
    static ObservedValueSource& observe (juce::Value& target, ChangeDoor door);

    /** Changes no longer pass through the door (its owner is going). Message thread. */
    void stopObserving() { door = nullptr; }

    juce::var getValue() const override { return value; }
    void setValue (const juce::var& newValue) override;

private:
    ObservedValueSource (const juce::var& initialValue, ChangeDoor door);

    juce::var value;
    ChangeDoor door;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObservedValueSource)
};

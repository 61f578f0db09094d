#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <functional>

/** A juce::Value source that tells its observer of each change at once, on the thread that made
    it, before the Value's own listeners hear of it (asynchronously, as from any Value). Whoever
    writes the value, directly or through a Value that refers to it, is heard.

    The processor keeps its host state image current this way: a change must be in the image by
    the time the message that made it ends, not one message later. */
class ObservedValueSource : public juce::Value::ValueSource
{
public:
    /** Makes `target` use a new observed source holding its current value, and returns the
        source, which lives as long as a Value refers to it. */
    static ObservedValueSource& observe (juce::Value& target, std::function<void()> changed);

    /** The observer is no longer called (its owner is going). Message thread. */
    void stopObserving() { changed = nullptr; }

    juce::var getValue() const override { return value; }
    void setValue (const juce::var& newValue) override;

private:
    ObservedValueSource (const juce::var& initialValue, std::function<void()> observer);

    juce::var value;
    std::function<void()> changed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObservedValueSource)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Skeleton of a right-click MIDI-learn menu. It is built with its list of learnable ids but
    stays inert: nothing calls handleRightClick, the menu's choices do nothing, and no MIDI
    controller is ever assigned. Message thread only. */
class ZvMidiLearnHandler : public juce::Timer
{
public:
    ZvMidiLearnHandler() = default;
    ~ZvMidiLearnHandler() override = default;

    void timerCallback() override;
    virtual void handleRightClick (const juce::MouseEvent& e, juce::Rectangle<int> area);

    /** Appends the learnable ids. Called once while the processor is built. */
    void prepare();

    // The handler's whole state is kept, inert as the handler is: learnTargetId, spareFlag,
    // spareIds and spareValues are read and written by nothing in this edition.
    juce::String learnTargetId;
    bool learnArmed = false;
    bool spareFlag = false;
    juce::StringArray assignedIds;
    juce::StringArray spareIds;
    juce::StringArray learnableIds;
    juce::Array<juce::var> spareValues;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvMidiLearnHandler)
};

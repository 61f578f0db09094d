#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The sequencer strip's "Mono" switch: a plain text button, a type of its own so that the switch
    can be told apart from the strip's other buttons. Message thread. */
class MonoButton : public juce::TextButton
{
public:
    MonoButton() = default;
    ~MonoButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonoButton)
};

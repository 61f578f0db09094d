#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds a toggle button of the window to a host parameter as the framework's button attachment
    does (on from half the range up; the button follows the parameter), and makes each click, one
    complete gesture, as the window's own (ZvValueTreeHandler::runWindowEditOf). Message thread. */
class WindowButtonAttachment : private juce::Button::Listener
{
public:
    WindowButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button);
    ~WindowButtonAttachment() override;

private:
    void followParameter (float plainValue);
    void buttonClicked (juce::Button*) override;

    juce::AudioProcessorValueTreeState& state;
    juce::Button& button;
    juce::ParameterAttachment attachment;
    bool followingParameter = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowButtonAttachment)
};

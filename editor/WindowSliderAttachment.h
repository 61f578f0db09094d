#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds a slider of the window to a host parameter as the framework's slider attachment does
    (the parameter's range, snapping, text and default; the slider follows the parameter), and
    makes every edit of the slider (its drags, wheel, text entry and keys) as the window's own
    (ZvValueTreeHandler::runWindowEditOf): the host hears of the window's edits once the
    framework's callback has returned, and of its own changes at once, whatever the window's
    gesture. Message thread. */
class WindowSliderAttachment : private juce::Slider::Listener
{
public:
    WindowSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider);
    ~WindowSliderAttachment() override;

private:
    void followParameter (float plainValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::AudioProcessorValueTreeState& state;
    juce::Slider& slider;
    juce::ParameterAttachment attachment;
    bool followingParameter = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowSliderAttachment)
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds a combo box of the window to a host parameter as the framework's combo box attachment
    does (item k of n stands for k / (n - 1) of the parameter's range; the box follows the
    parameter), and makes each choice, one complete gesture, as the window's own
    (ZvValueTreeHandler::runWindowEditOf). Message thread. */
class WindowComboBoxAttachment : private juce::ComboBox::Listener
{
public:
    WindowComboBoxAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::ComboBox& box);
    ~WindowComboBoxAttachment() override;

private:
    void followParameter (float plainValue);
    void comboBoxChanged (juce::ComboBox*) override;

    juce::AudioProcessorValueTreeState& state;
    juce::ComboBox& box;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    bool followingParameter = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowComboBoxAttachment)
};

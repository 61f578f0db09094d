#include "views/ZvGridStepLock.h"

namespace
{
    constexpr int themeOn = 0;
    constexpr int themeOff = 13;
    constexpr int themeTextOn = 14;
    constexpr int themeTextOff = 13;
}

ZvGridStepLock::ZvGridStepLock() : ZvGridCompBase (LabelInset::lock)
{
    for (int step = 0; step < numSteps; ++step)
    {
        auto& button = steps[(size_t) step];
        addAndMakeVisible (button);
        button.setName (juce::String (step));
        button.setLookAndFeel (&stepLaf.get());
        button.setClickingTogglesState (true);
        button.setColour (juce::TextButton::buttonOnColourId, getThemeColour (themeOn));
        button.setColour (juce::TextButton::buttonColourId, getThemeColour (themeOff));
        button.setColour (juce::TextButton::textColourOnId, getThemeColour (themeTextOn));
        button.setColour (juce::TextButton::textColourOffId, getThemeColour (themeTextOff));
        button.setTooltip ("Step Lock  :  sets the lock on/off of this step. if lock is active, it will ignore "
                           "randomize/setall/dup");
    }

    setUpRowLabel ("lock", {});
}

ZvGridStepLock::~ZvGridStepLock() = default;

void ZvGridStepLock::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    attachSteps (state, paramPrefix, attachments, [this] (int step) -> juce::Button& { return steps[(size_t) step]; });
}

juce::Component* ZvGridStepLock::getStepControl (int step)
{
    return juce::isPositiveAndBelow (step, numSteps) ? &steps[(size_t) step] : nullptr;
}

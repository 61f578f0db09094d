/*
 * Builds the lock row's sixteen toggle buttons, each named by its zero-based step and flipping its
 * own state on a click, then binds them to the grid_lockstep parameters by step. getStepControl
 * checks the step's range before indexing.
 */
#include "views/ZvGridStepLock.h"

ZvGridStepLock::ZvGridStepLock() : ZvGridCompBase (LabelInset::lock)
{
    for (int step = 0; step < numSteps; ++step)
    {
        auto& button = steps[(size_t) step];
        addAndMakeVisible (button);
        button.setName (juce::String (step));
        button.setLookAndFeel (&stepLaf.get());
        // The button toggles itself on a click, unlike the paint rows, where the row sets the
        // state and the buttons ignore the mouse.
        button.setClickingTogglesState (true);
        button.setColour (juce::TextButton::buttonOnColourId, getThemeColour (Kerfmill_Theme::light));
        button.setColour (juce::TextButton::buttonColourId, getThemeColour (Kerfmill_Theme::dark));
        button.setColour (juce::TextButton::textColourOnId, getThemeColour (Kerfmill_Theme::orange));
        button.setColour (juce::TextButton::textColourOffId, getThemeColour (Kerfmill_Theme::dark));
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
    // An out-of-range step, such as -1 or 16, gives null instead of indexing past the array.
    return juce::isPositiveAndBelow (step, numSteps) ? &steps[(size_t) step] : nullptr;
}

/*
 * A row of sixteen toggle buttons that a press-and-drag paints. The press flips the step under it
 * and keeps that new state as the paint state, and each other step the drag enters is set to it.
 * The buttons ignore the mouse, so the row gets every event and finds the button under the pointer
 * itself. Each step a press changes opens one held edit on its attachment, and releaseSteps ends
 * them all.
 */
#include "views/ZvGridPaintRow.h"

ZvGridPaintRow::ZvGridPaintRow (std::shared_ptr<juce::LookAndFeel> buttonLookAndFeel, const juce::String& paramPrefix)
    : ZvGridCompBase (LabelInset::toggle), stepLaf (std::move (buttonLookAndFeel)), prefix (paramPrefix)
{
    for (int step = 0; step < numSteps; ++step)
    {
        auto& button = steps[(size_t) step];
        addAndMakeVisible (button);
        button.setName (juce::String (step));
        button.setLookAndFeel (stepLaf.get());
        button.setClickingTogglesState (true);
        button.setInterceptsMouseClicks (false, false);
    }
}

ZvGridPaintRow::~ZvGridPaintRow() = default;

void ZvGridPaintRow::setButtonColours (juce::Colour on, juce::Colour off, juce::Colour textOn, juce::Colour textOff)
{
    for (auto& button : steps)
    {
        button.setColour (juce::TextButton::buttonOnColourId, on);
        button.setColour (juce::TextButton::buttonColourId, off);
        button.setColour (juce::TextButton::textColourOnId, textOn);
        button.setColour (juce::TextButton::textColourOffId, textOff);
    }
}

void ZvGridPaintRow::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    attachSteps (state, prefix, attachments, [this] (int step) -> juce::Button& { return steps[(size_t) step]; });
}

juce::Component* ZvGridPaintRow::getStepControl (int step)
{
    return juce::isPositiveAndBelow (step, numSteps) ? &steps[(size_t) step] : nullptr;
}

juce::Button* ZvGridPaintRow::getButtonAtLocation (const juce::Point<int>& position)
{
    // Button bounds and the row's own mouse positions are both in row coordinates.
    for (auto& button : steps)
        if (button.getBounds().contains (position))
            return &button;

    return nullptr;
}

void ZvGridPaintRow::paintStep (juce::Button& button)
{
    // A step that has the painted state already is not touched.
    if (button.getToggleState() == paintState)
        return;

    // std::exchange marks the step held and returns its earlier value, so beginEdit runs only the
    // first time a press changes that step, and only for steps that have an attachment.
    for (size_t step = 0; step < steps.size(); ++step)
        if (&steps[step] == &button && attachments[step] != nullptr && ! std::exchange (heldSteps[step], true))
            attachments[step]->beginEdit (WindowAttachment::Edit::held);

    // The state is set after beginEdit, so the change falls inside the open edit.
    button.setToggleState (paintState, juce::sendNotification);
}

void ZvGridPaintRow::releaseSteps()
{
    for (int step = 0; step < numSteps; ++step)
        if (std::exchange (heldSteps[(size_t) step], false) && attachments[(size_t) step] != nullptr)
            attachments[(size_t) step]->endEdit();
}

void ZvGridPaintRow::mouseDown (const juce::MouseEvent& e)
{
    // A press whose release never arrived ends here.
    releaseSteps();
    lastButton = getButtonAtLocation (e.getPosition());

    if (lastButton != nullptr)
    {
        // The paint state is the opposite of the pressed step: a press on an off step turns every
        // step dragged over on, and a press on an on step turns them off.
        paintState = ! lastButton->getToggleState();
        paintStep (*lastButton);
    }
}

void ZvGridPaintRow::mouseDrag (const juce::MouseEvent& e)
{
    auto* button = getButtonAtLocation (e.getPosition());

    // Repeated drag events over the same button do nothing. A gap between buttons sets lastButton
    // to null, and re-entering a painted step then stops at paintStep's early return.
    if (button != nullptr && button != lastButton)
        paintStep (*button);

    lastButton = button;
}

void ZvGridPaintRow::mouseUp (const juce::MouseEvent&)
{
    lastButton = nullptr;
    releaseSteps();
}

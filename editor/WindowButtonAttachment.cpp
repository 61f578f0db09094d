/*
 * Keeps a toggle button and a host parameter in step through a ParameterAttachment. Parameter
 * changes reach followParameter, which sets the toggle. Clicks reach buttonClicked, which sends
 * the new state as one complete gesture inside runWindowEditOf. The followingParameter flag is
 * raised while the button follows the parameter, so that echo is not sent back.
 */
#include "editor/WindowButtonAttachment.h"
#include "core/ZvParamBase.h"

namespace
{
    constexpr float onFrom = 0.5f;
}

WindowButtonAttachment::WindowButtonAttachment (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId,
                                                juce::Button& buttonToUse)
    : state (s),
      button (buttonToUse),
      attachment (*s.getParameter (parameterId), [this] (float value) { followParameter (value); }, s.undoManager)
{
    // Sets the button from the parameter before listening to it, so the first state is not sent
    // back as a click.
    attachment.sendInitialUpdate();
    button.addListener (this);
}

WindowButtonAttachment::~WindowButtonAttachment()
{
    button.removeListener (this);
}

void WindowButtonAttachment::followParameter (float plainValue)
{
    const juce::ScopedValueSetter<bool> following (followingParameter, true);
    button.setToggleState (plainValue >= onFrom, juce::sendNotificationSync);
}

void WindowButtonAttachment::buttonClicked (juce::Button*)
{
    if (followingParameter)
        return;

    const auto on = button.getToggleState();
    ZvValueTreeHandler::runWindowEditOf (state, [this, on] { attachment.setValueAsCompleteGesture (on ? 1.0f : 0.0f); });
}

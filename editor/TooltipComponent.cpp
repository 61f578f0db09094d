/*
 * Polls the main pointer on a timer and copies the tooltip of the component under it into the
 * label's text.
 */
#include "editor/TooltipComponent.h"

TooltipComponent::TooltipComponent()
    : juce::Label ("tooltip", {})
{
    // With a touch main source no timer runs, so the label stays empty.
    if (juce::Desktop::getInstance().getMainMouseSource().isMouse())
        startTimer (refreshIntervalMs);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

void TooltipComponent::timerCallback()
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto* underMouse = source.isMouse() ? source.getComponentUnderMouse() : nullptr;

    // The label repaints only when the text really changes.
    setText (getTipFor (underMouse), juce::dontSendNotification);
}

juce::String TooltipComponent::getTipFor (juce::Component* component)
{
    if (component == nullptr)
        return {};

    // Components that are not TooltipClients give no text.
    auto* client = dynamic_cast<juce::TooltipClient*> (component);
    if (client == nullptr || component->isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return client->getTooltip();
}

#include "views/ClosingPressRelease.h"

ClosingPressRelease::~ClosingPressRelease()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto& modifiers = juce::ModifierKeys::currentModifiers;

    // Only a press whose control has gone: one still under way in another window of this process
    // (a host may close this one from the keyboard meanwhile) goes on.
    if (! modifiers.isAnyMouseButtonDown() || ! source.isDragging() || source.getComponentUnderMouse() != nullptr)
        return;

    modifiers = modifiers.withoutMouseButtons();

    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;

    // Just outside the peer's top-left corner: no component is found there to hear the release.
    const juce::Point<float> outsideThePeer { -1.0f, -1.0f };
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, outsideThePeer, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

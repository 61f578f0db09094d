#include "core/HostListenerGate.h"

HostListenerGate::HostListenerGate (juce::AudioProcessor& p) : processor (p)
{
}

HostListenerGate::~HostListenerGate()
{
    cancelPendingUpdate();

    // A gesture the window began is ended for the host too, while its listeners are still here.
    if (juce::MessageManager::existsAndIsCurrentThread() && holdDepth == 0)
        deliverWaiting();
}

void HostListenerGate::add (juce::AudioProcessorListener* listener)
{
    if (listener == nullptr)
        return;

    for (auto& slot : listeners)
        if (slot.load (std::memory_order_acquire) == listener)
            return;

    for (auto& slot : listeners)
    {
        juce::AudioProcessorListener* expected = nullptr;
        if (slot.compare_exchange_strong (expected, listener, std::memory_order_acq_rel))
            return;
    }

    // More listeners than any host registers: the newest is not heard.
    jassertfalse;
}

void HostListenerGate::remove (juce::AudioProcessorListener* listener)
{
    for (auto& slot : listeners)
    {
        auto expected = listener;
        slot.compare_exchange_strong (expected, nullptr, std::memory_order_acq_rel);
    }
}

//==============================================================================
void HostListenerGate::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    arrive ({ Kind::parameterChanged, parameterIndex, {} }, newValue);
}

void HostListenerGate::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    arrive ({ Kind::processorChanged, -1, details }, 0.0f);
}

void HostListenerGate::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    arrive ({ Kind::gestureBegin, parameterIndex, {} }, 0.0f);
}

void HostListenerGate::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    arrive ({ Kind::gestureEnd, parameterIndex, {} }, 0.0f);
}

void HostListenerGate::arrive (const Event& event, float newValue)
{
    // Reads the framework's message-thread id: no lock, no allocation (the audio thread comes
    // here with every automated parameter). The counts and the list belong to the message thread.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        deliver (event, newValue);
        return;
    }

    const auto index = event.parameterIndex;
    if (event.kind == Kind::parameterChanged && muteDepth > 0)
        return;

    if (event.kind == Kind::gestureBegin || event.kind == Kind::gestureEnd)
    {
        if ((size_t) index >= gestureDepths.size())
            gestureDepths.resize ((size_t) index + 1, 0);

        auto& depth = gestureDepths[(size_t) index];
        depth = event.kind == Kind::gestureBegin ? depth + 1 : juce::jmax (0, depth - 1);
    }

    const auto windowEdit = event.kind != Kind::processorChanged
                            && (event.kind != Kind::parameterChanged || isInGesture (index));
    if (holdDepth == 0 && ! windowEdit)
    {
        deliver (event, newValue);
        return;
    }

    if (event.kind == Kind::parameterChanged)
    {
        // Handed over with the value it has then: one report per parameter is enough until a
        // gesture of that parameter comes between.
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
        {
            if (it->parameterIndex != index)
                continue;

            if (it->kind == Kind::parameterChanged)
                return;

            break;
        }
    }

    waiting.push_back (event);

    // Posting a message takes no lock of the host's.
    if (holdDepth == 0)
        triggerAsyncUpdate();
}

bool HostListenerGate::isInGesture (int parameterIndex) const
{
    return juce::isPositiveAndBelow (parameterIndex, (int) gestureDepths.size()) && gestureDepths[(size_t) parameterIndex] > 0;
}

void HostListenerGate::deliver (const Event& event, float newValue)
{
    for (auto& slot : listeners)
    {
        auto* listener = slot.load (std::memory_order_acquire);
        if (listener == nullptr)
            continue;

        switch (event.kind)
        {
            case Kind::parameterChanged: listener->audioProcessorParameterChanged (&processor, event.parameterIndex, newValue); break;
            case Kind::processorChanged: listener->audioProcessorChanged (&processor, event.details); break;
            case Kind::gestureBegin: listener->audioProcessorParameterChangeGestureBegin (&processor, event.parameterIndex); break;
            case Kind::gestureEnd: listener->audioProcessorParameterChangeGestureEnd (&processor, event.parameterIndex); break;
        }
    }
}

void HostListenerGate::deliverWaiting()
{
    // A listener may cause further reports while it hears these: they wait for the next turn.
    auto events = std::move (waiting);
    waiting.clear();

    const auto& parameters = processor.getParameters();
    for (const auto& event : events)
    {
        auto value = 0.0f;
        if (event.kind == Kind::parameterChanged)
        {
            auto* parameter = parameters[event.parameterIndex];
            if (parameter == nullptr)
                continue;

            value = parameter->getValue();
        }

        deliver (event, value);
    }
}

void HostListenerGate::handleAsyncUpdate()
{
    if (holdDepth == 0)
        deliverWaiting();
}

//==============================================================================
void HostListenerGate::hold()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++holdDepth;
}

void HostListenerGate::release()
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (holdDepth > 0);
    if (--holdDepth > 0)
        return;

    // The caller holds no lock of the plug-in's any more: what waited is handed over now.
    cancelPendingUpdate();
    deliverWaiting();
}

//==============================================================================
HostListenerGate::ScopedMute::ScopedMute (HostListenerGate& g) : gate (g)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++gate.muteDepth;
}

HostListenerGate::ScopedMute::~ScopedMute()
{
    --gate.muteDepth;
}

#include "core/HostListenerGate.h"

namespace
{
    bool onMessageThread()
    {
        // Reads the framework's message-thread id: no lock, no allocation (the audio thread
        // comes here with every automated parameter).
        return juce::MessageManager::existsAndIsCurrentThread();
    }
}

HostListenerGate::HostListenerGate() = default;

HostListenerGate::~HostListenerGate() = default;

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
HostListenerGate::Route HostListenerGate::routeFor (Kind kind) const
{
    // The counts belong to the message thread: other threads never read them.
    if (! onMessageThread())
        return Route::pass;

    if (muteDepth > 0 && kind == Kind::parameterChanged)
        return Route::drop;

    return holdDepth > 0 ? Route::hold : Route::pass;
}

void HostListenerGate::deliver (juce::AudioProcessor* processor, const HeldEvent& event)
{
    for (auto& slot : listeners)
    {
        auto* listener = slot.load (std::memory_order_acquire);
        if (listener == nullptr)
            continue;

        switch (event.kind)
        {
            case Kind::parameterChanged:
                if (processor != nullptr)
                    if (auto* parameter = processor->getParameters()[event.parameterIndex])
                        listener->audioProcessorParameterChanged (processor, event.parameterIndex, parameter->getValue());
                break;
            case Kind::processorChanged: listener->audioProcessorChanged (processor, event.details); break;
            case Kind::gestureBegin: listener->audioProcessorParameterChangeGestureBegin (processor, event.parameterIndex); break;
            case Kind::gestureEnd: listener->audioProcessorParameterChangeGestureEnd (processor, event.parameterIndex); break;
        }
    }
}

void HostListenerGate::audioProcessorParameterChanged (juce::AudioProcessor* processor, int parameterIndex, float newValue)
{
    switch (routeFor (Kind::parameterChanged))
    {
        case Route::drop:
            return;

        case Route::hold:
        {
            // Handed over with the value it has then: one report per parameter is enough until a
            // gesture of that parameter comes between.
            for (auto it = held.rbegin(); it != held.rend(); ++it)
            {
                if (it->parameterIndex != parameterIndex)
                    continue;

                if (it->kind == Kind::parameterChanged)
                    return;

                break;
            }

            held.push_back ({ Kind::parameterChanged, parameterIndex, {} });
            return;
        }

        case Route::pass:
            break;
    }

    for (auto& slot : listeners)
        if (auto* listener = slot.load (std::memory_order_acquire))
            listener->audioProcessorParameterChanged (processor, parameterIndex, newValue);
}

void HostListenerGate::audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details)
{
    const HeldEvent event { Kind::processorChanged, -1, details };
    if (routeFor (event.kind) == Route::hold)
        held.push_back (event);
    else
        deliver (processor, event);
}

void HostListenerGate::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* processor, int parameterIndex)
{
    const HeldEvent event { Kind::gestureBegin, parameterIndex, {} };
    if (routeFor (event.kind) == Route::hold)
        held.push_back (event);
    else
        deliver (processor, event);
}

void HostListenerGate::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* processor, int parameterIndex)
{
    const HeldEvent event { Kind::gestureEnd, parameterIndex, {} };
    if (routeFor (event.kind) == Route::hold)
        held.push_back (event);
    else
        deliver (processor, event);
}

void HostListenerGate::hold()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++holdDepth;
}

void HostListenerGate::release (juce::AudioProcessor& processor)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (holdDepth > 0);
    if (--holdDepth > 0)
        return;

    // A listener may cause further reports while it hears these: they pass, or wait for a hold
    // of their own.
    auto events = std::move (held);
    held.clear();
    for (const auto& event : events)
        deliver (&processor, event);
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

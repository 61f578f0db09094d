#include "core/HostListenerGate.h"
#include "platform/MessageThreadRecord.h"

HostListenerGate::HostListenerGate (juce::AudioProcessor& p) : processor (p)
{
}

HostListenerGate::~HostListenerGate()
{
    cancelPendingUpdate();

    // A gesture the window began is ended for the host too, while its listeners are still here.
    if (MessageThreadRecord::checkCurrentThread() && holdDepth == 0)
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
bool HostListenerGate::RouteRow::covers (const Circumstances& c) const noexcept
{
    if (fromMessageThread != c.onMessageThread || (kinds & (1 << (int) c.kind)) == 0)
        return false;

    const auto present = (c.insideHostCall ? insideAHostCall : 0) | (c.changeHoldsLock ? aChangeHoldsTheLock : 0)
                       | (c.windowEdit ? aWindowEdit : 0) | (c.muted ? mutedForTheWindow : 0);
    return (present & needs) == needs;
}

HostListenerGate::Route HostListenerGate::route (const Circumstances& c) noexcept
{
    for (const auto& row : routeTable)
        if (row.covers (c))
            return row.route;

    // The last rows cover every event from either side.
    jassertfalse;
    return Route::now;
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

void HostListenerGate::arrive (Event event, float newValue)
{
    // Another thread learns it is one without a lock, and the call to the listeners allocates
    // nothing (the audio thread comes here with every automated parameter). The counts and the
    // list belong to the message thread, which brought the record of it up to date as it
    // entered any of them (hold, ScopedMute, ScopedHostCall, ScopedWindowEdit).
    if (! MessageThreadRecord::isCurrentThread())
    {
        deliver (event, newValue);
        return;
    }

    Circumstances circumstances;
    circumstances.kind = event.kind;
    circumstances.insideHostCall = hostCallDepth > 0;
    circumstances.changeHoldsLock = holdDepth > 0;
    circumstances.windowEdit = windowEditDepth > 0;
    circumstances.muted = muteDepth > 0;

    if (event.kind == Kind::parameterChanged && circumstances.windowEdit)
    {
        // The value as the framework has just set it (snapped to the parameter's steps).
        if (auto* parameter = processor.getParameters()[event.parameterIndex])
        {
            event.windowValue = true;
            event.valueSet = parameter->getValue();
        }
    }

    switch (route (circumstances))
    {
        case Route::now:
            deliver (event, newValue);
            break;

        case Route::hold:
            wait (event);
            break;

        case Route::nextTurn:
            wait (event);
            // Posting a message takes no lock of the host's.
            triggerAsyncUpdate();
            break;

        case Route::drop:
            break;
    }
}

void HostListenerGate::wait (const Event& event)
{
    if (event.kind == Kind::processorChanged)
    {
        // One report of what changed is enough.
        for (auto& waitingEvent : waiting)
        {
            if (waitingEvent.kind != Kind::processorChanged)
                continue;

            auto& d = waitingEvent.details;
            d = d.withLatencyChanged (d.latencyChanged || event.details.latencyChanged)
                    .withParameterInfoChanged (d.parameterInfoChanged || event.details.parameterInfoChanged)
                    .withProgramChanged (d.programChanged || event.details.programChanged)
                    .withNonParameterStateChanged (d.nonParameterStateChanged || event.details.nonParameterStateChanged);
            return;
        }
    }
    else if (event.kind == Kind::parameterChanged)
    {
        // One report per parameter until a gesture of it comes between; the latest change
        // decides whether it is the window's value.
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
        {
            if (it->kind == Kind::processorChanged || it->parameterIndex != event.parameterIndex)
                continue;

            if (it->kind == Kind::parameterChanged)
            {
                it->windowValue = event.windowValue;
                it->valueSet = event.valueSet;
                return;
            }

            break;
        }
    }

    waiting.push_back (event);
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

            // The host (or its automation) has set another value since the window set this one:
            // reported now, it would come back to the host as an edit of the host's own value
            // (the rule of the hand-over beside the table).
            if (event.windowValue && value != event.valueSet)
                continue;
        }

        deliver (event, value);
    }
}

void HostListenerGate::handOverWhenFree()
{
    if (waiting.empty() || holdDepth > 0)
        return;

    // The host's wrapper drops what reaches it inside the host's own call.
    if (hostCallDepth > 0)
    {
        triggerAsyncUpdate();
        return;
    }

    cancelPendingUpdate();
    deliverWaiting();
}

void HostListenerGate::handleAsyncUpdate()
{
    // Held, or inside a host's call: the end of the hold or of the call hands it over.
    if (holdDepth == 0 && hostCallDepth == 0)
        deliverWaiting();
}

//==============================================================================
void HostListenerGate::enterOnMessageThread() noexcept
{
    // Asked of the framework: the reports made inside find the record naming this thread.
    [[maybe_unused]] const auto onMessageThread = MessageThreadRecord::checkCurrentThread();
    jassert (onMessageThread);
}

void HostListenerGate::hold()
{
    enterOnMessageThread();
    ++holdDepth;
}

void HostListenerGate::release()
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (holdDepth > 0);
    if (--holdDepth > 0)
        return;

    // The caller holds no lock of the plug-in's any more.
    handOverWhenFree();
}

void HostListenerGate::handOverWaiting()
{
    enterOnMessageThread();
    handOverWhenFree();
}

//==============================================================================
HostListenerGate::ScopedMute::ScopedMute (HostListenerGate& g) : gate (g)
{
    enterOnMessageThread();
    ++gate.muteDepth;
}

HostListenerGate::ScopedMute::~ScopedMute()
{
    --gate.muteDepth;
}

HostListenerGate::ScopedHostCall::ScopedHostCall (HostListenerGate& g)
    : gate (g), counted (MessageThreadRecord::checkCurrentThread())
{
    if (counted)
        ++gate.hostCallDepth;
}

HostListenerGate::ScopedHostCall::~ScopedHostCall()
{
    if (! counted)
        return;

    // What waits goes at the next turn, once the host's call has returned.
    if (--gate.hostCallDepth == 0 && gate.holdDepth == 0 && ! gate.waiting.empty())
        gate.triggerAsyncUpdate();
}

HostListenerGate::ScopedWindowEdit::ScopedWindowEdit (HostListenerGate& g) : gate (g)
{
    enterOnMessageThread();
    ++gate.windowEditDepth;
}

HostListenerGate::ScopedWindowEdit::~ScopedWindowEdit()
{
    --gate.windowEditDepth;
}

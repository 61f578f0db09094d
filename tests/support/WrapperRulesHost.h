#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace kerfmill::test
{
    /** Tells whether the calling thread is inside the framework's callback of a parameter: the
        framework calls a parameter's listeners, and after them the processor's, with the
        parameter's listener lock held. A thread of its own takes that lock (through a call that
        takes it and changes nothing) while the caller waits: it gets it at once unless the lock
        is held.

        The wait for the lock is what decides: a verdict of "held" comes only after the thread
        has been running and still waited `heldAfter`. Threads that are still waiting when the
        caller returns finish once the lock is free, and are joined by the destructor. */
    class ListenerLockProbe
    {
    public:
        static constexpr auto heldAfter = std::chrono::seconds (2);
        static constexpr auto startBound = std::chrono::seconds (30);

        ~ListenerLockProbe()
        {
            for (auto& thread : threads)
                thread.join();
        }

        bool isHeld (juce::AudioProcessorParameter& parameter)
        {
            auto flags = std::make_shared<Flags>();
            threads.emplace_back ([flags, &parameter, this]
            {
                flags->started = true;
                parameter.removeListener (&neverAdded);
                flags->done = true;
            });

            waitFor ([&] { return flags->started.load(); }, startBound);
            return ! waitFor ([&] { return flags->done.load(); }, heldAfter);
        }

    private:
        struct Flags
        {
            std::atomic<bool> started { false }, done { false };
        };

        struct NoListener : juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged (int, float) override {}
            void parameterGestureChanged (int, bool) override {}
        };

        template <typename Condition>
        static bool waitFor (Condition&& condition, std::chrono::milliseconds bound)
        {
            const auto end = std::chrono::steady_clock::now() + bound;
            while (! condition())
            {
                if (std::chrono::steady_clock::now() > end)
                    return false;
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
            return true;
        }

        NoListener neverAdded;
        std::vector<std::thread> threads;
    };

    /** True when `heard` (as WrapperRulesHost writes it down) is one gesture of parameter
        `index`: its begin, one value or more, its end. */
    inline bool isOneGesture (const juce::StringArray& heard, int index)
    {
        const auto name = "p" + juce::String (index);
        if (heard.size() < 3 || heard[0] != "begin " + name || heard[heard.size() - 1] != "end " + name)
            return false;

        for (int i = 1; i < heard.size() - 1; ++i)
            if (! heard[i].startsWith (name + "="))
                return false;
        return true;
    }

    /** A host's listener that follows the rules of the framework's VST3 plug-in wrapper, through
        which a real host hears of the plug-in:
        - while the host is inside its own state set (the wrapper's set-state flag), every edit,
          gesture begin and end is dropped;
        - a value change reached while the host changes that parameter itself (the wrapper's
          own-change flag) is dropped: the host knows its own value;
        - gestures and edits reach the host only on the message thread (an edit from another
          thread the wrapper hands to the processor, not to the host);
        - a change of the processor that says the state changed beside the parameters marks the
          project modified; the wrapper passes it on even during a set.
        What reaches the host is written down in order; what the wrapper dropped apart from it.
        With `probeLocks`, each edit and gesture that reaches it is also checked for arriving
        inside the framework's callback (insideCallback), where a host that takes a lock of its
        own in its edit callback can deadlock against a thread of its own. Message thread, but
        for the calls it ignores and for sets made on a host's thread. */
    struct WrapperRulesHost : juce::AudioProcessorListener
    {
        explicit WrapperRulesHost (juce::AudioProcessor& p, bool shouldProbeLocks = false)
            : processor (p), probeLocks (shouldProbeLocks)
        {
            processor.addListener (this);
        }

        ~WrapperRulesHost() override { processor.removeListener (this); }

        /** Runs `call` as the host's own call into the plug-in during which the wrapper's
            set-state flag is raised, on the calling thread. */
        template <typename Call>
        void duringSet (Call&& call)
        {
            inSetState = true;
            call();
            inSetState = false;
        }

        /** The host's restore of `block`, as the wrapper frames it, on the calling thread. */
        void hostSets (const juce::MemoryBlock& block)
        {
            duringSet ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
        }

        /** The host's own change of parameter `index` to the normalised `value`, as the wrapper
            makes it. */
        void hostChanges (int index, float value)
        {
            auto* parameter = processor.getParameters()[index];
            if (parameter == nullptr || parameter->getValue() == value)
                return;

            const juce::ScopedValueSetter<bool> own (inOwnChange, true);
            parameter->setValueNotifyingHost (value);
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            if (onMessageThread())
                take (index, "p" + juce::String (index) + "=" + juce::String (value), inOwnChange);
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            if (onMessageThread())
                take (index, "begin p" + juce::String (index), false);
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            if (onMessageThread())
                take (index, "end p" + juce::String (index), false);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
            {
                ++modifiedMarks;
                if (inSetState)
                    ++modifiedMarksDuringSets;
            }
        }

        /** What the host heard of parameter `index` (its edits and gestures), in order. */
        juce::StringArray heardOf (int index) const
        {
            juce::StringArray of;
            const auto name = "p" + juce::String (index);
            for (const auto& item : heard)
                if (item == "begin " + name || item == "end " + name || item.startsWith (name + "="))
                    of.add (item);
            return of;
        }

        void forget()
        {
            heard.clear();
            dropped.clear();
            insideCallback.clear();
            modifiedMarks = modifiedMarksDuringSets = 0;
        }

        static bool onMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

        juce::AudioProcessor& processor;
        const bool probeLocks;
        std::atomic<bool> inSetState { false };
        bool inOwnChange = false;
        juce::StringArray heard, dropped;
        /** What reached the host inside the framework's callback, though not the host's own. */
        juce::StringArray insideCallback;
        std::atomic<int> modifiedMarks { 0 }, modifiedMarksDuringSets { 0 };

    private:
        void take (int index, const juce::String& text, bool hostsOwn)
        {
            if (inSetState || hostsOwn)
            {
                dropped.add (text);
                return;
            }

            heard.add (text);

            // One verdict of "inside" is enough: a failing run need not wait for each.
            auto* parameter = processor.getParameters()[index];
            if (probeLocks && insideCallback.isEmpty() && parameter != nullptr && lockProbe.isHeld (*parameter))
                insideCallback.add (text);
        }

        ListenerLockProbe lockProbe;
    };
}

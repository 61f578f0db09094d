#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kerfmill::test
{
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
        Message thread, but for the calls it ignores. */
    struct WrapperRulesHost : juce::AudioProcessorListener
    {
        explicit WrapperRulesHost (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~WrapperRulesHost() override { processor.removeListener (this); }

        /** The host's restore of `block`, as the wrapper frames it. */
        void hostSets (const juce::MemoryBlock& block)
        {
            const juce::ScopedValueSetter<bool> setting (inSetState, true);
            processor.setStateInformation (block.getData(), (int) block.getSize());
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
            if (! onMessageThread())
                return;

            const auto text = "p" + juce::String (index) + "=" + juce::String (value);
            (inOwnChange || inSetState ? dropped : heard).add (text);
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            if (onMessageThread())
                (inSetState ? dropped : heard).add ("begin p" + juce::String (index));
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            if (onMessageThread())
                (inSetState ? dropped : heard).add ("end p" + juce::String (index));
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
            modifiedMarks = modifiedMarksDuringSets = 0;
        }

        static bool onMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

        juce::AudioProcessor& processor;
        bool inSetState = false, inOwnChange = false;
        juce::StringArray heard, dropped;
        int modifiedMarks = 0, modifiedMarksDuringSets = 0;
    };
}

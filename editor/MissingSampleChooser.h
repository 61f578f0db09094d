#pragma once

#include "views/ZvChooser.h"

class KerfmillAudioProcessor;

/** The editor's side of a missing sample: when the processor names a sample file that a restored
    state points to but that no longer exists or cannot be loaded, this offers the file chooser
    that lets the user find it, and hands a picked sample to the processor. The processor itself
    never opens a window (a host may restore a project without any display).

    It follows the processor's `missingSamplePath` value: a path there when the editor opens, or
    arriving while it is open, opens the chooser; a new path replaces an open chooser, an empty
    one closes it. Message thread. */
class MissingSampleChooser : private juce::Value::Listener,
                             private juce::AsyncUpdater
{
public:
    MissingSampleChooser (KerfmillAudioProcessor& processor, juce::Component& owner);
    ~MissingSampleChooser() override;

    /** True while the chooser is open. */
    bool isOpen() const noexcept { return chooser.isOpen(); }

private:
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void offer();
    void chosen (const juce::File& file);

    KerfmillAudioProcessor& processor;
    juce::Component::SafePointer<juce::Component> owner;
    juce::Value missingPath;
    ZvChooser chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MissingSampleChooser)
};

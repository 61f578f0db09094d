#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <vector>

class KerfmillAudioProcessor;
class ZvMeter;

/** The plug-in's window. Message thread.

    Components inside the window reach it by walking up their parents
    (`findParentComponentOfClass<KerfmillAudioProcessorEditor>()`) and do nothing when there is
    none; through it they reach the processor and the window's sample loading. */
class KerfmillAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    KerfmillAudioProcessorEditor (KerfmillAudioProcessor& processor, ZvMeter& meterLeft, ZvMeter& meterRight);
    ~KerfmillAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

    /** Loads a sample the user chose (dropped, or loaded from the browser): hands it to the
        processor and remembers its folder. A file that cannot be read changes nothing. */
    void loadAudioFile (juce::File file);

    /** Opens the copy menu of pattern snapshot `snapshotIndex` (0..23) at the mouse, attached to
        `button`; the item picked copies that snapshot onto another (see SnapshotCopyMenu). */
    void showSnapCopyPastePopMenu (int snapshotIndex, juce::TextButton& button);

    /** The processor being edited. */
    KerfmillAudioProcessor& getProcessor() const noexcept { return processorRef; }

    /** The voices' play positions as fractions of the sample, one entry per voice of the engine
        (at most 8): 0 for an idle voice while the transport plays, -1 for every voice while it
        does not. Reads the engine's atomics without a lock; captures the processor only. */
    const std::function<std::vector<float>()> getPlayPositions;

private:
    KerfmillAudioProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KerfmillAudioProcessorEditor)
};

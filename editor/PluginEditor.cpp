#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "editor/SnapshotCopyMenu.h"

namespace
{
    std::function<std::vector<float>()> makePlayPositionReader (KerfmillAudioProcessor& processor)
    {
        return [&processor]() -> std::vector<float>
        {
            // The voices exist once a sample is installed; before that the engine has none.
            if (auto* engine = processor.engine.get(); engine != nullptr && engine->getSampleLength() > 0.0)
                return engine->getPlayPositions();
            return {};
        };
    }
}

KerfmillAudioProcessorEditor::KerfmillAudioProcessorEditor (KerfmillAudioProcessor& p, ZvMeter&, ZvMeter&)
    : juce::AudioProcessorEditor (p),
      getPlayPositions (makePlayPositionReader (p)),
      processorRef (p)
{
    setSize (1176, 530);
}

KerfmillAudioProcessorEditor::~KerfmillAudioProcessorEditor() = default;

void KerfmillAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff272725));
}

void KerfmillAudioProcessorEditor::loadAudioFile (juce::File file)
{
    processorRef.loadingNewSample (file);
    processorRef.lastSamplePath = file.getParentDirectory().getFullPathName();
    processorRef.updateAndSaveSettingFile();
}

void KerfmillAudioProcessorEditor::showSnapCopyPastePopMenu (int snapshotIndex, juce::TextButton& button)
{
    SnapshotCopyMenu::show (*this, snapshotIndex, button);
}

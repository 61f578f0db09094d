#include "editor/MissingSampleChooser.h"
#include "core/PluginProcessor.h"
#include "editor/SampleFileCheck.h"

MissingSampleChooser::MissingSampleChooser (KerfmillAudioProcessor& p, juce::Component& ownerComponent)
    : processor (p), owner (&ownerComponent)
{
    missingPath.referTo (processor.missingSamplePath);
    missingPath.addListener (this);

    // A path already there: offer once the editor is built and handed to the host.
    if (missingPath.toString().isNotEmpty())
        triggerAsyncUpdate();
}

MissingSampleChooser::~MissingSampleChooser()
{
    cancelPendingUpdate();
    missingPath.removeListener (this);
}

void MissingSampleChooser::valueChanged (juce::Value&)
{
    offer();
}

void MissingSampleChooser::handleAsyncUpdate()
{
    offer();
}

void MissingSampleChooser::offer()
{
    const auto path = missingPath.toString();
    if (path.isEmpty())
    {
        chooser.reset();
        return;
    }

    // A newer missing path replaces a chooser that is still open.
    ++generation;
    chooser = std::make_unique<juce::FileChooser> (KerfmillAudioProcessor::getMissingSampleTitle (path),
                                                   juce::File::getCurrentWorkingDirectory(),
                                                   KerfmillAudioProcessor::sampleFilePatterns,
                                                   false);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safeOwner = owner, this] (const juce::FileChooser& fc)
                          {
                              // The editor (and this object with it) may have closed meanwhile.
                              if (safeOwner == nullptr)
                                  return;

                              chosen (fc.getResult());
                          });
}

void MissingSampleChooser::chosen (const juce::File& file)
{
    // The chooser is done; drop it once its callback has returned, unless a newer one took its
    // place meanwhile.
    juce::MessageManager::callAsync ([safeOwner = owner, this, answered = generation]
                                     {
                                         if (safeOwner != nullptr && answered == generation)
                                             chooser.reset();
                                     });

    // Cancelled, or a pick that is no sample: the state keeps the missing path.
    if (! SampleFileCheck::isLoadableSample (processor.formatManager, file))
        return;

    processor.loadingNewSample (file);
    missingPath = juce::String();
}

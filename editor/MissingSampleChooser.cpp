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
        chooser.close();
        return;
    }

    ZvChooser::Request request;
    request.title = KerfmillAudioProcessor::getMissingSampleTitle (path);
    request.mode = ZvChooser::Mode::openFile;
    request.startFolder = juce::File::getCurrentWorkingDirectory();
    request.filePatterns = KerfmillAudioProcessor::sampleFilePatterns;
    request.centreAround = owner.getComponent();

    // A newer missing path replaces a chooser that is still open; the chooser never answers
    // once this object (and the editor with it) has gone.
    chooser.launch (request, [this] (const juce::File& file) { chosen (file); });
}

void MissingSampleChooser::chosen (const juce::File& file)
{
    // Cancelled, or a pick that is no sample: nothing changes. The state goes on naming what the
    // missing-sample check left in it: the sample that plays, or, while nothing plays, the
    // missing path, so that a save still names the sample to find.
    if (! SampleFileCheck::isLoadableSample (processor, file))
        return;

    processor.loadingNewSample (file);
    missingPath = juce::String();
}

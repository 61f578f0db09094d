// The processor's ties to the window code: the editor it creates and the two level meters it
// owns. They are defined here so that the processor's own code includes nothing of the window.
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/ZvMeter.h"

juce::AudioProcessorEditor* KerfmillAudioProcessor::createEditor()
{
    return new KerfmillAudioProcessorEditor (*this, meterLeft, meterRight);
}

std::unique_ptr<ZvMeter, KerfmillAudioProcessor::MeterDeleter> KerfmillAudioProcessor::makeMeter()
{
    return std::unique_ptr<ZvMeter, MeterDeleter> (new ZvMeter());
}

void KerfmillAudioProcessor::MeterDeleter::operator() (ZvMeter* meter) const noexcept
{
    delete meter;
}

void KerfmillAudioProcessor::feedMeters (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (buffer.getNumChannels() > 0)
        meterLeft.copySamples (buffer.getReadPointer (0), numSamples);
    if (buffer.getNumChannels() > 1)
        meterRight.copySamples (buffer.getReadPointer (1), numSamples);
}

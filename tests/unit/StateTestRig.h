#pragma once

// What the tests of the state element share: reading values back, saving a host block, and a
// processor edited away from its defaults.
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/PluginStateXml.h"
#include "core/Utf8Text.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "core/ZvPresetStore.h"
#include "core/ZvStateClipboard.h"
#include "platform/CrashSafeFileWriter.h"
#include "support/BrokenXmlCases.h"
#include "support/HangWatchdog.h"
#include "support/HostStateBlocks.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include "support/ZipCrafting.h"
#include <limits>
#include <sys/stat.h>

namespace kerfmill::test::state
{
    inline float plainValue (KerfmillAudioProcessor& p, int index)
    {
        return p.getValueTreeState().getRawParameterValue (p.stateParamIds[index])->load();
    }

    inline juce::MemoryBlock saveBlock (KerfmillAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    inline std::unique_ptr<juce::XmlElement> parseState (const juce::String& text)
    {
        return PluginStateXml::parseText (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** A preset archive whose entry holds `text` as it stands. */
    inline juce::MemoryBlock archiveHolding (const std::string& text)
    {
        return zipOf ({ { "p.zvpreset", bytesOf (text) } });
    }

    /** Edits a processor away from its defaults in every kind of state it keeps. */
    inline void makeDistinctive (KerfmillAudioProcessor& p)
    {
        p.currentPresetName = "Groove 7";
        p.currentPresetPath = "/presets/Groove 7.zip";
        p.currentSamplePath = "";
        p.sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.0, nullptr);
        p.sliceData.slicePoints.setProperty (SliceData::sliceId (2), 0.375, nullptr);
        p.sliceData.slicePoints.setProperty (SliceData::sliceEndId, 0.8125, nullptr);
        p.getValueTreeState().state.getChildWithName ("uistate").setProperty ("monomode", 0.0, nullptr);

        p.setValueToValueTree (ParamIndex::patternSnap, 3.0f);
        for (int s = 0; s < 16; ++s)
        {
            p.setValueToValueTree (ParamIndex::sliceStep + s, (float) (s % 5));
            p.setValueToValueTree (ParamIndex::volStep + s, 0.125f * (float) s);
        }
        p.setValueToValueTree (ParamIndex::revStep + 2, 1.0f);
        p.setValueToValueTree (ParamIndex::seqDir, 2.0f);
        p.setValueToValueTree (ParamIndex::outGain, 6.5f);
        p.setValueToValueTree (ParamIndex::grooveAmount, 0.3f);
    }

    /** Sets a parameter as a user would and waits until its undo step has closed. */
    inline void editAndLetTheStepClose (KerfmillAudioProcessor& p, int index, float value)
    {
        p.setValueToValueTree (index, value);
        ASSERT_TRUE (pumpUntil ([&] { return p.undoManager.canUndo(); }));
        pumpFor (2 * KerfmillAudioProcessor::undoTransactionDelayMs + 100);
    }
}

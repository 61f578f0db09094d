#pragma once

#include "engine/SliceValue.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** Indices of the host parameters. Lanes of 16 steps follow each other, so a lane's first
    index plus a step number 0..15 gives that step's parameter. */
namespace ParamIndex
{
    constexpr int numSteps = 16;
    constexpr int sliceStep = 0;
    constexpr int onOffStep = 16;
    constexpr int revStep = 32;
    constexpr int volStep = 48;
    constexpr int lockStep = 64;
    constexpr int seqDir = 80;
    constexpr int seqStart = 81;
    constexpr int seqSize = 82;
    constexpr int seqSpeed = 83;
    constexpr int grooveAmount = 84;
    constexpr int outWidth = 85;
    constexpr int outGain = 86;
    constexpr int outLevel = 87;
    constexpr int outLimit = 88;
    constexpr int patternSnap = 89;
    constexpr int dummy = 90;
    constexpr int numParams = 91;
}

/** The fixed table of the 91 host parameters: identifiers, display names, ranges and defaults,
    filled once on the message thread while the processor is built and read-only afterwards. */
struct Kerfmill_ParamProfile
{
    juce::StringArray paramIds;
    juce::StringArray paramNames;
    std::vector<juce::NormalisableRange<float>> paramRanges;
    std::vector<float> paramDefaults;
    juce::Array<int> metaParamIndices;
    juce::Array<int> steppedParamIndices;
    juce::Array<int> switchParamIndices;

    void makeMyParamProfiles();

    /** Index of a parameter identifier, or -1. */
    int indexOf (const juce::String& paramId) const { return paramIds.indexOf (paramId); }
};

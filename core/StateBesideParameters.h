#pragma once

#include "core/PluginStateXml.h"
#include "engine/StepData.h"
#include <array>

/** What a save holds beside the host parameters' values, as the message thread's objects hold
    it at one moment: the rest of the state, the output lock and the snapshot trees.

    A change of the state compares it before and after: when they differ, the host is told that
    the state changed beside its parameters, and marks the project modified (of the parameters'
    values it hears as edits). The snapshot trees are held by reference, not copied: parameter
    writes change a snapshot's own tree, and the host hears of those as edits; a tree replaced by
    another (a copy, a load) is another object while the old one keeps what it held, so two
    different trees are compared by content. Message thread. */
struct StateBesideParameters
{
    StateBesideParameters (PluginStateXml::Rest rest, bool outputLocked, const StepData& store);

    PluginStateXml::Rest rest;
    bool outputLocked = false;
    std::array<juce::ValueTree, StepData::numSnapshots> snapshotTrees;

    bool operator== (const StateBesideParameters& other) const;
    bool operator!= (const StateBesideParameters& other) const { return ! operator== (other); }
};

/*
 * Tracks which settings this instance changed against the values it last read or saved, and which
 * keys the file held then. needWriting answers whether a save is due. applyTo merges only this
 * instance's changes and removals into freshly read file contents, so keys another program set
 * meanwhile survive. startFrom or takeAsSaved must run first, since both comparisons rest on
 * unchanged and fileKeys.
 */
#include "core/SettingsChanges.h"

namespace
{
    bool holds (const juce::StringPairArray& values, const juce::String& key)
    {
        return values.getAllKeys().contains (key);
    }
}

void SettingsChanges::startFrom (const juce::StringPairArray& values, const juce::StringArray& keys)
{
    unchanged = values;
    fileKeys = keys;
}

void SettingsChanges::takeAsUnchanged (const juce::StringPairArray& values)
{
    unchanged = values;
}

void SettingsChanges::takeAsSaved (const juce::StringPairArray& values)
{
    // Every key held is in the file now, or was left out of it on purpose (another program
    // removed it): none is filled in again.
    startFrom (values, values.getAllKeys());
}

bool SettingsChanges::isChanged (const juce::String& key, const juce::StringPairArray& values) const
{
    // A key absent on one side and empty on the other counts as changed: presence is compared
    // before the text.
    return holds (values, key) != holds (unchanged, key) || values[key] != unchanged[key];
}

bool SettingsChanges::needWriting (const juce::StringPairArray& values) const
{
    for (const auto& key : values.getAllKeys())
        if (isChanged (key, values) || ! fileKeys.contains (key))
            return true;

    for (const auto& key : unchanged.getAllKeys())
        if (! holds (values, key))
            return true;

    return false;
}

SettingsDocument::Contents SettingsChanges::applyTo (SettingsDocument::Contents onDisk, const juce::StringPairArray& values,
                                                     const SettingsDocument::Elements& elements) const
{
    for (const auto& key : values.getAllKeys())
    {
        // A key the file never listed and still lacks is written so the file holds every key; one
        // another program removed from a listed file stays out.
        const bool filledIn = ! fileKeys.contains (key) && ! holds (onDisk.values, key);
        if (! isChanged (key, values) && ! filledIn)
            continue;

        onDisk.values.set (key, values[key]);
        // This instance's element replaces the file's; with none given, the key keeps no element.
        onDisk.elements.erase (key);
        if (const auto element = elements.find (key); element != elements.end())
            onDisk.elements.insert (*element);
    }

    // A key this instance removed goes, whoever set it since.
    for (const auto& key : unchanged.getAllKeys())
    {
        if (! holds (values, key))
        {
            onDisk.values.remove (juce::StringRef (key));
            onDisk.elements.erase (key);
        }
    }

    return onDisk;
}

#pragma once

#include "core/SettingsDocument.h"

/** What one plug-in instance changed in the settings it shares with other instances and
    programs, and how those changes go over the file as it stands when it is saved.

    Two instances in one project are ordinary, and the file is also the sibling products' and
    may be edited by hand: a save must not put back values an instance merely read earlier. So a
    key this instance set takes its value; every other key keeps what the file holds at the save
    (another instance's value, another program's key, a key removed since); and a key the file
    lacked when this instance read it (a default it fills in) is written only where the file
    still lacks it, up to the first save: from then on the file has held it, and a program that
    removes it later removes it for good.

    No lock of its own: its owner's guards it. */
class SettingsChanges
{
public:
    /** `values` are what this instance starts from, unchanged; `fileKeys` the keys the file held
        when it was read (none when there was no readable file). */
    void startFrom (const juce::StringPairArray& values, const juce::StringArray& fileKeys);

    /** The values held now count as unchanged: what this instance starts from, the values it
        fills in for keys the file lacked included. */
    void takeAsUnchanged (const juce::StringPairArray& values);

    /** The file holds `values` as this instance's now (it wrote them over it, or found nothing to
        write): they count as unchanged, and no key is left to fill in. */
    void takeAsSaved (const juce::StringPairArray& values);

    /** True when `values` hold a change of this instance's or a key it has yet to fill in. */
    bool needWriting (const juce::StringPairArray& values) const;

    /** The file's contents `onDisk` with this instance's changes from `values` and the keys it
        fills in, each from its element in `elements` (this instance's, as it read them) where
        the value is still that element's. */
    SettingsDocument::Contents applyTo (SettingsDocument::Contents onDisk, const juce::StringPairArray& values,
                                        const SettingsDocument::Elements& elements) const;

private:
    bool isChanged (const juce::String& key, const juce::StringPairArray& values) const;

    juce::StringPairArray unchanged { false }; // keys compared with their case
    juce::StringArray fileKeys;                // a key of `values` missing here is filled in
};

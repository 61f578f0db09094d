#pragma once

#include <juce_core/juce_core.h>

class KerfmillAudioProcessor;

/** Copying the whole state to the system clipboard as XML text and pasting it back, also into
    another instance. Pasted text comes from anywhere: it is read within the bounded XML reader's
    limits and loads only when it is UTF-8 XML whose root is the state element; anything else
    changes nothing.

    Message thread. */
class ZvStateClipboard
{
public:
    /** The state as text: an element with the state tag filled by saveStateToXML, in the
        framework's default XML text form (as inside a preset file). */
    static juce::String getStateText (KerfmillAudioProcessor& processor);

    /** Puts getStateText on the system clipboard as plain text. */
    static void copyState (KerfmillAudioProcessor& processor);

    /** Loads a state from text; true when it was a state and was loaded. The preset path is
        whatever the pasted state brings. */
    static bool pasteState (KerfmillAudioProcessor& processor, const juce::String& text);

    /** pasteState with the system clipboard's plain text (empty when it holds none). */
    static bool pasteStateFromClipboard (KerfmillAudioProcessor& processor);

    /** The state element in `text`, or nullptr when the text is too long, not UTF-8, no XML or
        XML with another root (the tag is compared ignoring case). */
    static std::unique_ptr<juce::XmlElement> parseStateText (const juce::String& text, const juce::String& stateTag);
};

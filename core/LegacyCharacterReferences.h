#pragma once

#include <cstddef>
#include <optional>

/** The character references that earlier versions of the plug-in wrote for characters XML 1.0
    cannot hold, made readable.

    Those versions wrote host state, presets, copies and the settings file with the framework's
    writer, which writes a control character (U+0001-U+001F other than tab and line ends), U+FFFE
    or U+FFFF as a numeric reference such as "&#1;" or "&#27;". XML 1.0 has no place for these
    characters, not even as references, so expat refuses every document holding one. The reader
    now writes U+FFFD for them (Utf8Text::replaceCharactersXmlCannotHold), and this turns exactly
    those references into references to U+FFFD before expat reads the text, so what earlier
    versions wrote loads as the plug-in would now write it.

    Only the reference changes, never where it stands: where XML reads a reference (attribute
    values and content) it then reads U+FFFD; where a reference is not allowed (a name, between
    attributes) the new one is not allowed either, so nothing that was refused for another
    reason becomes readable. Comments, CDATA sections and processing instructions are passed
    over as they stand: a reference there is text, not a reference. References to the zero
    character, to surrogates or past U+10FFFF stay as they are (no writer made them) and are
    refused as before.

    Any thread; no state. */
class LegacyCharacterReferences
{
public:
    /** What each such reference becomes: a reference to U+FFFD. */
    static constexpr const char* replacement = "&#65533;";

    /** The size of the `numBytes` bytes at `text` once each such reference outside comments,
        CDATA sections and processing instructions is replaced; nothing when the text holds no
        such reference anywhere (the common case, found in one quick pass). A reference cut short
        by the end of the bytes stays as it is. */
    static std::optional<size_t> getRewrittenSize (const char* text, size_t numBytes) noexcept;

    /** Writes the text with those references replaced to `destination`, which takes
        getRewrittenSize bytes. Writing into the parser's own buffer spares a copy of a text of up
        to twice the largest text read. */
    static void rewrite (const char* text, size_t numBytes, char* destination) noexcept;
};

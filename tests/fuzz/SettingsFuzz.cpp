// Feeds arbitrary bytes to the settings file's reader, as a settings file edited by hand, written
// by a sibling product or an earlier version, or damaged, reaches it; and checks the writer
// against the reader: what it writes for the values read reads back as those values, every
// element kept as it stood, and so does a value of any text the plug-in sets, with U+FFFD for
// each character XML cannot hold. Refusing to write is allowed only when the text would break
// the reader's size bound. One instance's changes written over the file as read keep every other
// key of the file as it was, element and all.

#include "core/SettingsChanges.h"
#include "core/SettingsDocument.h"
#include "core/Utf8Text.h"
#include <cstdlib>

namespace
{
    // Past the settings file's bound the reader refuses at once; inputs beyond it teach nothing.
    constexpr size_t maxInputBytes = SettingsDocument::maxBytes + 1;

    // Texts up to this size are always written: no character grows more than sixfold when
    // written (a quote inside single quotes becomes "&quot;"), and a set value is written twice.
    constexpr size_t alwaysWritableBytes = SettingsDocument::maxBytes / 16;

    bool sameContents (const SettingsDocument::Contents& a, const SettingsDocument::Contents& b)
    {
        return a.values == b.values && a.elements == b.elements;
    }

    /** `values` written and read back are `values`, and each element whose value is unchanged is
        read back as it stood, unless the writer refused them for the size bound, which a text
        that reads back must keep. */
    void checkWrittenReadsBack (const SettingsDocument::Contents& contents, const SettingsDocument::Contents& expected)
    {
        const auto written = SettingsDocument::write (contents.values, contents.elements);
        if (! written.has_value())
            return; // refused: allowed for texts over the size bound, which the caller checks

        if (written->getSize() > SettingsDocument::maxBytes)
            std::abort();

        const auto reread = SettingsDocument::read (written->getData(), written->getSize());
        if (! reread.has_value() || reread->values != expected.values)
            std::abort();

        for (const auto& [key, element] : contents.elements)
        {
            if (element.value != contents.values[key])
                continue;

            const auto kept = reread->elements.find (key);
            if (kept == reread->elements.end() || ! (kept->second == element))
                std::abort();
        }
    }

    /** An instance that started from a preset folder and a width (the file lacking both when it
        read it), then changed the width and set the OpenGL switch, saves over `onDisk`: its
        changes take their place, the preset folder only where the file lacks one, and every
        other key keeps the file's value and element. */
    void checkChangesGoOver (const SettingsDocument::Contents& onDisk)
    {
        juce::StringPairArray startedWith (false);
        startedWith.set ("presetLocation", "/home/u/Presets");
        startedWith.set ("window_width", "705");
        auto held = startedWith;
        held.set ("window_width", "900");
        held.set ("openglonoff", "1");

        SettingsChanges changes;
        changes.startFrom (startedWith, {});
        if (! changes.needWriting (held))
            std::abort();

        auto expected = onDisk;
        for (const auto* key : { "window_width", "openglonoff" })
        {
            expected.values.set (key, held[key]);
            expected.elements.erase (key);
        }
        if (! onDisk.values.getAllKeys().contains ("presetLocation"))
            expected.values.set ("presetLocation", held["presetLocation"]);

        const auto merged = changes.applyTo (onDisk, held, {});
        if (! sameContents (merged, expected))
            std::abort();

        checkWrittenReadsBack (merged, expected);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > maxInputBytes)
        return -1; // not added to the corpus

    // libFuzzer hands over exactly `size` bytes: a read past them is caught by the sanitizer.
    const auto* text = reinterpret_cast<const char*> (data);

    if (const auto contents = SettingsDocument::read (text, size))
    {
        // Nothing read may be a name or value XML cannot hold: it would not be written back.
        // Every key has the element it was read from, as the text holds it (the scan for the
        // elements agrees with the reader), and that element alone reads as the key's value.
        for (const auto& key : contents->values.getAllKeys())
        {
            if (key != Utf8Text::replaceCharactersXmlCannotHold (key))
                std::abort();

            const auto element = contents->elements.find (key);
            if (element == contents->elements.end() || element->second.value != contents->values[key])
                std::abort();

            const auto alone = "<PROPERTIES>" + element->second.text + "</PROPERTIES>";
            const auto read = SettingsDocument::read (alone.toRawUTF8(), alone.getNumBytesAsUTF8());
            if (! read.has_value() || read->values[key] != contents->values[key])
                std::abort();
        }

        checkWrittenReadsBack (*contents, *contents);

        // The writer refuses only a text over the bound.
        if (size <= alwaysWritableBytes && ! SettingsDocument::write (contents->values, contents->elements).has_value())
            std::abort();

        checkChangesGoOver (*contents);
    }

    // The bytes as a value the plug-in sets (a path, which may hold any character but the zero
    // byte), beside a key of the same text.
    if (Utf8Text::isValid (text, size))
    {
        const auto value = juce::String::fromUTF8 (text, (int) size);
        SettingsDocument::Contents set;
        set.values.set ("presetLocation", value);
        if (value.isNotEmpty())
            set.values.set (value, "1");

        SettingsDocument::Contents expected;
        expected.values.set ("presetLocation", Utf8Text::replaceCharactersXmlCannotHold (value));
        if (value.isNotEmpty())
            expected.values.set (Utf8Text::replaceCharactersXmlCannotHold (value), "1");

        checkWrittenReadsBack (set, expected);
        if (size <= alwaysWritableBytes && ! SettingsDocument::write (set.values, set.elements).has_value())
            std::abort();
    }

    return 0;
}

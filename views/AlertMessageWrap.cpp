#include "views/AlertMessageWrap.h"

juce::String AlertMessageWrap::breakLongWords (const juce::String& message, const juce::Font& font, float maxLineWidth)
{
    juce::String wrapped;
    wrapped.preallocateBytes (message.getNumBytesAsUTF8());

    for (auto p = message.getCharPointer(); ! p.isEmpty();)
    {
        if (p.isWhitespace())
        {
            wrapped += p.getAndAdvance();
            continue;
        }

        auto end = p;
        while (! end.isEmpty() && ! end.isWhitespace())
            ++end;

        wrapped += breakWord (juce::String (p, end), font, maxLineWidth);
        p = end;
    }

    return wrapped;
}

juce::String AlertMessageWrap::breakWord (const juce::String& word, const juce::Font& font, float maxLineWidth)
{
    // One glyph a character, as the framework's own text layout assumes: the line from
    // character a to character b is offsets[b] - offsets[a] wide.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (word, glyphs, offsets);

    const auto numCharacters = juce::jmin (word.length(), glyphs.size(), offsets.size() - 1);
    if (numCharacters <= 0 || offsets.getLast() - offsets.getFirst() <= maxLineWidth)
        return word;

    // Indexed by character, which a UTF-8 string does only by counting from its start.
    const auto characters = word.toUTF32();
    const auto piece = [&characters] (int start, int end)
    {
        return juce::String (characters + start, characters + end);
    };

    const auto separator = (juce::juce_wchar) juce::File::getSeparatorChar();
    juce::StringArray lines;
    int lineStart = 0;
    int afterSeparator = -1; // the character after the line's last separator, if any

    for (int i = 0; i < numCharacters; ++i)
    {
        if (i > lineStart && offsets[i + 1] - offsets[lineStart] > maxLineWidth)
        {
            // A path breaks best after a separator, unless that leaves a short line.
            const auto breaksAtSeparator = afterSeparator > lineStart
                                        && offsets[afterSeparator] - offsets[lineStart] >= maxLineWidth / 2.0f;
            const auto lineEnd = breaksAtSeparator ? afterSeparator : i;
            lines.add (piece (lineStart, lineEnd));
            lineStart = lineEnd;
        }

        if (characters[i] == separator)
            afterSeparator = i + 1;
    }

    lines.add (piece (lineStart, word.length()));
    return lines.joinIntoString ("\n");
}

#include "core/LegacyCharacterReferences.h"
#include "core/Utf8Text.h"
#include "core/XmlLiteralStretches.h"
#include <cstdint>
#include <cstring>
#include <string_view>

namespace
{
    // More digits than any code point needs: a longer number names no character XML can hold.
    constexpr size_t maxReferenceDigits = 8;

    int digitValue (char c, bool hex) noexcept
    {
        if (c >= '0' && c <= '9')
            return c - '0';

        if (hex && c >= 'a' && c <= 'f')
            return c - 'a' + 10;

        if (hex && c >= 'A' && c <= 'F')
            return c - 'A' + 10;

        return -1;
    }

    /** The length of the reference at `text` ("&#" digits ";" or "&#x" hex digits ";", as XML
        spells them) when it names a character XML 1.0 cannot hold; 0 otherwise, also when the
        bytes end before the reference does. */
    size_t unholdableReferenceLength (std::string_view text) noexcept
    {
        if (text.size() < 4 || text[0] != '&' || text[1] != '#')
            return 0;

        const bool hex = text[2] == 'x';
        size_t i = hex ? 3 : 2;
        const auto firstDigit = i;
        std::uint32_t value = 0; // eight digits fit, hexadecimal ones too

        for (; i < text.size() && i - firstDigit <= maxReferenceDigits; ++i)
        {
            const auto digit = digitValue (text[i], hex);
            if (digit < 0)
                break;

            value = value * (hex ? 16u : 10u) + (std::uint32_t) digit;
        }

        const auto numDigits = i - firstDigit;
        if (numDigits == 0 || numDigits > maxReferenceDigits || i >= text.size() || text[i] != ';')
            return 0;

        // The zero character is no character at all: no writer made a reference to it. Every
        // character XML cannot hold lies below U+10000.
        constexpr std::uint32_t firstBeyondTheBasicPlane = 0x10000;
        return value != 0 && value < firstBeyondTheBasicPlane && ! Utf8Text::xmlCanHold ((juce::juce_wchar) value) ? i + 1 : 0;
    }

    /** Where the next reference to a character XML cannot hold may begin: the next "&#". */
    size_t findReferenceStart (std::string_view text, size_t from) noexcept
    {
        const auto found = text.find ("&#", from);
        return found == std::string_view::npos ? text.size() : found;
    }

    bool holdsUnholdableReference (std::string_view text) noexcept
    {
        for (auto i = findReferenceStart (text, 0); i < text.size(); i = findReferenceStart (text, i + 1))
            if (unholdableReferenceLength (text.substr (i)) > 0)
                return true;

        return false;
    }

    /** Walks the text once, in order: `copy` is handed each stretch that stays as it is, and
        `replace` is called in place of each reference to replace. */
    template <typename Copy, typename Replace>
    void walk (std::string_view text, Copy&& copy, Replace&& replace)
    {
        size_t i = 0;
        while (i < text.size())
        {
            const auto next = text.find_first_of ("<&", i);
            if (next == std::string_view::npos)
            {
                copy (text.substr (i));
                return;
            }

            copy (text.substr (i, next - i));
            i = next;
            const auto rest = text.substr (i);

            if (const auto length = unholdableReferenceLength (rest); length > 0)
            {
                replace();
                i += length;
                continue;
            }

            size_t stretchEnd = 1; // a '<' or '&' that begins nothing of interest stays alone
            for (const auto& stretch : xmlLiteralStretches)
            {
                if (rest.substr (0, stretch.opening.size()) != stretch.opening)
                    continue;

                // An unclosed stretch runs to the end of the text.
                const auto closing = rest.find (stretch.closing, stretch.opening.size());
                stretchEnd = closing == std::string_view::npos ? rest.size() : closing + stretch.closing.size();
                break;
            }

            copy (rest.substr (0, stretchEnd));
            i += stretchEnd;
        }
    }
}

std::optional<size_t> LegacyCharacterReferences::getRewrittenSize (const char* text, size_t numBytes) noexcept
{
    const std::string_view input (text, numBytes);

    // The text is walked in full only when there is something to replace.
    if (! holdsUnholdableReference (input))
        return {};

    const auto replacementBytes = std::char_traits<char>::length (replacement);
    size_t size = 0;
    walk (input, [&size] (std::string_view kept) { size += kept.size(); }, [&size, replacementBytes] { size += replacementBytes; });
    return size;
}

void LegacyCharacterReferences::rewrite (const char* text, size_t numBytes, char* destination) noexcept
{
    const auto replacementBytes = std::char_traits<char>::length (replacement);
    walk (std::string_view (text, numBytes),
          [&destination] (std::string_view kept)
          {
              std::memcpy (destination, kept.data(), kept.size());
              destination += kept.size();
          },
          [&destination, replacementBytes]
          {
              std::memcpy (destination, replacement, replacementBytes);
              destination += replacementBytes;
          });
}

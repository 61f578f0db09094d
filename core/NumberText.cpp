#include "core/NumberText.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
}

double NumberText::toDouble (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto length = std::strlen (bytes);
    std::string shortened;
    size_t copiedUpTo = 0;

    for (size_t i = 0; i < length; ++i)
    {
        if (bytes[i] != 'e' && bytes[i] != 'E')
            continue;

        auto digitsStart = i + 1;
        if (digitsStart < length && (bytes[digitsStart] == '+' || bytes[digitsStart] == '-'))
            ++digitsStart;

        // Leading zeros are skipped before counting, so "1e000000000005" is short enough and
        // passes unchanged.
        auto significant = digitsStart;
        while (significant < length && bytes[significant] == '0')
            ++significant;

        auto digitsEnd = significant;
        while (digitsEnd < length && isDigit (bytes[digitsEnd]))
            ++digitsEnd;

        // Example: "2e-0012345678901" has 11 significant digits, so the copy ends after the sign
        // and the text becomes "2e-999999999", which reads as 0; the dropped leading zeros do not
        // change the value.
        if (digitsEnd - significant > (size_t) maxExponentDigits)
        {
            // Whatever the framework would have read in front of the exponent (at most
            // maxTextBytes digits, which it counts into the same int) stays far from overflow
            // with nine nines.
            shortened.append (bytes + copiedUpTo, digitsStart - copiedUpTo);
            shortened.append ((size_t) maxExponentDigits, '9');
            copiedUpTo = digitsEnd;
        }

        // Resumes the scan after this exponent's digits; digitsEnd is at least i + 1, so the
        // loop's ++i lands exactly on digitsEnd.
        i = digitsEnd > i ? digitsEnd - 1 : i;
    }

    // No exponent was shortened, so the text is read directly and nothing is allocated.
    if (copiedUpTo == 0)
        return text.getDoubleValue();

    // Appends everything after the last shortened exponent, including any trailing text the
    // framework would ignore anyway.
    shortened.append (bytes + copiedUpTo, length - copiedUpTo);
    return juce::String::fromUTF8 (shortened.data(), (int) shortened.size()).getDoubleValue();
}

double NumberText::toFiniteOr (const juce::String& text, double fallback)
{
    const auto value = toDouble (text);
    return std::isfinite (value) ? value : fallback;
}

double NumberText::readAttribute (const juce::XmlElement& xml, const juce::String& name, double fallback)
{
    return xml.hasAttribute (name) ? toFiniteOr (xml.getStringAttribute (name), fallback) : fallback;
}

float NumberText::toFloatOr (double value, float fallback) noexcept
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();

    // NaN fails the comparison too.
    return std::abs (value) <= largest ? (float) value : fallback;
}

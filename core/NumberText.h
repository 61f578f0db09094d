#pragma once

#include <juce_core/juce_core.h>

/** Numbers read from text that comes from outside (loaded state, presets, pasted text).

    The framework's number reader accumulates a decimal exponent in an int, so an exponent
    with ten or more digits ("1e9999999999", which a hostile or damaged state may hold)
    overflows it: undefined behaviour. Such an exponent is far beyond what a double can hold
    either way, so toDouble first shortens it to nine nines, keeping its sign: the result is
    then what the number's size makes it (infinite or zero), and callers that count a
    non-finite number as missing do so.

    Any thread; allocates only when it has to shorten an exponent. */
class NumberText
{
public:
    /** The text read as juce::String::getDoubleValue reads it, without its overflow. */
    static double toDouble (const juce::String& text);

    /** toDouble, with `fallback` for a result that is not finite: the one rule by which a stored
        number that is not finite counts as missing. */
    static double toFiniteOr (const juce::String& text, double fallback);

    /** An attribute of loaded XML by that rule; a missing attribute gives `fallback` too. */
    static double readAttribute (const juce::XmlElement& xml, const juce::String& name, double fallback);

    /** A number narrowed to float, or `fallback` when it does not fit one: a number beyond the
        largest float counts as missing, as one that is not finite does, where a plain cast would
        give an infinity that the next save writes as "inf". A value too small for a float
        becomes 0 (or a float as small as it can be), as the cast makes it. */
    static float toFloatOr (double value, float fallback) noexcept;

    /** The most exponent digits (after leading zeros) passed on unchanged. */
    static constexpr int maxExponentDigits = 9;
};

#include "views/ZvAlertWindow.h"
#include "views/AlertMessageWrap.h"

namespace
{
    // The widest line of a message, in heights of its font: some 60 characters of text.
    constexpr float readableLineInFontHeights = 28.0f;

    /** The message with its long words (paths, file names) broken into readable lines, measured
        in the font the window lays it out in: that of its look-and-feel, the default one. */
    juce::String withReadableLines (const juce::String& message)
    {
        const auto font = juce::LookAndFeel::getDefaultLookAndFeel().getAlertWindowMessageFont();
        return AlertMessageWrap::breakLongWords (message, font, readableLineInFontHeights * font.getHeight());
    }
}

ZvAlertWindow::ZvAlertWindow (const juce::String& title, const juce::String& message,
                              juce::MessageBoxIconType iconType, juce::Component* windowBeneath)
    : juce::AlertWindow (title, withReadableLines (message), iconType, windowBeneath),
      focus (*this, windowBeneath)
{
}

ZvAlertWindow::~ZvAlertWindow() = default;

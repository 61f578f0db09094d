#include "views/ZvAlertWindow.h"

ZvAlertWindow::ZvAlertWindow (const juce::String& title, const juce::String& message,
                              juce::MessageBoxIconType iconType, juce::Component* windowBeneath)
    : juce::AlertWindow (title, message, iconType, windowBeneath),
      focus (*this, windowBeneath)
{
}

ZvAlertWindow::~ZvAlertWindow() = default;

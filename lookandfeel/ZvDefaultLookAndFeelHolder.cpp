#include "lookandfeel/ZvDefaultLookAndFeelHolder.h"

int ZvDefaultLookAndFeelHolder::numHolders = 0;

namespace
{
    void makeDefault (juce::LookAndFeel* lookAndFeel)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);

        // Fonts are resolved through the default look-and-feel and the framework caches what it
        // answered; clearing the cache makes every later font ask the new default.
        juce::Typeface::clearTypefaceCache();
    }
}

ZvDefaultLookAndFeelHolder::ZvDefaultLookAndFeelHolder()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (numHolders++ == 0 || &juce::LookAndFeel::getDefaultLookAndFeel() != &lookAndFeel.get())
        makeDefault (&lookAndFeel.get());
}

ZvDefaultLookAndFeelHolder::~ZvDefaultLookAndFeelHolder()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The last holder gives the framework's default back while the shared instance still exists
    // (the member is released after this body), so no window is ever left drawing with a
    // look-and-feel that is gone.
    if (--numHolders == 0)
        makeDefault (nullptr);
}

#include "lookandfeel/ZvDefaultLookAndFeelHolder.h"

int ZvDefaultLookAndFeelHolder::numHolders = 0;

ZvDefaultLookAndFeelHolder::ZvDefaultLookAndFeelHolder()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (numHolders++ == 0 || &juce::LookAndFeel::getDefaultLookAndFeel() != &lookAndFeel.get())
        ZvCLAF_Base::makeDefault (&lookAndFeel.get());
}

ZvDefaultLookAndFeelHolder::~ZvDefaultLookAndFeelHolder()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    // The last holder gives the framework's default back while the shared instance still exists
    // (the member is released after this body), so no window is ever left drawing with a
    // look-and-feel that is gone.
    if (--numHolders == 0)
        ZvCLAF_Base::makeDefault (nullptr);
}

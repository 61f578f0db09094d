#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One pattern snapshot button. A pop-up click (right button, or control-click) opens the copy
    menu of its snapshot through the editor it lives in (none: nothing happens); any other press is
    an ordinary button press. Message thread. */
class PatternButton : public juce::TextButton
{
public:
    PatternButton();

    void mouseDown (const juce::MouseEvent&) override;

    /** The snapshot this button stands for, 0..23. */
    int snapshotIndex = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternButton)
};

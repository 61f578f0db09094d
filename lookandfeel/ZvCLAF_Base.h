#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The common look-and-feel every other look-and-feel of the editor derives from.
    INTERIM(lookandfeel): the embedded fonts and the common drawing come with the full class. */
class ZvCLAF_Base : public juce::LookAndFeel_V4
{
public:
    ZvCLAF_Base() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_Base)
};

/*
 * Sets up the on/off paint row with the shared grid-button look and feel and its prefix, colouring
 * on as slightly darkened teal, off as brightened dark, and text grey in both states.
 */
#include "views/ZvGridStepOnOff.h"
#include "lookandfeel/ZvCLAF_GridButton.h"
#include "lookandfeel/ZvSharedLookAndFeel.h"

namespace
{
    constexpr float onDarkening = 0.1f;
    constexpr float offBrightening = 1.1f;
    const juce::Colour textColour { 0xff707070 };
}

ZvGridStepOnOff::ZvGridStepOnOff() : ZvGridPaintRow (ZvSharedLookAndFeel::hold<ZvCLAF_GridButton>(), paramPrefix)
{
    setButtonColours (getThemeColour (Kerfmill_Theme::teal).darker (onDarkening), getThemeColour (Kerfmill_Theme::dark).brighter (offBrightening),
                      textColour, textColour);
    setUpRowLabel ("onoff", "Step On/Off  :  sets the on/off state of this step");
}

/*
 * Sets up the reverse paint row with the shared reverse-button look and feel and its prefix; both
 * states use the dark colour, off brightened, with light text in both.
 */
#include "views/ZvGridStepRev.h"
#include "lookandfeel/ZvCLAF_GridRevButton.h"
#include "lookandfeel/ZvSharedLookAndFeel.h"

namespace
{
    constexpr float offBrightening = 1.05f;
}

ZvGridStepRev::ZvGridStepRev() : ZvGridPaintRow (ZvSharedLookAndFeel::hold<ZvCLAF_GridRevButton>(), paramPrefix)
{
    setButtonColours (getThemeColour (Kerfmill_Theme::dark), getThemeColour (Kerfmill_Theme::dark).brighter (offBrightening),
                      getThemeColour (Kerfmill_Theme::light), getThemeColour (Kerfmill_Theme::light));
    setUpRowLabel ("rev", "Step Reverse  :  toggles the reverse playback switch of this step");
}

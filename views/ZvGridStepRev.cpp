#include "views/ZvGridStepRev.h"
#include "lookandfeel/ZvCLAF_GridRevButton.h"
#include "lookandfeel/ZvSharedLookAndFeel.h"

namespace
{
    constexpr int themeOn = 13;
    constexpr int themeOff = 13;
    constexpr float offBrightening = 1.05f;
    constexpr int themeText = 0;
}

ZvGridStepRev::ZvGridStepRev() : ZvGridPaintRow (ZvSharedLookAndFeel::hold<ZvCLAF_GridRevButton>(), paramPrefix)
{
    setButtonColours (getThemeColour (themeOn), getThemeColour (themeOff).brighter (offBrightening),
                      getThemeColour (themeText), getThemeColour (themeText));
    setUpRowLabel ("rev", "Step Reverse  :  toggles the reverse playback switch of this step");
}

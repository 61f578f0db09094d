/*
 * Builds the division picker by handing the shared picker panel three things: the labels "1" to
 * "8", four button colours, and a tooltip function called with each button's index.
 */
#include "views/StepDivPanel.h"
#include "editor/Kerfmill_Theme.h"
#include "lookandfeel/ZvCLAF_DivButton.h"
#include "lookandfeel/ZvSharedLookAndFeel.h"

namespace
{
    juce::StringArray makeNames()
    {
        juce::StringArray names;
        for (int i = 1; i <= StepDivPanel::numButtons; ++i)
            names.add (juce::String (i));
        return names;
    }

    juce::String makeTooltip (int index)
    {
        static const char* const patterns[StepDivPanel::numButtons] = {
            "x  :  one hit",
            "xx  :  two hits",
            "_x  :  a rest, then a hit",
            "xxx  :  three hits",
            "xx_  :  two hits, then a rest",
            "x_x  :  a hit, a rest, a hit",
            "_xx  :  a rest, then two hits",
            "__x  :  two rests, then a hit",
        };
        // Clamping keeps an index outside 0..7 from reading past the table; index 9, for example,
        // gets the "__x" tooltip.
        return "Division " + juce::String (patterns[juce::jlimit (0, StepDivPanel::numButtons - 1, index)]);
    }

    ZvStepPickerPanel::ButtonColours makeColours()
    {
        // The theme is shared through a SharedResourcePointer, and only its light colour is read,
        // as the fourth button colour.
        const juce::SharedResourcePointer<Kerfmill_Theme> theme;
        return { juce::Colour (0xffb9951b), juce::Colour (0xff505050), juce::Colour (0xff505050), theme->colours[Kerfmill_Theme::light] };
    }
}

StepDivPanel::StepDivPanel (juce::ComboBox& box)
    : ZvStepPickerPanel (box, ZvSharedLookAndFeel::hold<ZvCLAF_DivButton>(), makeNames(), { 2, 0.245f, 0.495f },
                         makeColours(), makeTooltip)
{
}

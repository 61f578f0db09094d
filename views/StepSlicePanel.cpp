/*
 * Builds the slice picker's 36 labels and matching tooltips for the shared picker panel. The
 * labels run through 32 slices, one random choice, and no-slice entries that pad the grid, and the
 * panel also gets four button colours.
 */
#include "views/StepSlicePanel.h"
#include "editor/Kerfmill_Theme.h"
#include "lookandfeel/ZvCLAF_SliceButton.h"
#include "lookandfeel/ZvSharedLookAndFeel.h"

namespace
{
    constexpr int numSlices = 32;
    constexpr int randomButton = 32;
    const juce::String noSliceName = "--------";

    juce::StringArray makeNames()
    {
        juce::StringArray names;
        for (int i = 1; i <= numSlices; ++i)
            names.add ("Slice " + juce::String (i));
        names.add ("Random");
        // 32 slices plus "Random" make 33 names, so three "--------" names fill indices 33 to 35.
        while (names.size() < StepSlicePanel::numButtons)
            names.add (noSliceName);
        return names;
    }

    juce::String makeTooltip (int index)
    {
        // Indices 0 to 31 name slices 1 to 32, and index 32 is the random button.
        if (index < numSlices)
            return "Slice " + juce::String (index + 1) + "  :  this step plays slice " + juce::String (index + 1);
        if (index == randomButton)
            return "Random  :  this step plays a slice chosen at random";
        // Every index above 32 gets the no-slice tooltip.
        return noSliceName + "  :  this step plays nothing";
    }

    ZvStepPickerPanel::ButtonColours makeColours()
    {
        const juce::SharedResourcePointer<Kerfmill_Theme> theme;
        return { juce::Colour (0xff03a5a5), juce::Colour (0xff505050), juce::Colour (0xff505050), theme->colours[Kerfmill_Theme::light] };
    }
}

StepSlicePanel::StepSlicePanel (juce::ComboBox& box)
    : ZvStepPickerPanel (box, ZvSharedLookAndFeel::hold<ZvCLAF_SliceButton>(), makeNames(), { 9, 0.244f, 0.105f },
                         makeColours(), makeTooltip)
{
}

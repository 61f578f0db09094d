/*
 * Gives the shape picker grid to ZvStepPickerPanel: button names "1" to "52", the shared
 * wave-button look-and-feel, layout numbers, four colours and a tooltip maker. The panel then
 * calls makeTooltip with each button's index.
 */
#include "views/waveformPanel.h"
#include "lookandfeel/ZvCLAF_WaveButton.h"
#include "lookandfeel/ZvSharedLookAndFeel.h"

namespace
{
    constexpr int firstNamedButton = 49;   // "50", "51" and "52" carry words, not shapes

    juce::StringArray makeNames()
    {
        juce::StringArray names;
        // Names are 1-based, so the button at index 0 is "1" and index 51 is "52".
        for (int i = 1; i <= waveformPanel::numButtons; ++i)
            names.add (juce::String (i));
        return names;
    }

    juce::String makeTooltip (int index)
    {
        static const char* const named[] = { "Random  :  this step plays a shape chosen at random",
                                             "Table1  :  this step plays a shape from the first table",
                                             "Table2  :  this step plays a shape from the second table" };
        if (index >= firstNamedButton)
            return named[juce::jmin (index - firstNamedButton, 2)];
        // Index 0 gives "Shape 1", matching its button name.
        return "Shape " + juce::String (index + 1) + "  :  this step plays with shape " + juce::String (index + 1);
    }
}

waveformPanel::waveformPanel (juce::ComboBox& box)
    : ZvStepPickerPanel (box, ZvSharedLookAndFeel::hold<ZvCLAF_WaveButton>(), makeNames(), { 13, 0.24f, 0.0752f },
                         { juce::Colour (0xffde9143), juce::Colour (0xff3f4040), juce::Colour (0xff9e9c93),
                           juce::Colour (0xff3e251b) },
                         makeTooltip)
{
}

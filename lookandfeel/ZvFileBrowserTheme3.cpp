/*
 * Fills the colour table once from fixed ARGB values in the order of the Index enum, so entry i
 * paints what Index value i names.
 */
#include "lookandfeel/ZvFileBrowserTheme3.h"

ZvFileBrowserTheme3::ZvFileBrowserTheme3()
{
    static constexpr juce::uint32 argb[numColours] = {
        0xff626a6a, 0xff473028, 0xffffffff, 0xffdf5514, 0xfffd4d47, 0xff4b5151, 0xff4b5151,
        0xffffffff, 0xffffffff, 0xff626a6a, 0xffe1e1d6, 0xffefefe9, 0xff473028,
    };

    for (int i = 0; i < numColours; ++i)
        colours[(size_t) i] = juce::Colour (argb[i]);
}

#pragma once

#include "editor/Kerfmill_Theme.h"
#include "lookandfeel/ZvCLAF_FlatButton.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <unordered_map>

class SlicePointsOverlay;

/** The "Auto Slice" controls under the waveform: the slice-count box, "Slice" (divide the
    sample up to the end marker into that many equal slices) and "Delete All" (remove every
    slice point). Both act on the marker overlay of the slice editor the panel sits in, and do
    nothing elsewhere. Message thread. */
class AutoSliceCtrlPanel : public juce::Component
{
public:
    /** The box's first item, "--": no slicing. */
    static constexpr int noSliceItemId = 1;

    AutoSliceCtrlPanel();
    ~AutoSliceCtrlPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The "Slice" action. */
    void autoSlice();

    /** The "Delete All" action. */
    void deleteAll();

    juce::ComboBox& getSliceSizeBox() noexcept { return sliceSizeBox; }
    juce::TextButton& getSliceButton() noexcept { return sliceButton; }
    juce::TextButton& getDeleteAllButton() noexcept { return deleteAllButton; }

private:
    SlicePointsOverlay* findOverlay() const;

    ZvCLAF_FlatButton flatButtonLookAndFeel;
    juce::Rectangle<int> captionArea, sliceSizeArea, sliceButtonArea, deleteAllArea;
    juce::ComboBox sliceSizeBox { "Slice Size" };
    juce::TextButton sliceButton { "Slice" }, deleteAllButton { "Delete All" };
    std::unordered_map<int, int> sliceCounts;
    juce::SharedResourcePointer<Kerfmill_Theme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoSliceCtrlPanel)
};

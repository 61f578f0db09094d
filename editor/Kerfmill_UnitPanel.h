#pragma once

#include "core/SliceData.h"
#include "editor/Kerfmill_GuiBase.h"
#include "editor/SeqCtrlPanel.h"
#include "lookandfeel/ZvCLAF_Base.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <memory>
#include <vector>

class Kerfmill_GridSeqMain;
class ZvSliceEditor;

/** The slicer page: the slice editor with the waveform on top, the step grid in the middle and
    the sequencer control strip along the bottom, laid out as fractions of the page's size.

    Its children reach it by walking up their parents: the strip sets the grid's playing window
    through it and opens the step tools on its parameter state. Message thread. */
class Kerfmill_UnitPanel : public Kerfmill_GuiBase
{
public:
    using PlayPositions = std::function<std::vector<float>()>;

    /** `sliceData` and `state` must outlive the page. */
    Kerfmill_UnitPanel (juce::Value stepPosition, juce::Value samplePath, SliceData& sliceData,
                        PlayPositions playPositions, juce::AudioProcessorValueTreeState* state);
    ~Kerfmill_UnitPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    /** Dims and disables the grid's steps outside the playing window of `sizeIndex` + 1 steps from
        `startIndex` (both counted from 0; a negative size dims every step). Nothing without a
        grid. */
    void setStepWindow (int startIndex, int sizeIndex);

    /** Binds the grid's slice, on/off, reverse, bar and lock rows and the strip to the host
        parameters, and the strip's "Mono" switch to the mono that `uistate` stores. */
    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    /** The slice editor's, the grid's and the strip's areas and the line above the strip, as
        the last layout placed them. */
    juce::Rectangle<int> getEditorArea() const noexcept { return editorArea; }
    juce::Rectangle<int> getGridArea() const noexcept { return gridArea; }
    juce::Rectangle<int> getStripArea() const noexcept { return stripArea; }
    const juce::Path& getSeparatorPath() const noexcept { return separatorPath; }

    //==============================================================================
    // Keeps the shared common look-and-feel alive while the page exists; nothing on the page
    // draws with it (the editor's own look-and-feel is the default).
    juce::SharedResourcePointer<ZvCLAF_Base> baseLookAndFeel;
    const int sliceEditorIndex = 0;
    SeqCtrlPanel seqCtrlPanel;
    std::unique_ptr<ZvSliceEditor> sliceEditor;
    std::unique_ptr<Kerfmill_GridSeqMain> gridPanel;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;

private:
    juce::Rectangle<int> editorArea, gridArea, stripArea;
    juce::Path separatorPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_UnitPanel)
};

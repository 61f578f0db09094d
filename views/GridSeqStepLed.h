#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "lookandfeel/ZvCLAF_StepLedLabel2.h"
#include "lookandfeel/ZvCLAF_StepPosLabel.h"
#include <array>

/** The strip of sixteen numbered step LEDs along the top of the step grid.

    A highlight block stands on the column of the step the sequencer plays, read from the
    step-position value (0..15, -1 while the transport is stopped). On a new step the block
    jumps to that column; on a stop (or any value outside 0..15) it glides to the first column
    while fading out within 100 ms. Bursts of changes coalesce into one update. Moving the block
    repaints only the two columns it leaves and enters.

    The columns are those of the enclosing Kerfmill_GridSeqMain; a strip outside a grid panel
    lays out no labels. Message thread: the value notifies its listeners there. */
class GridSeqStepLed : public Kerfmill_GuiBase
{
public:
    static constexpr int numSteps = 16;
    static constexpr int fadeOutMs = 100;

    explicit GridSeqStepLed (const juce::Value& stepPosition);
    ~GridSeqStepLed() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    /** The column rectangles copied from the grid panel at the last layout. */
    const juce::RectangleList<int>& getColumnBounds() const noexcept { return columnBounds; }
    const juce::Label& getStepLabel (int step) const { return stepLabels[(size_t) step]; }
    const juce::Label& getHighlight() const noexcept { return stepHighlight; }
    /** The step highlighted now, -1 when none. */
    int getLastStep() const noexcept { return lastStep; }
    /** True while the highlight is still gliding or fading. */
    bool isAnimating() const noexcept { return highlightAnimator.isAnimating(); }

private:
    /** Column `index` of the grid, or an empty rectangle when there is no such column. */
    juce::Rectangle<int> getColumn (int index) const;

    ZvCLAF_StepPosLabel posLabelLaf;
    juce::SharedResourcePointer<ZvCLAF_StepLedLabel2> highlightLaf;
    juce::RectangleList<int> columnBounds;
    juce::Value stepPos;
    int lastStep = -1;
    // The strip shows steps 0..15 (section 0); the other sections stand for longer patterns.
    int sectionIndex = 0;
    std::array<juce::Label, numSteps> stepLabels;
    juce::Label stepHighlight;
    juce::ComponentAnimator highlightAnimator;
    const std::array<juce::Range<int>, 4> sections { { { 0, 16 }, { 16, 32 }, { 32, 48 }, { 48, 64 } } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridSeqStepLed)
};

#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "lookandfeel/ZvCLAF_StepLedLabel.h"
#include "views/GridSeqStepLed.h"
#include "views/ZvGridSliceSelect.h"
#include "views/ZvGridStepCurve.h"
#include "views/ZvGridStepLock.h"
#include "views/ZvGridStepOnOff.h"
#include "views/ZvGridStepPitch.h"
#include "views/ZvGridStepRev.h"
#include "views/ZvGridStepSlider.h"
#include "views/ZvGridStepSubDiv.h"

/** The step grid: the step LED strip on top, then the slice, on/off and reverse rows, the level
    bars and the lock row. The division, shape, pitch, attack, gate and probability rows are
    built and added but get no bounds in this edition, so they stay invisible.

    The owner binds the rows to the host parameters (setAttachments on the slice, on/off,
    reverse, lock and bar rows) and the sequencer strip sets their playing window
    (setStepStrtSize on every row); both reach the rows as public members. The panel and its
    LED strip only observe the step-position value. Message thread. */
class Kerfmill_GridSeqMain : public Kerfmill_GuiBase
{
public:
    static constexpr int numSteps = 16;

    /** Builds the rows and the LED strip on the sequencer's step-position value. */
    explicit Kerfmill_GridSeqMain (juce::Value stepPosition);
    ~Kerfmill_GridSeqMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void valueChanged (juce::Value&) override;

    /** The sixteen step columns of the LED strip, in panel coordinates. */
    const juce::RectangleList<int>& getColumnBounds() const noexcept { return columnBounds; }

    /** Every row, in member order, for callers that treat them alike (the playing window). */
    std::array<ZvGridCompBase*, 11> getRows() noexcept;

private:
    ZvCLAF_StepLedLabel ledLaf;
    juce::Rectangle<int> ledStripBounds, sliceRowBounds, onOffRowBounds, revRowBounds, levRowBounds, lockRowBounds;
    juce::RectangleList<int> columnBounds;

public:
    ZvGridSliceSelect sliceRow;
    ZvGridStepSubDiv divRow;
    ZvGridStepCurve shapeRow;
    ZvGridStepOnOff onOffRow;
    ZvGridStepRev revRow;
    ZvGridStepPitch pitchRow;
    ZvGridStepLock lockRow;
    ZvGridStepSlider probRow { ZvGridStepSlider::probability };
    ZvGridStepSlider atkRow { ZvGridStepSlider::attack };
    ZvGridStepSlider gateRow { ZvGridStepSlider::gate };
    ZvGridStepSlider levRow { ZvGridStepSlider::level };
    GridSeqStepLed stepLed;

private:
    juce::Value stepPos;
    // A column frame of the panel's own. The LED strip's highlight alone marks the playing step,
    // so the frame is never placed and stays without bounds.
    juce::Label stepHighlight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_GridSeqMain)
};

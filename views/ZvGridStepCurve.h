#pragma once

#include "lookandfeel/ZvCLAF_WaveMenu.h"
#include "views/ZvCustomComboBox_Wave.h"
#include "views/ZvGridCompBase.h"

/** The shape row: one shape box per step, items "1" to "52". This edition has no host
    parameter for it and the grid shows no shape row. The row forwards a click to the box under
    it. Message thread. */
class ZvGridStepCurve : public ZvGridCompBase
{
public:
    static constexpr int numShapeItems = 52;

    ZvGridStepCurve();
    ~ZvGridStepCurve() override;

    juce::Component* getStepControl (int step) override { return steps[step]; }

    void mouseDown (const juce::MouseEvent&) override;

    juce::SharedResourcePointer<ZvCLAF_WaveMenu> stepLaf;
    juce::OwnedArray<ZvCustomComboBox_Wave> steps;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridStepCurve)
};

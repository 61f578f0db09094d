#pragma once

#include "lookandfeel/ZvCLAF_DivMenu.h"
#include "views/ZvCustomComboBox_Div.h"
#include "views/ZvGridCompBase.h"

/** The division row: one division box per step, items "x", "xx", "_x", "xxx", "xx_", "x_x",
    "_xx", "__x" (x a hit, _ a rest). This edition has no host parameter for it and the grid
    shows no division row. The row forwards a click to the box under it. Message thread. */
class ZvGridStepSubDiv : public ZvGridCompBase
{
public:
    ZvGridStepSubDiv();
    ~ZvGridStepSubDiv() override;

    juce::Component* getStepControl (int step) override { return steps[step]; }

    void mouseDown (const juce::MouseEvent&) override;

    juce::SharedResourcePointer<ZvCLAF_DivMenu> stepLaf;
    juce::OwnedArray<ZvCustomComboBox_Div> steps;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvGridStepSubDiv)
};

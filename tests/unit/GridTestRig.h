#pragma once

#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/Kerfmill_GridSeqMain.h"

namespace kerfmill::test
{
    /** A real processor with a step grid bound to its parameter state, the way the editor binds
        it, on a step-position value of the test's own. The grid is destroyed before the
        processor, as in the plug-in. */
    class GridRig
    {
    public:
        static constexpr int gridWidth = 1000;
        static constexpr int gridHeight = 400;

        GridRig()
        {
            grid = std::make_unique<Kerfmill_GridSeqMain> (stepPosition);
            auto& state = processor->getValueTreeState();
            for (auto* row : { (ZvGridCompBase*) &grid->sliceRow, (ZvGridCompBase*) &grid->onOffRow,
                               (ZvGridCompBase*) &grid->revRow, (ZvGridCompBase*) &grid->probRow,
                               (ZvGridCompBase*) &grid->atkRow, (ZvGridCompBase*) &grid->gateRow,
                               (ZvGridCompBase*) &grid->levRow, (ZvGridCompBase*) &grid->lockRow })
                row->setAttachments (state);
            grid->setBounds (0, 0, gridWidth, gridHeight);
        }

        /** The host parameter `index` as a plain value. */
        float plain (int index) const
        {
            auto* param = processor->getParameterByIndex (index);
            return param->convertFrom0to1 (param->getValue());
        }

        /** Sets host parameter `index` as the host does (message thread). */
        void setPlain (int index, float value) { processor->setValueToValueTree (index, value); }

        /** The sixteen plain values of a lane starting at parameter `first`. */
        std::vector<float> lane (int first) const
        {
            std::vector<float> values;
            for (int step = 0; step < ParamIndex::numSteps; ++step)
                values.push_back (plain (first + step));
            return values;
        }

        /** The centre of step `step`'s cell in `row`'s coordinates. */
        static juce::Point<float> cellCentre (const ZvGridCompBase& row, int step)
        {
            return row.getStepBounds().getRectangle (step).toFloat().getCentre();
        }

        std::unique_ptr<KerfmillAudioProcessor> processor = std::make_unique<KerfmillAudioProcessor>();
        juce::Value stepPosition { juce::var (-1) };
        std::unique_ptr<Kerfmill_GridSeqMain> grid;
    };

    /** A grid rig whose grid sits inside a real editor window, so the step pickers find it. */
    class EditorGridRig : public GridRig
    {
    public:
        EditorGridRig()
        {
            editor = std::make_unique<KerfmillAudioProcessorEditor> (*processor, processor->meterLeft,
                                                                     processor->meterRight);
            editor->addAndMakeVisible (*grid);
            grid->setTopLeftPosition (10, 60);
        }

        ~EditorGridRig()
        {
            // The call-out boxes are the editor's children: let them go with it.
            editor->removeChildComponent (grid.get());
            editor.reset();
            pumpFor (20);
        }

        /** The call-out box open in the editor, or null. */
        juce::CallOutBox* findCallOut() const
        {
            for (auto* child : editor->getChildren())
                if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                    return box;
            return nullptr;
        }

        /** Pumps until a call-out box is open; null when none opens. */
        juce::CallOutBox* waitForCallOut (int timeoutMs = 2000) const
        {
            pumpUntil ([this] { return findCallOut() != nullptr; }, timeoutMs);
            return findCallOut();
        }

        std::unique_ptr<KerfmillAudioProcessorEditor> editor;
    };
}

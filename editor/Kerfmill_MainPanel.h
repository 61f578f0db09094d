#pragma once

#include "core/SliceData.h"
#include "editor/CustomTabbedComp.h"
#include "editor/Kerfmill_GuiBase.h"
#include "lookandfeel/ZvCLAF_TabbedComp.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <memory>
#include <vector>

class Kerfmill_UnitPanel;

/** The central area of the editor: a tab component with the one tab "SLICER", whose page is the
    slicer page (Kerfmill_UnitPanel).

    The selected tab is kept in the state tree's `uistate` child (`tab_panel`) when the panel
    closes; the step tools store their switches in the `stepctrl` child through it. Message
    thread. */
class Kerfmill_MainPanel : public Kerfmill_GuiBase
{
public:
    using PlayPositions = std::function<std::vector<float>()>;

    static constexpr int maxStoredTab = 3;
    static constexpr float tabBarPerHeight = 0.075f;

    /** Builds the slicer page on the processor's values, binds its controls to `state`'s
        parameters and selects tab `storedTab` (clamped to 0..3; anything but 0 selects no tab,
        which hides the page until the user clicks "SLICER"). `state` and `sliceData` must
        outlive the panel. */
    Kerfmill_MainPanel (juce::AudioProcessorValueTreeState& state, juce::Value stepPosition, juce::Value samplePath,
                        SliceData& sliceData, PlayPositions playPositions, int storedTab);

    /** Stores the selected tab (-1 for none) in `uistate` through the enclosing editor's
        processor. */
    ~Kerfmill_MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    /** Sets the `stepctrl` property `id` to `value` (as a double) without undo; nothing when the
        state tree has no `stepctrl` child. */
    void stepCtrlStateHasChanged (juce::String id, float value);

    Kerfmill_UnitPanel* getUnitPanel() const noexcept { return unitPanel.get(); }
    CustomTabbedComp& getTabs() noexcept { return tabs; }

private:
    juce::SharedResourcePointer<ZvCLAF_TabbedComp> tabLookAndFeel;
    CustomTabbedComp tabs { juce::TabbedButtonBar::TabsAtTop };
    std::unique_ptr<Kerfmill_UnitPanel> unitPanel;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_MainPanel)
};

#pragma once

#include "editor/Kerfmill_Footer_DefPanel.h"
#include "editor/Kerfmill_Footer_PatternPanel.h"
#include "editor/Kerfmill_GuiBase.h"
#include "lookandfeel/ZvCLAF_PanelSelButton.h"

/** The footer along the bottom of the editor: a column with the "MAIN" and "PATTERN" selector
    buttons beside one panel area showing either the output page or the pattern page.

    The choice is stored in the state tree (`uistate` property `footer_panel`, 0 or 1, without
    undo), so it survives in saved state: every selector click writes it through the editor the
    footer lives in, and a new footer selects the stored page with a click that the framework
    delivers asynchronously. Message thread. */
class Kerfmill_FooterPanelMain : public Kerfmill_GuiBase
{
public:
    static constexpr int radioGroup = 1000;
    static constexpr float selectorColumnPerWidth = 0.11f;

    Kerfmill_FooterPanelMain (juce::AudioProcessorValueTreeState& state, ZvMeter& left, ZvMeter& right,
                              const juce::Value& chainPosition);
    ~Kerfmill_FooterPanelMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    /** 0 shows and enables the output page, anything else the pattern page; the page now showing
        lays itself out again. */
    void setActivePanelIndex (int index);

    /** The page a state tree asks for: 1 when its `uistate` property `footer_panel` read as a
        number is above 0, else 0 (missing, or text that is no number). */
    static int getStoredPanelIndex (const juce::ValueTree& stateTree);

    Kerfmill_Footer_DefPanel& getOutputPanel() noexcept { return outputPanel; }
    Kerfmill_Footer_PatternPanel& getPatternPanel() noexcept { return patternPanel; }
    /** The output lock, whose state the editor copies in from the processor when it opens. */
    juce::TextButton& getOutputLockButton() noexcept { return outputPanel.getLockButton(); }
    /** Selector button 0 ("MAIN") or 1 ("PATTERN"). */
    juce::TextButton& getSelectorButton (int index) noexcept { return index == 0 ? mainButton : patternButton; }

private:
    /** Click action of selector `index`: shows that page and stores the choice. */
    void selectorClicked (int index);

    juce::SharedResourcePointer<ZvCLAF_PanelSelButton> selectorLookAndFeel;
    juce::TextButton mainButton, patternButton;
    juce::Rectangle<int> mainButtonArea, patternButtonArea, panelArea;
    Kerfmill_Footer_DefPanel outputPanel;
    Kerfmill_Footer_PatternPanel patternPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_FooterPanelMain)
};

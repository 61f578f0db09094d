#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include <array>
#include <functional>

class StepToolActions;

/** Base of the four step tool panels (randomise, set all, rotate, duplicate): the framed panel
    with its title band, the set-up their controls share, storing a switch in the state tree, and
    running a tool action on the processor of the enclosing editor. Message thread. */
class ZvRndSetallRotDup_Base : public Kerfmill_GuiBase
{
public:
    static constexpr int numRows = 10;

    ZvRndSetallRotDup_Base();
    ~ZvRndSetallRotDup_Base() override;

    /** Paints the frame as a ring with a wide band at the top, in a diagonal gradient of
        `baseColour`, and the title centred in the band. */
    void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float>& frame, juce::Rectangle<float>& title,
                         juce::String text, juce::Colour& baseColour, juce::Colour& textColour);

    /** The frame and its title band as the last layout placed them. */
    juce::Rectangle<float> getFrameBounds() const noexcept { return frameBounds; }
    juce::Rectangle<float> getTitleBounds() const noexcept { return titleBounds; }

    /** The row labels of the switches and of the set-all list, rows 0..9. */
    static const juce::StringArray& getRowLabels();

    /** Where the randomise and rotate panels put their two buttons, as fractions. */
    struct ButtonPairFractions
    {
        float gapPerGridHeight;   // below what is above them
        float endPerHeight;       // where they end, of the panel's height
        float insetPerGridWidth;  // from the grid's sides
        float buttonPerWidth;     // each, of the grid's width less the insets
    };

protected:
    juce::Rectangle<float> frameBounds;
    juce::Rectangle<float> titleBounds;

    /** The column the set-all and duplicate panels stack their controls in. */
    struct Column
    {
        int x0 = 0, width = 0;
        int top = 0, height = 0;
    };

    /** The area the ten switches of the randomise and rotate panels share, and their rows. */
    struct SwitchGrid : Column
    {
        std::array<juce::Rectangle<int>, numRows> rows;
    };

    /** Stores the frame and title band for the panel's size; false when the size has not
        changed since the last layout. */
    bool layOutFrame();

    /** The switch grid of the randomise and rotate panels, from the frame of the last layout. */
    SwitchGrid computeSwitchGrid() const;

    /** The column of the set-all and duplicate panels, from the frame of the last layout. */
    Column computeColumn() const;

    /** The two buttons side by side below `above` (the bottom of what lies above them), across
        the width of `grid`. */
    std::array<juce::Rectangle<int>, 2> layOutButtonPair (int above, const SwitchGrid& grid,
                                                          const ButtonPairFractions& fractions) const;

    void setUpToolButton (juce::TextButton& button, const juce::String& text, juce::Colour panelColour,
                          juce::LookAndFeel& look);
    void setUpSwitch (juce::ToggleButton& button, const juce::String& label, const juce::String& stateId,
                      juce::LookAndFeel& look);
    void setUpKnob (juce::Slider& knob, juce::LookAndFeel& look);
    void setUpList (juce::ComboBox& list);

    /** Stores a switch or the amount in the state tree through the enclosing main panel; without
        one nothing is stored. */
    void storeStepCtrl (const juce::String& stateId, float value);

    /** Runs a tool action on the processor of the enclosing editor as one undo step; without an
        editor nothing runs. */
    void runToolAction (const std::function<void (StepToolActions&)>& action);

    juce::Colour getThemeColour (size_t index) const { return theme->colours[index]; }

    /** Draws a caption ("Target", "Value", "Size") into its rectangle. */
    void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) const;

private:
    /** What the switch grid and the column have in common: the area below the title band, inset
        from the frame's sides by `insetPerWidth` of its width, starting `gapPerBand` of the band
        (at least a pixel) below it and ending at `bottom`, rounded to whole pixels. */
    Column computeAreaBelowTitle (float insetPerWidth, float gapPerBand, float bottom) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvRndSetallRotDup_Base)
};

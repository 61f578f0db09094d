/*
 * Lays out, paints and wires the shared frame and controls of the step tool panels. layOutFrame
 * stores frameBounds and titleBounds only when the size has changed, and computeSwitchGrid,
 * computeColumn and layOutButtonPair derive whole-pixel rectangles from those stored bounds, so
 * layOutFrame must run first in each layout pass. The setUp helpers add a control as a child, give
 * it a look-and-feel and take its colours from the theme. Switch clicks reach the enclosing main
 * panel through storeStepCtrl, and runToolAction applies a tool to the editor's processor inside
 * one undo step.
 */
#include "editor/ZvRndSetallRotDup_Base.h"
#include "core/PluginProcessor.h"
#include "editor/Kerfmill_MainPanel.h"
#include "editor/PluginEditor.h"
#include "editor/UndoStepScope.h"
#include "lookandfeel/ZvCLAF_Base.h"
#include "lookandfeel/ZvKnobStyle.h"

namespace
{
    // The pressed (on) text colour is the light theme colour darkened by this amount.
    constexpr float pressedTextDarkening = 0.6f;

    // The alpha byte is zero, so the list background is fully transparent.
    constexpr juce::uint32 listBackground = 0x00505050;
    constexpr juce::uint32 listOutline = 0xffcccccc;

    // The frame sits 2 % of the height in; its title band is the top 11 % of the frame.
    constexpr float marginPerHeight = 0.02f;
    constexpr float titleShareKept = 0.89f;
    constexpr float outerCorner = 6.0f;
    constexpr float innerCorner = 9.0f;
    // Ring thickness as a share of the frame's width, taken from every side.
    constexpr float ringPerWidth = 0.011f;
    constexpr float gradientBrightening = 0.1f;
    constexpr float gradientDarkening = 0.3f;
    // The title font's point height and its text area's drop and height, each as a share of the
    // title band's height.
    constexpr float titlePointPerBand = 0.73f;
    constexpr float titleDropPerBand = 0.28f;
    constexpr float titleHeightPerBand = 0.72f;
    constexpr float titleMinHorizontalScale = 0.5f;
    constexpr float captionPointPerHeight = 0.75f;
    constexpr float captionMinHorizontalScale = 0.3f;

    // The switch grid of the randomise and rotate panels.
    constexpr float gridInsetPerWidth = 0.03f;
    constexpr float gridGapPerBand = 0.3f;
    // The grid's bottom as a y in panel coordinates: this share of the frame's height, with no
    // margin added.
    constexpr float gridEndPerHeight = 0.69f;
    // Five rows with 1 px gaps take 95 % of the grid height plus 4 px, so they stay inside it.
    constexpr float rowPerGridHeight = 0.19f;
    constexpr int rowsPerColumn = 5;

    // The control column of the set-all and duplicate panels.
    constexpr float columnInsetPerWidth = 0.08f;
    // The column's bottom as a share of the panel's whole height.
    constexpr float columnEndPerHeight = 0.95f;
    constexpr float columnGapPerBand = 0.51f;
}

ZvRndSetallRotDup_Base::ZvRndSetallRotDup_Base() = default;
ZvRndSetallRotDup_Base::~ZvRndSetallRotDup_Base() = default;

const juce::StringArray& ZvRndSetallRotDup_Base::getRowLabels()
{
    static const juce::StringArray labels { "Slice", "OnOff", "----", "----", "Reverse",
                                            "----", "----", "----", "----", "Level" };
    return labels;
}

//==============================================================================
bool ZvRndSetallRotDup_Base::layOutFrame()
{
    // An unchanged size keeps the stored bounds, and the caller can skip placing its children
    // again.
    if (! updateGuiBoundsIfChanged())
        return false;

    // The margin is truncated to whole pixels: a height of 250 gives 5, a height of 240 gives 4.8,
    // which becomes 4.
    const auto m = (float) (int) (marginPerHeight * (float) getHeight());
    // Clamped so that a panel smaller than two margins gets an empty frame, never a negative one.
    const auto fw = juce::jmax ((float) getWidth() - 2.0f * m, 0.0f);
    const auto fh = juce::jmax ((float) getHeight() - 2.0f * m, 0.0f);
    frameBounds = { m, m, fw, fh };
    // The band is what is left of fh after 89 %: fh = 300 gives 300 − 267 = 33 px.
    titleBounds = { m, m, fw, fh - titleShareKept * fh };
    return true;
}

ZvRndSetallRotDup_Base::Column ZvRndSetallRotDup_Base::computeAreaBelowTitle (float insetPerWidth, float gapPerBand,
                                                                               float bottom) const
{
    const auto m = frameBounds.getX();
    const auto fw = frameBounds.getWidth();
    const auto th = titleBounds.getHeight();

    Column area;
    // Inset on both sides: m = 5, fw = 400 and an inset of 0.03 give x0 = 17 and width = 376.
    area.x0 = juce::roundToInt (m + insetPerWidth * fw);
    area.width = juce::roundToInt (juce::jmax (fw - 2.0f * insetPerWidth * fw, 0.0f));
    // At least one pixel below the band, even when the band is so thin that its share rounds to
    // almost nothing.
    const auto y0 = m + th + juce::jmax (gapPerBand * th, 1.0f);
    // When y0 lies below `bottom`, the top is clamped to `bottom` and the height below becomes
    // zero, never negative.
    area.top = juce::roundToInt (juce::jmin (bottom, y0));
    area.height = juce::roundToInt (juce::jmax (bottom - y0, 0.0f));
    return area;
}

ZvRndSetallRotDup_Base::SwitchGrid ZvRndSetallRotDup_Base::computeSwitchGrid() const
{
    SwitchGrid grid;
    // Only the Column part of the grid is assigned here; the rows are filled in below.
    static_cast<Column&> (grid) = computeAreaBelowTitle (gridInsetPerWidth, gridGapPerBand,
                                                         gridEndPerHeight * frameBounds.getHeight());

    // Both sizes are truncated: a grid height of 200 gives rh = 38, so row 4 starts at top + 156
    // and ends at top + 194.
    const auto rh = (int) (rowPerGridHeight * (float) grid.height);
    const auto cw = (int) (0.5f * (float) grid.width);

    // Rows 0..4 down the first column, 1 pixel apart; rows 5..9 beside them.
    for (int row = 0; row < numRows; ++row)
    {
        // Row 7, for example, goes in column 1 at y = top + 2 × (rh + 1).
        const auto column = row / rowsPerColumn;
        const auto y = grid.top + (row % rowsPerColumn) * (rh + 1);
        grid.rows[(size_t) row] = { grid.x0 + column * cw, y, cw, rh };
    }

    return grid;
}

ZvRndSetallRotDup_Base::Column ZvRndSetallRotDup_Base::computeColumn() const
{
    // Its bottom is a whole pixel of the panel's height, not a fraction of the frame's.
    const auto bottom = (int) (columnEndPerHeight * (float) getHeight());
    return computeAreaBelowTitle (columnInsetPerWidth, columnGapPerBand, (float) bottom);
}

std::array<juce::Rectangle<int>, 2> ZvRndSetallRotDup_Base::layOutButtonPair (int above, const SwitchGrid& grid,
                                                                              const ButtonPairFractions& fractions) const
{
    // The buttons start at least one pixel below `above`.
    const auto yb = above + juce::jmax (1, (int) (fractions.gapPerGridHeight * (float) grid.height));
    // Their bottom comes from the panel's height, not from the grid's.
    const auto Y = (int) (fractions.endPerHeight * (float) getHeight());
    const auto e = (int) (fractions.insetPerGridWidth * (float) grid.width);
    // Each button's width is a share of what remains after both insets; the second button sits
    // flush against the right inset.
    const auto bw = (int) (fractions.buttonPerWidth * (float) (grid.width - 2 * e));
    const auto y = juce::jmin (Y, yb);
    // When `above` pushes yb past Y, both buttons collapse to zero height at Y.
    const auto h = juce::jmax (Y - yb, 0);
    return { juce::Rectangle<int> { grid.x0 + e, y, bw, h }, juce::Rectangle<int> { grid.x0 + grid.width - e - bw, y, bw, h } };
}

//==============================================================================
void ZvRndSetallRotDup_Base::drawPanelFrame (juce::Graphics& g, juce::Rectangle<float>& frame,
                                             juce::Rectangle<float>& title, juce::String text,
                                             juce::Colour& baseColour, juce::Colour& textColour)
{
    const auto i = ringPerWidth * frame.getWidth();
    // The inner shape begins below the title band, so the band becomes part of the painted ring.
    const juce::Rectangle<float> inner (frame.getX() + i, frame.getY() + i + title.getHeight(),
                                        juce::jmax (frame.getWidth() - 2.0f * i, 0.0f),
                                        juce::jmax (juce::jmax (frame.getHeight() - 2.0f * i, 0.0f) - title.getHeight(), 0.0f));

    // Two shapes filled with the even-odd rule: only the ring between them is painted.
    juce::Path ring;
    ring.addRoundedRectangle (frame, outerCorner);
    ring.addRoundedRectangle (inner, innerCorner);
    // With even-odd filling, the area inside both rounded rectangles stays unpainted.
    ring.closeSubPath();
    ring.setUsingNonZeroWinding (false);

    // The gradient runs diagonally, lighter at the top-left and darker at the bottom-right.
    g.setGradientFill (juce::ColourGradient (baseColour.brighter (gradientBrightening), frame.getTopLeft(),
                                             baseColour.darker (gradientDarkening), frame.getBottomRight(), false));
    g.fillPath (ring);

    g.setColour (textColour);
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::mediumFace, titlePointPerBand * title.getHeight()));
    const juce::Rectangle<float> textArea (title.getX(), title.getY() + titleDropPerBand * title.getHeight(),
                                           title.getWidth(), titleHeightPerBand * title.getHeight());
    // One line; the text is squeezed horizontally down to half its width before it is cut short.
    g.drawFittedText (text, textArea.toNearestInt(), juce::Justification::centred, 1, titleMinHorizontalScale);
}

void ZvRndSetallRotDup_Base::drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) const
{
    g.setColour (getThemeColour (Kerfmill_Theme::white));
    // The font's point height follows the caption rectangle's height, so resizing the area resizes
    // the text.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, captionPointPerHeight * (float) area.getHeight()));
    g.drawFittedText (text, area, juce::Justification::centred, 1, captionMinHorizontalScale);
}

//==============================================================================
void ZvRndSetallRotDup_Base::setUpToolButton (juce::TextButton& button, const juce::String& text,
                                              juce::Colour panelColour, juce::LookAndFeel& look)
{
    addAndMakeVisible (button);
    button.setButtonText (text);
    // The button keeps only a pointer, so `look` must outlive it or be cleared from it first.
    button.setLookAndFeel (&look);
    button.setColour (juce::TextButton::buttonColourId, panelColour);
    button.setColour (juce::TextButton::buttonOnColourId, getThemeColour (Kerfmill_Theme::dark));
    button.setColour (juce::TextButton::textColourOffId, getThemeColour (Kerfmill_Theme::light));
    button.setColour (juce::TextButton::textColourOnId, getThemeColour (Kerfmill_Theme::light).darker (pressedTextDarkening));
}

void ZvRndSetallRotDup_Base::setUpSwitch (juce::ToggleButton& button, const juce::String& label,
                                          const juce::String& stateId, juce::LookAndFeel& look)
{
    addAndMakeVisible (button);
    button.setLookAndFeel (&look);
    button.setButtonText (label);
    // The component ID doubles as the state key that onClick reads back.
    button.setComponentID (stateId);
    for (auto id : { juce::ToggleButton::textColourId, juce::ToggleButton::tickColourId, juce::ToggleButton::tickDisabledColourId })
        button.setColour (id, getThemeColour (Kerfmill_Theme::white));

    // The button is captured by reference; the toggle state is stored as 1.0 or 0.0.
    button.onClick = [this, &button] { storeStepCtrl (button.getComponentID(), button.getToggleState() ? 1.0f : 0.0f); };
}

void ZvRndSetallRotDup_Base::setUpKnob (juce::Slider& knob, juce::LookAndFeel& look)
{
    addAndMakeVisible (knob);
    knob.setLookAndFeel (&look);
    applyRotaryKnobStyle (knob);
    knob.setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    knob.setColour (juce::Slider::trackColourId, getThemeColour (Kerfmill_Theme::dark));
    knob.setColour (juce::Slider::textBoxTextColourId, getThemeColour (Kerfmill_Theme::white));
}

void ZvRndSetallRotDup_Base::setUpList (juce::ComboBox& list)
{
    addAndMakeVisible (list);
    // Every list set up here gets this same name.
    list.setName ("Seq Speed");
    list.setEditableText (false);
    list.setScrollWheelEnabled (true);
    list.setTextWhenNothingSelected ("----");
    list.setColour (juce::ComboBox::backgroundColourId, juce::Colour (listBackground));
    list.setColour (juce::ComboBox::textColourId, getThemeColour (Kerfmill_Theme::white));
    list.setColour (juce::ComboBox::outlineColourId, juce::Colour (listOutline));
}

//==============================================================================
void ZvRndSetallRotDup_Base::storeStepCtrl (const juce::String& stateId, float value)
{
    // Only the nearest enclosing main panel receives the value; with none, the change is dropped.
    if (auto* mainPanel = findParentComponentOfClass<Kerfmill_MainPanel>())
        mainPanel->stepCtrlStateHasChanged (stateId, value);
}

void ZvRndSetallRotDup_Base::runToolAction (const std::function<void (StepToolActions&)>& action)
{
    auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>();
    if (editor == nullptr)
        return;

    auto& processor = editor->getProcessor();
    // The scope stays alive to the end of the function, so everything the action changes counts as
    // one undo step.
    const UndoStepScope undoStep (processor);
    // The action works on the processor's stepTools.
    action (processor.stepTools);
}

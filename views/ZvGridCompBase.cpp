#include "views/ZvGridCompBase.h"
#include "views/WindowFocusReturn.h"

namespace
{
    // Layout, as fractions of the row's size. Products are taken in single precision and
    // truncated, so that every row of one size gets the same cells.
    constexpr float marginOfWidth = 0.0031f;     // the vertical margin follows the width too
    constexpr float labelStripOfWidth = 0.02f;
    constexpr float cellOfWidth = 0.0611f;
    constexpr float cellOfHeight = 0.99f;
    constexpr int cellGap = 2;
    constexpr int totalGaps = (ZvGridCompBase::numSteps - 1) * cellGap;

    constexpr float dimmedAlpha = 0.5f;

    constexpr float comboBackgroundBrightening = 0.05f;
    const juce::Colour comboText { 0xff494541 };
    const juce::Colour comboOutline { 0xff6e6a69 };
}

ZvGridCompBase::ZvGridCompBase (LabelInset inset) : labelInset (inset)
{
    // A row takes the mouse for its controls: a click on it leaves the keyboard focus where it
    // was, rather than on the row's first control that takes keys (a picker's box, which a
    // Return would open).
    WindowFocusReturn::clickLeavesFocus (*this);
}

ZvGridCompBase::~ZvGridCompBase() = default;

juce::String ZvGridCompBase::getParamId (const juce::String& prefix, int step)
{
    return prefix + juce::String (step + 1);
}

void ZvGridCompBase::setUpRowLabel (const juce::String& text, const juce::String& tooltip)
{
    addAndMakeVisible (rowLabel);
    rowLabel.setLookAndFeel (&labelLaf.get());
    rowLabel.setEditable (false, false, false);
    rowLabel.setText (text, juce::dontSendNotification);
    rowLabel.setColour (juce::Label::backgroundColourId, getThemeColour (Kerfmill_Theme::gridLabel));
    rowLabel.setColour (juce::Label::textColourId, getThemeColour (Kerfmill_Theme::light));

    if (tooltip.isNotEmpty())
        setTooltip (tooltip);

    setOpaque (true);
}

void ZvGridCompBase::addStepComboBox (juce::ComboBox& box, int step, juce::LookAndFeel& boxLookAndFeel,
                                      const juce::StringArray& items)
{
    addAndMakeVisible (box);
    box.setName (juce::String (step));
    box.setLookAndFeel (&boxLookAndFeel);
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centred);
    box.setScrollWheelEnabled (true);
    box.setInterceptsMouseClicks (false, false);
    box.setColour (juce::ComboBox::backgroundColourId, getThemeColour (Kerfmill_Theme::light).brighter (comboBackgroundBrightening));
    box.setColour (juce::ComboBox::textColourId, comboText);
    box.setColour (juce::ComboBox::outlineColourId, comboOutline);
    box.addItemList (items, 1);
}

void ZvGridCompBase::forwardClickToComboBox (const juce::MouseEvent& e)
{
    if (auto* box = dynamic_cast<juce::ComboBox*> (getStepControl (getStepIndexAt (e.getPosition()))))
    {
        box->hidePopup();
        box->mouseDown (e);
    }
}

void ZvGridCompBase::setStepStrtSize (int start, int size)
{
    for (int step = 0; step < numSteps; ++step)
    {
        if (auto* control = getStepControl (step))
        {
            control->setEnabled (false);
            control->setAlpha (dimmedAlpha);
        }
    }

    for (int k = 0; k <= juce::jmin (size, numSteps - 1); ++k)
    {
        if (auto* control = getStepControl (((start + k) % numSteps + numSteps) % numSteps))
        {
            control->setEnabled (true);
            control->setAlpha (1.0f);
        }
    }
}

void ZvGridCompBase::resize_guiBounds()
{
    const auto w = getWidth();
    const auto h = getHeight();
    localBounds = { 0, 0, w, h };

    const auto margin = (int) ((float) w * marginOfWidth);
    const auto a = juce::jmax (0, w - 2 * margin);
    const auto b = juce::jmax (0, h - 2 * margin);
    const auto labelWidth = juce::jmin (a, (int) ((float) a * labelStripOfWidth));
    const auto cellWidth = juce::jmax (0, (int) ((float) (a - labelWidth) * cellOfWidth));
    const auto cellHeight = juce::jmax (0, (int) ((float) b * cellOfHeight));

    // The cells and their gaps are centred in the space right of the label strip.
    const auto firstX = margin + labelWidth
                        + (int) ((float) (a - labelWidth - numSteps * cellWidth - totalGaps) * 0.5f);

    stepBounds.clear();
    for (int step = 0; step < numSteps; ++step)
        stepBounds.addWithoutMerging ({ firstX + step * (cellWidth + cellGap), margin, cellWidth, cellHeight });

    switch (labelInset)
    {
        case LabelInset::standard:
            labelBounds = { margin, margin + 1, juce::jmax (0, labelWidth - 3), juce::jmax (0, b - 2) };
            break;
        case LabelInset::toggle:
            labelBounds = { margin, margin, juce::jmax (0, labelWidth - 3), b };
            break;
        case LabelInset::lock:
            labelBounds = { margin + 1, margin + 1, juce::jmax (0, labelWidth - 5), juce::jmax (0, b - 2) };
            break;
    }
}

void ZvGridCompBase::paint (juce::Graphics& g)
{
    g.fillAll (getThemeColour (Kerfmill_Theme::light));
}

void ZvGridCompBase::resized()
{
    resize_guiBounds();

    for (int step = 0; step < numSteps; ++step)
        if (auto* control = getStepControl (step))
            control->setBounds (step < stepBounds.getNumRectangles() ? stepBounds.getRectangle (step)
                                                                      : juce::Rectangle<int>());

    rowLabel.setBounds (labelBounds);
}

int ZvGridCompBase::getStepIndexAt (juce::Point<int> position) const
{
    // A cell holds its left and top edges but not its right and bottom ones.
    for (int step = 0; step < stepBounds.getNumRectangles(); ++step)
        if (stepBounds.getRectangle (step).contains (position))
            return step;

    return -1;
}

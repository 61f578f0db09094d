/*
 * Builds the footer's output page: captions, three horizontal sliders attached to out_width,
 * out_gain and out_lev, a limiter switch attached to out_limit, a lock that reports its state to
 * the processor through the enclosing editor, a bypass button and the level meters. The
 * attachments are created once the controls are set up and are released first in the destructor.
 * Layout is two-step: resize_guiBounds turns the panel's width and height into stored rectangles,
 * doing nothing when updateGuiBoundsIfChanged reports no change, and resized places each control
 * on its rectangle.
 */
#include "editor/Kerfmill_Footer_DefPanel.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/ZvScale.h"

namespace
{
    constexpr float dimDarken = 0.3f;
    constexpr int sliderTextBoxSize = 20;
    constexpr float sliderArcStart = 1.2f * juce::MathConstants<float>::pi;
    constexpr float sliderArcEnd = 2.8f * juce::MathConstants<float>::pi;
    constexpr double sliderStep = 0.001;

    // Layout fractions of the panel's width W and height H.
    constexpr float sectionLeftPerWidth = 0.29f;
    constexpr float sectionWidthPerWidth = 0.085f;
    constexpr float sectionTopPerHeight = 0.1f;
    constexpr float sectionBottomPerHeight = 0.49f;
    constexpr float lockGapPerSectionHeight = 0.325f;
    constexpr float lockBottomPerHeight = 0.9f;
    constexpr float sliderMarginPerHeight = 0.08f;
    constexpr float sliderTopShare = 0.53f;
    constexpr float columnPerWidth = 0.11f;
    constexpr float columnGapPerWidth = 0.02f;
    constexpr float firstColumnGapPerWidth = 0.019f;
    constexpr float limiterMarginPerHeight = 0.13f;
    constexpr float limiterDropPerHeight = 0.01f;
    constexpr float limiterGapPerWidth = 0.033f;
    constexpr float limiterWidthPerWidth = 0.095f;
    constexpr float limiterHeightShare = 0.51f;
    constexpr float meterWidthPerWidth = 0.06f;
    constexpr float meterRightGapPerWidth = 0.025f;
    constexpr int minimumMeterRightGap = 2;
    constexpr float meterMarginPerHeight = 0.09f;
}

// Values strictly between snapLow and snapHigh snap to centre; the bounds themselves and
// everything outside them pass through unchanged, whatever the drag mode.
double Kerfmill_Footer_DefPanel::SnapSlider_Center::snapValue (double value, DragMode)
{
    return value > snapLow && value < snapHigh ? centre : value;
}

Kerfmill_Footer_DefPanel::Kerfmill_Footer_DefPanel (juce::AudioProcessorValueTreeState& state, ZvMeter& left, ZvMeter& right)
    : meterUnit (left, right)
{
    const auto& colours = theme->colours;

    sectionLabel.setText ("OUTPUT", juce::dontSendNotification);
    sectionLabel.setLookAndFeel (sectionLabelLookAndFeel);
    widthLabel.setText ("Width", juce::dontSendNotification);
    gainLabel.setText ("Gain", juce::dontSendNotification);
    levelLabel.setText ("Level", juce::dontSendNotification);

    for (auto* label : { &sectionLabel, &widthLabel, &gainLabel, &levelLabel })
    {
        // The section title keeps its own look-and-feel, while the three captions share the
        // parameter-name one; being opaque with the panel colour, each label paints its own
        // background.
        if (label != &sectionLabel)
            label->setLookAndFeel (paramNameLookAndFeel);
        addAndMakeVisible (*label);
        label->setEditable (false);
        label->setOpaque (true);
        label->setColour (juce::Label::backgroundColourId, colours[Kerfmill_Theme::panelGround]);
        label->setColour (juce::Label::textColourId, colours[Kerfmill_Theme::light]);
    }

    // Slider, name and tooltip are matched by index, so the two arrays must keep the same order.
    const std::pair<juce::Slider*, const char*> sliders[] {
        { &widthSlider, "width" }, { &gainSlider, "gain" }, { &levelSlider, "level" }
    };
    const juce::String sliderTooltips[] { "Width  :  controls the stereo width of the main output",
                                          "Gain  :  sets the gain level of the main output ",
                                          "Level  :  sets the main output level" };

    for (size_t i = 0; i < 3; ++i)
    {
        auto& slider = *sliders[i].first;
        addAndMakeVisible (slider);
        slider.setName (sliders[i].second);
        slider.setTooltip (sliderTooltips[i]);
        slider.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        slider.setLookAndFeel (outKnobLookAndFeel);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, sliderTextBoxSize, sliderTextBoxSize);
        slider.setRotaryParameters (sliderArcStart, sliderArcEnd, true);
        slider.setRange (0.0, 1.0, sliderStep);
        slider.setColour (juce::Slider::backgroundColourId, colours[Kerfmill_Theme::dark].darker (dimDarken));
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, colours[Kerfmill_Theme::dark]);
        slider.setColour (juce::Slider::trackColourId, colours[Kerfmill_Theme::light]);
        slider.setColour (juce::Slider::thumbColourId, colours[Kerfmill_Theme::light]);
        slider.setColour (juce::Slider::textBoxTextColourId, colours[Kerfmill_Theme::light]);
    }

    limiterButton.setButtonText ("Limiter");
    bypassButton.setButtonText ("FX BYP");
    for (auto* button : { &limiterButton, &bypassButton })
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (limBypLookAndFeel);
        button->setOpaque (true);
        button->setClickingTogglesState (true);
        // Both background colours are the panel ground, so in these colour settings on and off
        // differ only in the text: light when on, a darkened dark when off.
        button->setColour (juce::TextButton::buttonOnColourId, colours[Kerfmill_Theme::panelGround]);
        button->setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::panelGround]);
        button->setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::dark].darker (dimDarken));
        button->setColour (juce::TextButton::textColourOnId, colours[Kerfmill_Theme::light]);
    }
    limiterButton.setTooltip ("Limiter :  toggles the limiter on/off state");
    bypassButton.setTooltip ("FX Chain Bypass Button :  turn on this button, entire fx chain will be bypassed");

    addAndMakeVisible (lockButton);
    lockButton.setButtonText ("Lock");
    lockButton.setLookAndFeel (outLockLookAndFeel);
    lockButton.setClickingTogglesState (true);
    lockButton.setTooltip ("Lock Button  :  if this is active, out parameters(width, gain, level, limiter, fx byp) will ignore preset change");
    lockButton.setColour (juce::TextButton::buttonOnColourId, colours[Kerfmill_Theme::light]);
    lockButton.setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::dark]);
    lockButton.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::dark].darker (dimDarken));
    lockButton.setColour (juce::TextButton::textColourOnId, colours[Kerfmill_Theme::light]);
    // The toggle has already flipped when onClick runs, so its state is the new lock state;
    // outside an editor the click only changes the button.
    lockButton.onClick = [this]
    {
        if (auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>())
            editor->getProcessor().setOutputLocked (lockButton.getToggleState());
    };

    addAndMakeVisible (meterUnit);

    // Each attachment is given the state, a parameter id and its control; the lock and bypass
    // buttons get no attachment here.
    sliderAttachments.add (new WindowSliderAttachment (state, "out_width", widthSlider));
    sliderAttachments.add (new WindowSliderAttachment (state, "out_gain", gainSlider));
    sliderAttachments.add (new WindowSliderAttachment (state, "out_lev", levelSlider));
    buttonAttachments.add (new WindowButtonAttachment (state, "out_limit", limiterButton));

    setOpaque (true);
}

Kerfmill_Footer_DefPanel::~Kerfmill_Footer_DefPanel()
{
    // Attachments first (buttons' first, each list from its last entry), while the controls exist.
    buttonAttachments.clear();
    sliderAttachments.clear();

    // Then the ten controls that the constructor gave a look-and-feel are detached from it; the
    // meter unit was given none here.
    for (juce::Component* c : { (juce::Component*) &sectionLabel, (juce::Component*) &widthLabel,
                                (juce::Component*) &gainLabel, (juce::Component*) &levelLabel,
                                (juce::Component*) &widthSlider, (juce::Component*) &gainSlider,
                                (juce::Component*) &levelSlider, (juce::Component*) &limiterButton,
                                (juce::Component*) &bypassButton, (juce::Component*) &lockButton })
        c->setLookAndFeel (nullptr);
}

void Kerfmill_Footer_DefPanel::paint (juce::Graphics& g)
{
    // setOpaque (true) lets the framework skip painting behind this panel, so this fill must cover
    // the whole of it.
    g.fillAll (theme->colours[Kerfmill_Theme::panelGround]);
}

void Kerfmill_Footer_DefPanel::resize_guiBounds()
{
    // When the bounds are unchanged, the rectangles of the last layout stay in place.
    if (! updateGuiBoundsIfChanged())
        return;

    const auto W = getWidth();
    const auto H = getHeight();

    // Section title, with the lock below it.
    const auto sectionX = ZvScale::truncated (W, sectionLeftPerWidth);
    const auto sectionTop = ZvScale::truncated (H, sectionTopPerHeight);
    const auto sectionBottom = ZvScale::truncated (H, sectionBottomPerHeight);
    const auto sectionWidth = juce::jmax (0, ZvScale::truncated (W, sectionWidthPerWidth));
    sectionLabelArea = { sectionX, juce::jmin (sectionBottom, sectionTop), sectionWidth, juce::jmax (0, sectionBottom - sectionTop) };

    // The lock starts below the title by at least 1 pixel (32.5% of the title's height) and ends
    // at 90% of H: a title ending at 98 with a gap of 25 puts the lock's top at 123. If that top
    // passes the end, the lock sits at the end with height 0.
    const auto lockBottom = ZvScale::truncated (H, lockBottomPerHeight);
    const auto lockTop = sectionLabelArea.getBottom()
                         + juce::jmax (1, ZvScale::truncated (sectionLabelArea.getHeight(), lockGapPerSectionHeight));
    lockButtonArea = { sectionX, juce::jmin (lockBottom, lockTop), sectionWidth, juce::jmax (0, lockBottom - lockTop) };

    // Three slider columns with their captions above.
    const auto margin = ZvScale::truncated (H, sliderMarginPerHeight);
    const auto inner = juce::jmax (0, H - 2 * margin);
    const auto split = ZvScale::truncated (inner, sliderTopShare);
    const auto sliderTop = juce::jmin (inner + margin, split);
    const auto sliderHeight = juce::jmax (0, inner + margin - split);
    const auto column = juce::jmax (0, ZvScale::truncated (W, columnPerWidth));
    const auto gap = ZvScale::truncated (W, columnGapPerWidth);

    // The first column starts past the title, whose width is recomputed the same way, plus a gap
    // of at least 1 pixel; each later column adds a gap and a column: sectionX 290, gap 19 and
    // title width 85 give 394, then 524 and 654 with columns 110 wide and gaps of 20.
    const auto widthX = sectionX + juce::jmax (1, ZvScale::truncated (W, firstColumnGapPerWidth)) + juce::jmax (0, ZvScale::truncated (W, sectionWidthPerWidth));
    const auto gainX = widthX + gap + column;
    const auto levelX = gainX + gap + column;

    widthSliderArea = { widthX, sliderTop, column, sliderHeight };
    gainSliderArea = { gainX, sliderTop, column, sliderHeight };
    levelSliderArea = { levelX, sliderTop, column, sliderHeight };

    // With margin 16 and sliderTop 89 the captions start at y 16 and are 72 high, ending a pixel
    // above the sliders; if the sliders start at or above the margin, the captions sit a pixel
    // above them with height 0.
    const auto labelY = sliderTop > margin ? margin : sliderTop - 1;
    const auto labelHeight = juce::jmax (0, sliderTop - 1 - margin);
    widthLabelArea = { widthX, labelY, column, labelHeight };
    gainLabelArea = { gainX, labelY, column, labelHeight };
    levelLabelArea = { levelX, labelY, column, labelHeight };

    // Limiter switch right of the sliders.
    const auto limiterMargin = ZvScale::truncated (H, limiterMarginPerHeight);
    const auto limiterSpace = juce::jmax (0, H - 2 * limiterMargin);
    const auto drop = juce::jmin (limiterSpace, ZvScale::truncated (H, limiterDropPerHeight));
    limiterButtonArea = { levelX + column + ZvScale::truncated (W, limiterGapPerWidth), limiterMargin + drop,
                          juce::jmax (0, ZvScale::truncated (W, limiterWidthPerWidth)),
                          juce::jmax (0, ZvScale::truncated (limiterSpace - drop, limiterHeightShare)) };

    // Meters at the right edge.
    const auto meterMargin = ZvScale::truncated (H, meterMarginPerHeight);
    // The meter keeps a right gap of at least 2 pixels however narrow the panel is. When space is
    // left between the margins it starts a pixel below the top margin and is a pixel shorter, so
    // its bottom stays at H minus the margin; otherwise it sits at the margin with height 0.
    const auto meterSpace = juce::jmax (0, H - 2 * meterMargin);
    const auto meterX = W - ZvScale::truncated (W, meterWidthPerWidth) - juce::jmax (minimumMeterRightGap, ZvScale::truncated (W, meterRightGapPerWidth));
    meterUnitArea = meterSpace > 0 ? juce::Rectangle<int> (meterX, meterMargin + 1, juce::jmax (0, ZvScale::truncated (W, meterWidthPerWidth)), meterSpace - 1)
                                   : juce::Rectangle<int> (meterX, meterMargin, juce::jmax (0, ZvScale::truncated (W, meterWidthPerWidth)), 0);
}

void Kerfmill_Footer_DefPanel::resized()
{
    // The rectangles are computed first, so each control below is placed from this layout.
    resize_guiBounds();

    sectionLabel.setBounds (sectionLabelArea);
    widthLabel.setBounds (widthLabelArea);
    gainLabel.setBounds (gainLabelArea);
    levelLabel.setBounds (levelLabelArea);
    widthSlider.setBounds (widthSliderArea);
    gainSlider.setBounds (gainSliderArea);
    levelSlider.setBounds (levelSliderArea);
    limiterButton.setBounds (limiterButtonArea);
    lockButton.setBounds (lockButtonArea);
    meterUnit.setBounds (meterUnitArea);
    // The bypass button gets no bounds, so it never shows.
}

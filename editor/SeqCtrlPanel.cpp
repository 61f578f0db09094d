/*
 * The sequencer-control strip: a direction button, start, size and speed boxes, a shuffle knob, a
 * "Mono" switch, an "In Order" button and a "rnd" button that opens the Rnd/SetAll/Rot/Dup tools
 * in a call-out over the unit panel. attachToParameters ties the controls to the parameter state
 * and may be called again, because it drops the old attachments first. resized rebuilds every area
 * from the current size through resize_guiBounds, and paint draws the title and the dividers from
 * the areas and path that resize_guiBounds last stored. The click handlers look up their
 * Kerfmill_UnitPanel or editor ancestor and do nothing while the strip has none. The destructor
 * closes a call-out that is still open and drops the attachments before it resets each control's
 * look-and-feel.
 */
#include "editor/SeqCtrlPanel.h"
#include "core/PluginProcessor.h"
#include "editor/Kerfmill_RndSetallRotDup.h"
#include "editor/Kerfmill_UnitPanel.h"
#include "editor/PluginEditor.h"
#include "editor/UndoStepScope.h"
#include "lookandfeel/ZvKnobStyle.h"
#include "views/WindowFocusReturn.h"

namespace
{
    // The knobs run from 0 to 1 in steps of 0.01, which gives 101 positions.
    constexpr double knobInterval = 0.01;
    constexpr juce::uint32 knobOutline = 0xff505050;
    constexpr juce::uint32 knobText = 0xff202020;

    constexpr juce::uint32 monoOnColour = 0xff028989;
    constexpr float monoOffTextBrightening = 0.5f;
    constexpr float monoOnTextBrightening = 0.2f;
    constexpr juce::uint32 arrangerTextOn = 0xff7aaba3;
    constexpr juce::uint32 toolsOnColour = 0xff629c92;
    constexpr juce::uint32 toolsTextOn = 0xff202020;

    // Layout, as fractions of the strip's width W and height H (single precision, truncated).
    constexpr float marginPerHeight = 0.12f;
    constexpr float titleGapPerWidth = 0.01f;
    constexpr float titlePerWidth = 0.05f;
    constexpr float dirPerWidth = 0.15f;
    constexpr float boxPerDir = 0.43f;
    constexpr float boxesGapPerDir = 0.08f;
    constexpr float boxGapPerDir = 0.05f;
    constexpr float knobGapPerDir = 0.072f;
    constexpr float knobPerWidth = 0.108f;
    constexpr float knobInsetPerHeight = 0.07f;
    constexpr float accentGapPerDir = 0.075f;
    constexpr float monoPerKnob = 0.65f;
    constexpr float slotsStartPerWidth = 0.7f;
    constexpr float slotPerRest = 0.5f;

    constexpr float titlePointPerHeight = 0.36f;
    constexpr float titleDropPerHeight = 0.02f;
    constexpr float titleMinHorizontalScale = 0.5f;
    constexpr float dividerBrightening = 0.1f;
    constexpr float dividerThickness = 1.7f;

    // The tools panel covers the unit panel but 5 % at each side and 30 % above and below, and
    // the call-out points at the strip's right-hand fifth.
    constexpr float toolsSideMarginPerWidth = 0.05f;
    constexpr float toolsTopMarginPerHeight = 0.3f;
    constexpr float toolsArrowTargetStart = 0.8f;
    constexpr float toolsCallOutAlpha = 0.8f;

    /** A rectangle narrowed by one pixel at each side. */
    juce::Rectangle<int> narrowedByOne (juce::Rectangle<int> r)
    {
        // The x moves right by one whatever the width. A width of 2 or less becomes 0 rather than
        // negative, and a negative height is clamped to 0.
        return { r.getX() + 1, r.getY(), r.getWidth() > 2 ? r.getWidth() - 2 : 0, juce::jmax (0, r.getHeight()) };
    }
}

SeqCtrlPanel::SeqCtrlPanel()
{
    const auto& colours = theme->colours;

    addAndMakeVisible (seqDirButton);
    for (auto* box : { &startBox, &sizeBox, &speedBox })
        addAndMakeVisible (box);
    addAndMakeVisible (shuffleKnob);
    addAndMakeVisible (accentKnob);
    addAndMakeVisible (monoButton);
    addAndMakeVisible (arrangerButton);
    addAndMakeVisible (toolsButton);
    addAndMakeVisible (inOrderButton);

    for (auto* box : { &startBox, &sizeBox, &speedBox })
        setUpBox (*box);

    // ComboBox item ids may not be 0, so the ids run from 1 to numSteps. Because they are added in
    // order, each item's index is its id minus one.
    for (int n = 1; n <= numSteps; ++n)
    {
        startBox.addItem ("Strt " + juce::String (n), n);
        sizeBox.addItem ("Size " + juce::String (n), n);
    }
    startBox.onChange = [this] { startOrSizeChanged(); };
    sizeBox.onChange = [this] { startOrSizeChanged(); };
    startBox.setTooltip ("Start Pos  :  sets the start postion of the step sequencer");
    sizeBox.setTooltip ("Step Size  :  sets the step size of the step sequencer");

    for (int n = 1; n <= numSpeeds; ++n)
        speedBox.addItem ("Spd /" + juce::String (n), n);
    speedBox.setTooltip ("Seq Speed  :  sets the running speed of the step sequencer");

    setUpKnob (shuffleKnob);
    setUpKnob (accentKnob);
    shuffleKnob.setName ("Shuffle");
    shuffleKnob.setTooltip ("Shuffle Amount  :  sets the shuffle amount (0 to 100%)");
    accentKnob.setName ("Acc");
    accentKnob.setTooltip ("Accent Amount  :  sets the accent amount (0 to 100%)");

    monoButton.setButtonText ("Mono");
    // A click flips the shown state before onClick runs, and monoSwitched then overwrites it with
    // the mode it actually set.
    monoButton.setClickingTogglesState (true);
    monoButton.setLookAndFeel (monoLookAndFeel);
    monoButton.setTooltip ("Mono Voice Mode  :  turn on this, slicer becomes mono voice mode");
    monoButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (monoOnColour));
    monoButton.setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::dark]);
    monoButton.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::dark].brighter (monoOffTextBrightening));
    monoButton.setColour (juce::TextButton::textColourOnId, colours[Kerfmill_Theme::light].brighter (monoOnTextBrightening));
    monoButton.onClick = [this] { monoSwitched(); };

    // Never placed, so never seen: kept inert.
    arrangerButton.setName ("arranger");
    arrangerButton.setButtonText ("arranger");
    arrangerButton.setLookAndFeel (arrangerLookAndFeel);
    arrangerButton.setColour (juce::TextButton::buttonOnColourId, colours[Kerfmill_Theme::dark]);
    arrangerButton.setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::light]);
    arrangerButton.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::dark]);
    arrangerButton.setColour (juce::TextButton::textColourOnId, juce::Colour (arrangerTextOn));
    arrangerButton.setInterceptsMouseClicks (false, false);
    arrangerButton.setClickingTogglesState (true);

    toolsButton.setName ("rnd");
    // It opens the tools' call-out: a Return after it closes must not open it again.
    WindowFocusReturn::clickLeavesFocus (toolsButton);
    toolsButton.setButtonText ("rnd");
    toolsButton.setLookAndFeel (arrangerLookAndFeel);
    toolsButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (toolsOnColour));
    toolsButton.setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::light]);
    toolsButton.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::dark]);
    toolsButton.setColour (juce::TextButton::textColourOnId, juce::Colour (toolsTextOn));
    toolsButton.setTooltip ("Rnd/SetAll/Rot/Dup Control Panel  :  opens the Rnd/SetAll/Rot/Dup panel");
    toolsButton.onClick = [this] { openTools(); };

    inOrderButton.setButtonText ("In Order");
    inOrderButton.setLookAndFeel (arrangerLookAndFeel);
    inOrderButton.setColour (juce::TextButton::buttonOnColourId, colours[Kerfmill_Theme::dark]);
    inOrderButton.setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::light]);
    inOrderButton.setColour (juce::TextButton::textColourOnId, juce::Colour (arrangerTextOn));
    inOrderButton.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::dark]);
    inOrderButton.onClick = [this] { setSlicesInOrder(); };

    // paint fills every pixel with fillAll, so the framework need not paint anything behind the
    // strip.
    setOpaque (true);
}

SeqCtrlPanel::~SeqCtrlPanel()
{
    // A call-out still open is a child of the unit panel, which is going too. Left alone it would
    // stay modal without a window and hold on to the keyboard until the next click; ending its
    // modal state lets the framework delete it, with the tools inside, on its next message.
    if (auto* callOut = toolsCallOut.getComponent())
    {
        callOut->exitModalState (0);
        callOut->setVisible (false);
        if (auto* parent = callOut->getParentComponent())
            parent->removeChildComponent (callOut);
    }

    // Dropped here, while the boxes and knob they are tied to still exist, whatever order the
    // members are destroyed in.
    sliderAttachments.clear();
    comboAttachments.clear();

    // Each control stops using the look-and-feel it was given, so none is left pointing at one
    // that goes away first.
    for (auto* box : { &startBox, &sizeBox, &speedBox })
        box->setLookAndFeel (nullptr);
    for (auto* knob : { &shuffleKnob, &accentKnob })
        knob->setLookAndFeel (nullptr);
    // monoButton is cast so that the initializer list has a single pointer type.
    for (auto* button : { &arrangerButton, &toolsButton, &inOrderButton, static_cast<juce::TextButton*> (&monoButton) })
        button->setLookAndFeel (nullptr);
}

void SeqCtrlPanel::setUpBox (juce::ComboBox& box)
{
    const auto& colours = theme->colours;
    box.setLookAndFeel (comboLookAndFeel);
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centred);
    box.setScrollWheelEnabled (true);
    box.setColour (juce::ComboBox::backgroundColourId, colours[Kerfmill_Theme::dark]);
    box.setColour (juce::ComboBox::textColourId, colours[Kerfmill_Theme::light]);
    box.setColour (juce::ComboBox::outlineColourId, colours[Kerfmill_Theme::light]);
}

void SeqCtrlPanel::setUpKnob (juce::Slider& knob)
{
    const auto& colours = theme->colours;
    knob.setLookAndFeel (knobLookAndFeel);
    applyRotaryKnobStyle (knob);
    // Every knob stores values from 0 to 1, whatever its parameter's range; the attachment maps
    // between them.
    knob.setRange (0.0, 1.0, knobInterval);
    knob.setColour (juce::Slider::backgroundColourId, colours[Kerfmill_Theme::light]);
    knob.setColour (juce::Slider::trackColourId, colours[Kerfmill_Theme::dark]);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (knobOutline));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (knobText));
}

//==============================================================================
void SeqCtrlPanel::attachToParameters (juce::AudioProcessorValueTreeState& state)
{
    // Everything is cleared before it is re-added, so a second call replaces the ties instead of
    // doubling them.
    seqDirButton.attachments.clear();
    sliderAttachments.clear();
    comboAttachments.clear();

    seqDirButton.attachments.add (new WindowSliderAttachment (state, "seq_dir", seqDirButton.hiddenSlider));
    // A stored value outside the direction range is clamped, so a value above the last direction
    // selects the last one and a negative value selects the first.
    const auto direction = juce::jlimit (0, SeqDirButton::numDirections - 1, (int) seqDirButton.hiddenSlider.getValue());
    seqDirButton.selectedIndex = direction;
    // The button is set without a notification, so showing the stored direction does not run its
    // click handling.
    seqDirButton.dirButtons[(size_t) direction].setToggleState (true, juce::dontSendNotification);

    sliderAttachments.add (new WindowSliderAttachment (state, "groove_amt", shuffleKnob));
    comboAttachments.add (new WindowComboBoxAttachment (state, "seq_strt", startBox));
    comboAttachments.add (new WindowComboBoxAttachment (state, "seq_size", sizeBox));
    comboAttachments.add (new WindowComboBoxAttachment (state, "seq_spd", speedBox));

    // The old attachment is destroyed before the new one is built on the same button, so the two
    // never exist together.
    monoAttachment.reset();
    monoAttachment = std::make_unique<MonoSwitchAttachment> (monoButton, state.state);
}

//==============================================================================
void SeqCtrlPanel::paint (juce::Graphics& g)
{
    const auto& colours = theme->colours;
    g.fillAll (colours[Kerfmill_Theme::light]);

    g.setColour (colours[Kerfmill_Theme::dark]);
    // The text height follows the title area. With a title area 76 high the font is 27.36 points,
    // and the text drops by (int) 1.52 = 1 pixel.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::semiBoldFace, (float) titleArea.getHeight() * titlePointPerHeight));
    const auto textArea = titleArea.withTrimmedTop ((int) ((float) titleArea.getHeight() * titleDropPerHeight));
    // Each word keeps to one line and may be squeezed to half its width at most before it is
    // shortened.
    g.drawFittedText ("SEQ", textArea, juce::Justification::centredTop, 1, titleMinHorizontalScale);
    g.drawFittedText ("Control", textArea, juce::Justification::centredBottom, 1, titleMinHorizontalScale);

    g.setColour (colours[Kerfmill_Theme::dark].brighter (dividerBrightening));
    // Butt caps end the divider lines exactly at the strip's top and bottom edges.
    g.strokePath (dividerPath, juce::PathStrokeType (dividerThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SeqCtrlPanel::resized()
{
    resize_guiBounds();

    seqDirButton.setBounds (dirArea);
    shuffleKnob.setBounds (shuffleArea);
    // Slot 0 holds "In Order" and slot 1 holds "rnd". Each button is one pixel narrower at both
    // sides than its slot.
    inOrderButton.setBounds (narrowedByOne (buttonSlots.getRectangle (0)));
    monoButton.setBounds (monoArea);
    startBox.setBounds (startArea);
    sizeBox.setBounds (sizeArea);
    speedBox.setBounds (speedArea);
    // addWithoutMerging skips empty rectangles, so a very narrow strip can leave fewer than two
    // slots. "rnd" then gets empty bounds, and getRectangle returns an empty rectangle for a
    // missing slot 0.
    toolsButton.setBounds (buttonSlots.getNumRectangles() > 1 ? narrowedByOne (buttonSlots.getRectangle (1))
                                                              : juce::Rectangle<int>());
}

void SeqCtrlPanel::resize_guiBounds()
{
    // The strip lays itself out on every call.
    guiBounds = getLocalBounds();
    guiBoundsFloat = guiBounds.toFloat();

    const auto W = (float) getWidth();
    const auto H = getHeight();

    // Example with W = 1000 and H = 100: m = 12 and h = 76, l = 10, and t = 50 - 12 = 38, so
    // titleArea is {10, 12, 38, 76}.
    const auto m = (int) ((float) H * marginPerHeight);
    const auto h = juce::jmax (0, H - 2 * m);
    const auto l = (int) (W * titleGapPerWidth);
    const auto t = juce::jmax (0, (int) (W * titlePerWidth) - m);
    titleArea = { l, m, t, h };

    const auto d = juce::jmax (0, (int) (W * dirPerWidth));
    // e is 1, or 0 when there is no height left, so the controls start one pixel below the margin.
    // In the example y1 = 13 and h1 = 75, and dirArea is {58, 13, 150, 75}.
    const auto e = h > 0 ? 1 : h;
    const auto y1 = m + e;
    const auto h1 = h - e;
    dirArea = { t + 2 * l, y1, d, h1 };

    // In the example d = 150, so c = 64, g1 = 12 and g2 = 7. The boxes then start at x 220, 291
    // and 362.
    const auto c = juce::jmax (0, (int) ((float) d * boxPerDir));
    const auto g1 = juce::jmax (1, (int) ((float) d * boxesGapPerDir));
    const auto g2 = juce::jmax (1, (int) ((float) d * boxGapPerDir));
    const auto x0 = t + 2 * l + d + g1;
    startArea = { x0, y1, c, h1 };
    sizeArea = { x0 + c + g2, y1, c, h1 };
    speedArea = { x0 + 2 * (c + g2), y1, c, h1 };

    const auto g3 = juce::jmax (1, (int) ((float) d * knobGapPerDir));
    // In the example g3 = 10, so the shuffle knob is {436, 18, 108, 65}, with v = 5 and kh = 65.
    const auto kx = speedArea.getX() + c + g3;
    const auto kw = juce::jmax (0, (int) (W * knobPerWidth));
    const auto v = (int) ((float) h1 * knobInsetPerHeight);
    const auto kh = juce::jmax (0, h1 - 2 * v);
    shuffleArea = { kx, y1 + v, kw, kh };

    const auto g4 = juce::jmax (1, (int) ((float) d * accentGapPerDir));
    accentArea = { kx + kw + g4, y1 + v, kw, kh };
    // The "Mono" switch takes the accent box's place.
    monoArea = { accentArea.getX(), y1 + v, juce::jmax (0, (int) ((float) kw * monoPerKnob)), kh };

    buttonSlots.clear();
    const auto width = getWidth();
    // p is clamped to the width, so the rest r is never negative. In the example p = 700, r = 300
    // and q = 150.
    const auto p = juce::jmin (width, (int) (W * slotsStartPerWidth));
    const auto r = juce::jmax (0, width - p);
    const auto q = juce::jmax (0, (int) ((float) r * slotPerRest));
    const juce::Rectangle<int> slot0 (p, 0, q, H);
    buttonSlots.addWithoutMerging (slot0);
    // The second slot ends flush with the right edge at x = width - q. In the example the two
    // slots meet at 850.
    buttonSlots.addWithoutMerging (slot0.withX (p + r - q));

    // The lines run down the left and right edges of slot 0 only. In the example they are at x 700
    // and x 850, between the two buttons.
    dividerPath.clear();
    dividerPath.startNewSubPath (slot0.getTopLeft().toFloat());
    dividerPath.lineTo (slot0.getBottomLeft().toFloat());
    dividerPath.startNewSubPath (slot0.getTopRight().toFloat());
    dividerPath.lineTo (slot0.getBottomRight().toFloat());
}

//==============================================================================
void SeqCtrlPanel::startOrSizeChanged()
{
    auto* unitPanel = findParentComponentOfClass<Kerfmill_UnitPanel>();
    if (unitPanel == nullptr)
        return;

    // Both values are 0-based indexes, so item "Strt 1" passes 0. A box with nothing selected
    // passes -1.
    unitPanel->setStepWindow (startBox.getSelectedItemIndex(), sizeBox.getSelectedItemIndex());
}

void SeqCtrlPanel::setSlicesInOrder()
{
    auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>();
    if (editor == nullptr)
        return;

    auto& processor = editor->getProcessor();
    const UndoStepScope undoStep (processor);

    // Locks are not consulted: every step gets its own slice. One change: a save holds all of
    // it or none.
    processor.changeState ([&processor]
    {
        // Step n gets slice n: step 0 gets 0.0f and step 3 gets 3.0f, for every step up to
        // numSteps - 1.
        for (int step = 0; step < numSteps; ++step)
            processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) step);
    });
}

void SeqCtrlPanel::monoSwitched()
{
    auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>();
    if (editor == nullptr)
        return;

    auto& processor = editor->getProcessor();

    // The switch's own state, just flipped by the click, is not what toggles: it may still show
    // a state that a host restored from its own thread a moment ago, and writing it back would
    // leave the mode as it is. The mono that plays toggles, once the change has taken what a
    // host set.
    bool on = false;
    processor.changeState ([&processor, &on]
    {
        // Without an engine, the stored value in the parameter tree is toggled instead. With no
        // parameter state either, the mode is read as off, so on becomes true.
        on = processor.engine != nullptr ? ! processor.isMonoModeOn()
                                         : ! (processor.parameterState != nullptr
                                              && MonoSwitchAttachment::isMonoOn (processor.parameterState->state));
        processor.setMonoMode (on);
    });

    // The attachment shows the stored value; without a stored value, or when the store already
    // held it, it hears of no change.
    monoButton.setToggleState (on, juce::dontSendNotification);
}

void SeqCtrlPanel::openTools()
{
    auto* unitPanel = findParentComponentOfClass<Kerfmill_UnitPanel>();
    // The tools are built on the unit panel's parameter state, so without one nothing opens.
    if (unitPanel == nullptr || unitPanel->valueTreeState == nullptr)
        return;

    auto tools = std::make_unique<Kerfmill_RndSetallRotDup> (*unitPanel->valueTreeState);

    const auto W = unitPanel->getWidth();
    const auto H = unitPanel->getHeight();
    // Example: for a unit panel 800 by 400, a = 40 and b = 120, so the tools take {40, 120, 720,
    // 160}.
    const auto a = (int) ((float) W * toolsSideMarginPerWidth);
    const auto b = (int) ((float) H * toolsTopMarginPerHeight);
    tools->setBounds (a, b, juce::jmax (0, W - 2 * a), juce::jmax (0, H - 2 * b));

    // The call-out is placed in the unit panel, so the strip's bounds are converted into the unit
    // panel's coordinates.
    const auto strip = unitPanel->getLocalArea (this, getLocalBounds());
    // For a strip 1000 wide, arrowStart = 800, so the arrow points at the 200 pixels from x + 800
    // to the strip's right edge.
    const auto arrowStart = (int) ((float) strip.getWidth() * toolsArrowTargetStart);
    const juce::Rectangle<int> target (strip.getX() + arrowStart, strip.getY(),
                                       juce::jmax (0, strip.getWidth() - arrowStart), strip.getHeight());

    auto focusReturn = std::make_unique<WindowFocusReturn> (this);
    auto& callOut = juce::CallOutBox::launchAsynchronously (std::move (tools), target, unitPanel);
    WindowFocusReturn::handBackWhenHidden (std::move (focusReturn), callOut);
    callOut.setAlpha (toolsCallOutAlpha);
    // Kept so that the destructor can close a call-out that is still open when the strip goes.
    toolsCallOut = &callOut;
}

/*
 * Builds a grid of radio toggle buttons, one per item name; a click sets the owning combo box's
 * selection and closes the surrounding call-out box. The constructor creates and styles the
 * buttons, and resized places them row by row in numColumns columns. launch first mirrors the
 * box's current item through showSelection. It then sizes the content from the editor window,
 * opens it, and records it in the caller's OpenCallOut, so isShowing can tell whether one is
 * already open.
 */
#include "views/ZvStepPickerPanel.h"
#include "editor/PluginEditor.h"
#include "views/WindowFocusReturn.h"

ZvStepPickerPanel::ZvStepPickerPanel (juce::ComboBox& box, std::shared_ptr<juce::LookAndFeel> buttonLookAndFeel,
                                      const juce::StringArray& names, Grid gridToUse, ButtonColours colours,
                                      const std::function<juce::String (int)>& tooltipForButton)
    : buttonLaf (std::move (buttonLookAndFeel)), buttonNames (names), owner (&box), grid (gridToUse)
{
    // Button i stands for combo item index i, since chooseItem passes i straight to
    // setSelectedItemIndex.
    for (int i = 0; i < buttonNames.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton());
        addAndMakeVisible (button);
        button->setName (buttonNames[i]);
        button->setButtonText (buttonNames[i]);
        button->setRadioGroupId (radioGroup);
        button->setLookAndFeel (buttonLaf.get());
        button->setClickingTogglesState (true);
        button->setTooltip (tooltipForButton (i));
        button->setColour (juce::TextButton::buttonOnColourId, colours.on);
        button->setColour (juce::TextButton::buttonColourId, colours.off);
        button->setColour (juce::TextButton::textColourOffId, colours.textOff);
        button->setColour (juce::TextButton::textColourOnId, colours.textOn);
        // The captured button is owned by buttons and lives as long as the panel, so the raw
        // pointer stays valid for every click.
        button->onClick = [this, i, button]
        {
            // Switching a button on turns the previous one off with a click notification of its
            // own; only the button that ends up on chooses.
            if (button->getToggleState())
                chooseItem (i);
        };
    }
}

ZvStepPickerPanel::~ZvStepPickerPanel() = default;

void ZvStepPickerPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    localBounds = { 0, 0, w, h };

    // One pixel of margin all round and between the cells; the block of cells is centred.
    const auto a = juce::jmax (w, 2) - 2;
    const auto b = juce::jmax (h, 2) - 2;
    const auto cellWidth = juce::jmax (0, (int) ((float) a * grid.cellOfWidth));
    const auto cellHeight = juce::jmax (0, (int) ((float) b * grid.cellOfHeight));
    const auto blockWidth = numColumns * cellWidth + (numColumns - 1);
    const auto blockHeight = grid.numRows * cellHeight + (grid.numRows - 1);
    const auto left = 1 + (int) ((float) (a - blockWidth) * 0.5f);
    const auto top = 1 + (int) ((float) (b - blockHeight) * 0.5f);

    cellBounds.clear();
    // Row-major order: button 5 goes to column 1 of row 1.
    for (int i = 0; i < buttons.size(); ++i)
        cellBounds.addWithoutMerging ({ left + (i % numColumns) * (cellWidth + 1), top + (i / numColumns) * (cellHeight + 1),
                                        cellWidth, cellHeight });

    // addWithoutMerging skips empty rectangles, so with zero-size cells the list can be shorter
    // than the buttons; those buttons get empty bounds.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (i < cellBounds.getNumRectangles() ? cellBounds.getRectangle (i) : juce::Rectangle<int>());
}

void ZvStepPickerPanel::showSelection (int itemIndex)
{
    // OwnedArray gives null for an out-of-range index, so -1 switches nothing on. Without
    // notification onClick does not run, so showing a selection does not choose it.
    if (auto* button = buttons[itemIndex])
        button->setToggleState (true, juce::dontSendNotification);
}

void ZvStepPickerPanel::chooseItem (int index)
{
    if (owner != nullptr)
    {
        // Asynchronous, so the box's listeners run after this click has finished.
        owner->setSelectedItemIndex (index, juce::sendNotificationAsync);
        owner->hidePopup();
    }

    // The call-out is looked up among the ancestors, so a panel wrapped in other content still
    // closes it.
    if (auto* callOut = findParentComponentOfClass<juce::CallOutBox>())
        callOut->dismiss();
}

bool ZvStepPickerPanel::isShowing (const OpenCallOut& callOut)
{
    // A dismissed call-out hides at once and is deleted a little later.
    return callOut != nullptr && callOut->isVisible();
}

void ZvStepPickerPanel::launch (juce::ComboBox& box, std::unique_ptr<juce::Component> content, ZvStepPickerPanel& panel,
                                float marginOfWidth, float heightOfWidth, juce::Colour background, juce::Colour outline,
                                OpenCallOut& callOut)
{
    auto* editor = box.findParentComponentOfClass<KerfmillAudioProcessorEditor>();
    if (editor == nullptr)
        return;

    panel.showSelection (box.getSelectedItemIndex());

    // The pop-up scales with the window.
    const auto editorWidth = editor->getWidth();
    // For an editor 800 wide with marginOfWidth 0.05: margin 40, width 720, and heightOfWidth 0.5
    // gives 360 high.
    const auto margin = (int) ((float) editorWidth * marginOfWidth);
    const auto width = juce::jmax (0, editorWidth - 2 * margin);
    content->setSize (width, (int) ((float) width * heightOfWidth));

    // The box's bounds in editor coordinates, since the call-out is opened as a child of the
    // editor.
    const auto target = editor->getLocalArea (&box, box.getLocalBounds());
    auto focusReturn = std::make_unique<WindowFocusReturn> (editor);
    auto& launched = juce::CallOutBox::launchAsynchronously (std::move (content), target, editor);
    WindowFocusReturn::handBackWhenHidden (std::move (focusReturn), launched);
    launched.setColour (juce::BubbleComponent::backgroundColourId, background);
    launched.setColour (juce::BubbleComponent::outlineColourId, outline);
    // Recorded so that isShowing can refuse a second call-out while this one is visible.
    callOut = &launched;
}

/*
 * Switches the footer between its output and pattern pages with two radio selector buttons, and
 * keeps the choice in the processor's state tree. The constructor adds both pages hidden, styles
 * the buttons and clicks the stored page's button. Each click goes through selectorClicked, which
 * shows the page with setActivePanelIndex and writes the index back. Layout is two-step:
 * resize_guiBounds stores the button and page rectangles, and resized places the controls, with
 * both pages on the same rectangle.
 */
#include "editor/Kerfmill_FooterPanelMain.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"

namespace
{
    constexpr float onDarken = 0.6f;
    constexpr float offDarken = 0.3f;
    const juce::String selectorTooltip = "Panel Change Button  :  changes main/pattern setting panels";
}

Kerfmill_FooterPanelMain::Kerfmill_FooterPanelMain (juce::AudioProcessorValueTreeState& state, ZvMeter& left,
                                                    ZvMeter& right, const juce::Value& chainPosition)
    : outputPanel (state, left, right), patternPanel (state, chainPosition)
{
    // Both pages start hidden, so neither shows until the queued click runs.
    addChildComponent (outputPanel);
    addChildComponent (patternPanel);

    const auto storedIndex = getStoredPanelIndex (state.state);
    const auto& colours = theme->colours;

    mainButton.setButtonText ("MAIN");
    patternButton.setButtonText ("PATTERN");

    for (int index = 0; index < 2; ++index)
    {
        auto& button = getSelectorButton (index);
        addAndMakeVisible (button);
        // The shared radio group makes clicking one selector turn the other off.
        button.setRadioGroupId (radioGroup);
        button.setLookAndFeel (selectorLookAndFeel);
        button.setClickingTogglesState (true);
        button.setTooltip (selectorTooltip);
        button.setColour (juce::TextButton::buttonOnColourId, colours[Kerfmill_Theme::light].darker (onDarken));
        button.setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::panelGround].darker (offDarken));
        button.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::dark].darker (offDarken));
        button.setColour (juce::TextButton::textColourOnId, colours[Kerfmill_Theme::light]);
        button.onClick = [this, index] { selectorClicked (index); };
    }

    setOpaque (true);

    // Delivered asynchronously: selects the stored page's button and stores the choice again.
    getSelectorButton (storedIndex).triggerClick();
}

Kerfmill_FooterPanelMain::~Kerfmill_FooterPanelMain()
{
    // Detaches the buttons from the shared look-and-feel before they are destroyed.
    mainButton.setLookAndFeel (nullptr);
    patternButton.setLookAndFeel (nullptr);
}

int Kerfmill_FooterPanelMain::getStoredPanelIndex (const juce::ValueTree& stateTree)
{
    const auto stored = stateTree.getChildWithName (ZvParamBase::uiStateType).getProperty (ZvParamBase::footerPanelId);
    const auto number = stored.toString().getDoubleValue();
    // A stored 1 or 0.5 gives page 1; 0, a negative number or text that is no number gives 0, and
    // the isfinite test also keeps a non-finite reading on page 0.
    return std::isfinite (number) && number > 0.0 ? 1 : 0;
}

void Kerfmill_FooterPanelMain::selectorClicked (int index)
{
    setActivePanelIndex (index);

    if (auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>())
    {
        // Without an enclosing editor the page still changes but nothing is stored. The property
        // is set without an undo manager, so an undo never reverts the choice.
        auto uiState = editor->getProcessor().getValueTreeState().state.getChildWithName (ZvParamBase::uiStateType);
        uiState.setProperty (ZvParamBase::footerPanelId, index, nullptr);
    }
}

void Kerfmill_FooterPanelMain::setActivePanelIndex (int index)
{
    const auto showOutput = index == 0;

    outputPanel.setVisible (showOutput);
    outputPanel.setEnabled (showOutput);
    patternPanel.setVisible (! showOutput);
    patternPanel.setEnabled (! showOutput);

    // Only a page that is on screen lays itself out again; while the footer itself is not showing,
    // neither page is redone here.
    if (outputPanel.isShowing())
        outputPanel.resized();
    if (patternPanel.isShowing())
        patternPanel.resized();
}

void Kerfmill_FooterPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::panelGround]);
}

void Kerfmill_FooterPanelMain::resize_guiBounds()
{
    if (! updateGuiBoundsIfChanged())
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    // Example: width 1010 and height 101 give a selector column 111 wide, both buttons 50 high at
    // y 0 and y 50, and a page area 899 wide.
    const auto column = juce::jmax (0, (int) (selectorColumnPerWidth * (float) w));
    const auto half = (int) (0.5f * (float) h);

    mainButtonArea = { 0, 0, column, half };
    patternButtonArea = { 0, h / 2, column, half };
    panelArea = { column, 0, juce::jmax (0, w - column), h };
}

void Kerfmill_FooterPanelMain::resized()
{
    resize_guiBounds();

    mainButton.setBounds (mainButtonArea);
    patternButton.setBounds (patternButtonArea);
    outputPanel.setBounds (panelArea);
    patternPanel.setBounds (panelArea);
}

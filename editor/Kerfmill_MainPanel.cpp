/*
 * Builds the editor's tabbed centre around a slicer page that this panel owns and binds to the
 * parameters. It sizes the tab bar from the panel height and writes the chosen tab back into the
 * state tree on destruction. Step-tool switches reach the `stepctrl` child through
 * stepCtrlStateHasChanged.
 */
#include "editor/Kerfmill_MainPanel.h"
#include "core/PluginProcessor.h"
#include "editor/Kerfmill_UnitPanel.h"
#include "editor/PluginEditor.h"

namespace
{
    // Text on the unselected tabs is drawn at alpha 0x80 of 0xff, about half opacity.
    constexpr juce::uint8 backTabTextAlpha = 0x80;
}

Kerfmill_MainPanel::Kerfmill_MainPanel (juce::AudioProcessorValueTreeState& state, juce::Value stepPosition,
                                        juce::Value samplePath, SliceData& sliceData, PlayPositions playPositions,
                                        int storedTab)
    : valueTreeState (&state)
{
    addAndMakeVisible (tabs);
    tabs.setLookAndFeel (tabLookAndFeel);
    tabs.setOutline (0);

    // Shared with every other user of the tab look-and-feel.
    const auto& colours = theme->colours;
    tabLookAndFeel->setDefaultSansSerifTypefaceName (ZvCLAF_Base::boldFace);
    tabLookAndFeel->setColour (juce::TabbedButtonBar::frontTextColourId, colours[Kerfmill_Theme::windowBackground]);
    tabLookAndFeel->setColour (juce::TabbedButtonBar::tabTextColourId, colours[Kerfmill_Theme::windowBackground].withAlpha (backTabTextAlpha));

    // The page gets the state by pointer and takes over the play-position callback.
    unitPanel = std::make_unique<Kerfmill_UnitPanel> (stepPosition, samplePath, sliceData, std::move (playPositions), &state);

    // The page is ours: the tab component only shows it, and must not delete it.
    tabs.addTab ("SLICER", colours[Kerfmill_Theme::light], unitPanel.get(), false);
    unitPanel->attachToParameters (state);

    // With one tab, any other number selects none.
    tabs.setCurrentTabIndex (juce::jlimit (0, maxStoredTab, storedTab), true);

    setOpaque (true);
}

Kerfmill_MainPanel::~Kerfmill_MainPanel()
{
    const auto tab = tabs.getCurrentTabIndex();
    // The tab is stored only while the panel still sits inside the editor. If it has already been
    // detached, nothing is written.
    if (auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>())
    {
        auto uiState = editor->getProcessor().getValueTreeState().state.getChildWithName (ZvParamBase::uiStateType);
        if (uiState.isValid())
            uiState.setProperty (ZvParamBase::tabPanelId, (double) tab, nullptr);
    }

    // The page goes before the tab component that shows it.
    unitPanel.reset();
    tabs.setLookAndFeel (nullptr);
}

void Kerfmill_MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::panelGround]);
}

void Kerfmill_MainPanel::resized()
{
    resize_guiBounds();
}

void Kerfmill_MainPanel::resize_guiBounds()
{
    if (! updateGuiBoundsIfChanged())
        return;

    tabs.setBounds (guiBounds);

    // A panel 400 high gets a tab bar int (400 x 0.075) = 30 deep. The depth is set only when it
    // differs from the current one.
    const auto depth = (int) ((float) getHeight() * tabBarPerHeight);
    if (tabs.getTabBarDepth() != depth)
        tabs.setTabBarDepth (depth);
}

void Kerfmill_MainPanel::stepCtrlStateHasChanged (juce::String id, float value)
{
    // Without a state tree, or with an empty id, nothing is written.
    if (valueTreeState == nullptr || id.isEmpty())
        return;

    auto stepCtrl = valueTreeState->state.getChildWithName (ZvParamBase::stepCtrlType);
    if (stepCtrl.isValid())
        stepCtrl.setProperty (id, (double) value, nullptr);
}

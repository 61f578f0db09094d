// Walks the whole window's component tree (with the tools call-out, the step pickers and the
// browser open) and checks that every widget is drawn by the look-and-feel the design gives it,
// and that no widget is left to whatever look its container happens to have.
#include <gtest/gtest.h>
#include "MainPanelTestRig.h"
#include "editor/MonoButton.h"
#include "editor/PatternButton.h"
#include "editor/PatternChainerStepLed.h"
#include "editor/SeqDirButton.h"
#include "editor/ZvPluginMenuPanel.h"
#include "editor/TooltipComponent.h"
#include "lookandfeel/ZvCLAF_ArrangerOpenButton.h"
#include "lookandfeel/ZvCLAF_BrowserButton.h"
#include "lookandfeel/ZvCLAF_BrowserFlatButton.h"
#include "lookandfeel/ZvCLAF_ChainerStepMenu.h"
#include "lookandfeel/ZvCLAF_ChangeRootButton.h"
#include "lookandfeel/ZvCLAF_DivButton.h"
#include "lookandfeel/ZvCLAF_DivMenu.h"
#include "lookandfeel/ZvCLAF_FileBrowserComp.h"
#include "lookandfeel/ZvCLAF_FlatButton.h"
#include "lookandfeel/ZvCLAF_GridButton.h"
#include "lookandfeel/ZvCLAF_GridRevButton.h"
#include "lookandfeel/ZvCLAF_GridSlider.h"
#include "lookandfeel/ZvCLAF_InfoLabel.h"
#include "lookandfeel/ZvCLAF_InfoSvgLabel.h"
#include "lookandfeel/ZvCLAF_LimBypButton.h"
#include "lookandfeel/ZvCLAF_LogoLabel.h"
#include "lookandfeel/ZvCLAF_MonoButton.h"
#include "lookandfeel/ZvCLAF_NumbBoxSlider.h"
#include "lookandfeel/ZvCLAF_OutKnob.h"
#include "lookandfeel/ZvCLAF_OutLockButton.h"
#include "lookandfeel/ZvCLAF_PanelSelButton.h"
#include "lookandfeel/ZvCLAF_ParamNameLabel.h"
#include "lookandfeel/ZvCLAF_PatternButton.h"
#include "lookandfeel/ZvCLAF_PowerButton.h"
#include "lookandfeel/ZvCLAF_PresetButton.h"
#include "lookandfeel/ZvCLAF_RangeSlider.h"
#include "lookandfeel/ZvCLAF_RndRstButton.h"
#include "lookandfeel/ZvCLAF_SampleNameLabel.h"
#include "lookandfeel/ZvCLAF_ScaleButton.h"
#include "lookandfeel/ZvCLAF_Scrollbar.h"
#include "lookandfeel/ZvCLAF_SectionLabel.h"
#include "lookandfeel/ZvCLAF_SeqDirButton.h"
#include "lookandfeel/ZvCLAF_SliceButton.h"
#include "lookandfeel/ZvCLAF_SliceMenu.h"
#include "lookandfeel/ZvCLAF_SlicerMain.h"
#include "lookandfeel/ZvCLAF_StartSizeMenu.h"
#include "lookandfeel/ZvCLAF_StepLedLabel.h"
#include "lookandfeel/ZvCLAF_StepLedLabel2.h"
#include "lookandfeel/ZvCLAF_StepLockButton.h"
#include "lookandfeel/ZvCLAF_StepParamSvgLabel.h"
#include "lookandfeel/ZvCLAF_StepPitchKnob.h"
#include "lookandfeel/ZvCLAF_StepPosLabel.h"
#include "lookandfeel/ZvCLAF_TabbedComp.h"
#include "lookandfeel/ZvCLAF_TickButton.h"
#include "lookandfeel/ZvCLAF_TooltipLabel.h"
#include "lookandfeel/ZvCLAF_WaveButton.h"
#include "lookandfeel/ZvCLAF_WaveMenu.h"
#include "lookandfeel/ZvCLAF_ZoomFactorLabel.h"
#include "views/AutoSliceCtrlPanel.h"
#include "views/GridSeqStepLed.h"
#include "views/Kerfmill_GridSeqMain.h"
#include "views/StepDivPanel.h"
#include "views/StepSlicePanel.h"
#include "views/ZoomOverlay.h"
#include "views/ZvCustomComboBox_Div.h"
#include "views/ZvCustomComboBox_Slice.h"
#include "views/ZvCustomComboBox_Wave.h"
#include "views/ZvFileBrowser.h"
#include "views/ZvFileTree.h"
#include "views/ZvGridStepLock.h"
#include "views/ZvGridStepOnOff.h"
#include "views/ZvGridStepPitch.h"
#include "views/ZvGridStepRev.h"
#include "views/ZvGridStepSlider.h"
#include "views/WavePanelViewPort.h"
#include "views/ZvSliceEditor.h"
#include "views/waveformPanel.h"

using namespace kerfmill::test;

namespace
{
    using Match = std::function<bool (juce::Component&)>;

    // Uses a dynamic cast, so a subclass matches too. For example, is<juce::Button> is true for a
    // TextButton, a ToggleButton and a TabBarButton.
    template <typename T>
    bool is (juce::Component& c) { return dynamic_cast<T*> (&c) != nullptr; }

    // Looks at ancestors at any depth, starting at the parent, so the component itself never
    // counts. This is why the file-tree parts line does not catch the ZvFileTree itself, which
    // falls to the is<ZvFileTree> line further down.
    template <typename T>
    bool inside (juce::Component& c) { return c.findParentComponentOfClass<T>() != nullptr; }

    // Only the direct parent counts, unlike inside. A component without a parent gives false,
    // because the cast of a null pointer is null.
    template <typename Parent>
    bool childOf (juce::Component& c) { return dynamic_cast<Parent*> (c.getParentComponent()) != nullptr; }

    // Gives buttons their button text and labels their text so that lines can match by caption.
    // Any other component gives an empty string, which none of the table's caption sets contains.
    juce::String textOf (juce::Component& c)
    {
        if (auto* b = dynamic_cast<juce::Button*> (&c))
            return b->getButtonText();
        if (auto* l = dynamic_cast<juce::Label*> (&c))
            return l->getText();
        return {};
    }

    // Builds " < A < B" from the nearest parent up to the top, using typeid names. It is used only
    // in the failure message for an uncovered widget.
    juce::String describeParents (juce::Component& c)
    {
        juce::String chain;
        for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
            chain << " < " << typeid (*p).name();
        return chain;
    }

    // These are the kinds of component that must be covered by some line. Containers and other
    // components that match no line are passed over without a failure.
    bool isWidget (juce::Component& c)
    {
        return is<juce::Button> (c) || is<juce::Slider> (c) || is<juce::ComboBox> (c) || is<juce::Label> (c)
            || is<juce::ScrollBar> (c) || is<juce::TreeView> (c);
    }

    /** One line of the table: widgets of one kind and the look-and-feel that draws them. */
    struct Rule
    {
        // A description of the widgets, printed in every failure about this line.
        juce::String widgets;
        int count;     // how many the open window holds; -1: any number
        // Picks the components that belong to this line.
        Match matches;
        // The name printed when a widget is drawn by something else.
        juce::String lookName;
        // Decides whether a matched widget is drawn as this line requires.
        std::function<bool (juce::Component&)> hasLook;
    };

    template <typename Look>
    Rule drawnBy (const char* lookName, const char* widgets, int count, Match matches)
    {
        // getLookAndFeel falls back to the nearest ancestor's look-and-feel, so a widget that
        // inherits a Look from a container passes as well as one that has it set directly.
        return { widgets, count, std::move (matches), lookName,
                 [] (juce::Component& c) { return dynamic_cast<Look*> (&c.getLookAndFeel()) != nullptr; } };
    }

    /** Widgets the design gives no look-and-feel of their own: they draw with their container's. */
    Rule likeTheirContainer (const char* widgets, int count, Match matches)
    {
        // Compares the objects by address. It passes when the widget resolves to the same
        // look-and-feel object as its parent, whether inherited or set to that same one.
        return { widgets, count, std::move (matches), "their container's look-and-feel",
                 [] (juce::Component& c) { return &c.getLookAndFeel() == &c.getParentComponent()->getLookAndFeel(); } };
    }

    /** The whole table, most specific lines first: a widget takes the first line that matches. */
    std::vector<Rule> makeTable (KerfmillAudioProcessorEditor& editor)
    {
        const auto text = [] (std::initializer_list<const char*> texts)
        {
            // The StringArray is copied into the matcher, so the matcher keeps working after the
            // initializer list it was built from is gone.
            return [set = juce::StringArray (texts)] (juce::Component& c) { return set.contains (textOf (c)); };
        };
        const auto named = [] (std::initializer_list<const char*> names)
        {
            return [set = juce::StringArray (names)] (juce::Component& c) { return set.contains (c.getName()); };
        };
        // Copies both matchers into the new one. Nesting both inside both gives three conditions,
        // as the output-knob line does.
        const auto both = [] (Match a, Match b) { return [=] (juce::Component& c) { return a (c) && b (c); }; };
        // Matches a single component by address. The reference it keeps must outlive the table,
        // which holds for the editor's own members during the test.
        const auto the = [] (juce::Component& one) { return [&one] (juce::Component& c) { return &c == &one; }; };

        // Order decides the outcome, because find_if takes the first matching line. The combo
        // box's inner label therefore lands on the first line and not on a later label line. The
        // two "Up" buttons are kept apart by childOf<ZvSliceEditor> against inside<ZvFileBrowser>.
        return {
            // Inner parts of composite widgets draw as the widget does.
            likeTheirContainer ("the text label inside a combo box", -1, childOf<juce::ComboBox>),
            likeTheirContainer ("parts of the browser's file tree", -1, both (inside<ZvFileTree>, isWidget)),

            // The window frame.
            drawnBy<ZvCLAF_BrowserButton> ("ZvCLAF_BrowserButton", "the BROWSER button", 1, the (editor.getBrowserButton())),
            drawnBy<ZvCLAF_LogoLabel> ("ZvCLAF_LogoLabel", "the title and maker labels", 2,
                  [&] (juce::Component& c) { return &c == &editor.getTitleLabel() || &c == &editor.getMakerLabel(); }),
            drawnBy<ZvCLAF_SampleNameLabel> ("ZvCLAF_SampleNameLabel", "the sample-name label", 1, the (editor.getSampleNameLabel())),
            drawnBy<ZvCLAF_InfoSvgLabel> ("ZvCLAF_InfoSvgLabel", "the info label", 1, the (editor.getInfoLabel())),
            drawnBy<ZvCLAF_TooltipLabel> ("ZvCLAF_TooltipLabel", "the tooltip line", 1, is<TooltipComponent>),
            drawnBy<ZvCLAF_TabbedComp> ("ZvCLAF_TabbedComp", "the main panel's tab bar and its tab", 1, is<juce::TabBarButton>),
            drawnBy<ZvCLAF_PanelSelButton> ("ZvCLAF_PanelSelButton", "the footer's MAIN and PATTERN buttons", 2, text ({ "MAIN", "PATTERN" })),
            drawnBy<ZvCLAF_SlicerMain> ("ZvCLAF_SlicerMain", "the side panel's own title and dismiss button", 2,
                  both (childOf<juce::SidePanel>, isWidget)),

            // The top bar.
            drawnBy<ZvCLAF_PresetButton> ("ZvCLAF_PresetButton", "the top bar's nine buttons", 9,
                  both (is<juce::TextButton>, childOf<ZvPluginMenuPanel>)),

            // The output page.
            drawnBy<ZvCLAF_OutKnob> ("ZvCLAF_OutKnob", "the width, gain and level sliders", 3,
                  both (is<juce::Slider>, both (inside<Kerfmill_Footer_DefPanel>, named ({ "width", "gain", "level" })))),
            drawnBy<ZvCLAF_LimBypButton> ("ZvCLAF_LimBypButton", "the Limiter and FX BYP buttons", 2, text ({ "Limiter", "FX BYP" })),
            drawnBy<ZvCLAF_OutLockButton> ("ZvCLAF_OutLockButton", "the Lock button", 1, text ({ "Lock" })),
            drawnBy<ZvCLAF_SectionLabel> ("ZvCLAF_SectionLabel", "the OUTPUT and CHAINER titles", 2, both (is<juce::Label>, text ({ "OUTPUT", "CHAINER" }))),
            drawnBy<ZvCLAF_ParamNameLabel> ("ZvCLAF_ParamNameLabel", "the knob captions and the two right-click hints", 5,
                  both (is<juce::Label>, text ({ "Width", "Gain", "Level", "Right click = Copy&Paste pattern snapshot",
                                                 "Right click = add / delete slice marker" }))),

            // The pattern page.
            drawnBy<ZvCLAF_PatternButton> ("ZvCLAF_PatternButton", "the 24 snapshot and 4 section buttons", 28,
                  [] (juce::Component& c) { return is<PatternButton> (c) || (is<juce::TextButton> (c) && c.getName() == "section"); }),
            drawnBy<ZvCLAF_PowerButton> ("ZvCLAF_PowerButton", "the chainer's Power button", 1, text ({ "Power" })),
            drawnBy<ZvCLAF_TickButton> ("ZvCLAF_TickButton", "the chainer's host-sync switch and the tools' 20 row switches", 21,
                  both (is<juce::ToggleButton>, [] (juce::Component& c) { return inside<Kerfmill_RndSetallRotDup> (c) || textOf (c) == "SyncToHostPos"; })),
            drawnBy<ZvCLAF_StepLedLabel2> ("ZvCLAF_StepLedLabel2", "the chainer LED and the step LED strip's highlight", 2,
                  [] (juce::Component& c) { return is<juce::Label> (c) && (childOf<PatternChainerStepLed> (c)
                                                                           || (childOf<GridSeqStepLed> (c) && textOf (c).isEmpty())); }),
            drawnBy<ZvCLAF_StartSizeMenu> ("ZvCLAF_StartSizeMenu", "the strip's start, size and speed boxes and the chainer's increment, start and size boxes", 6,
                  [] (juce::Component& c)
                  {
                      // A component that is not a combo box gets an empty first item, which starts
                      // with none of the prefixes.
                      auto* box = dynamic_cast<juce::ComboBox*> (&c);
                      const auto first = box != nullptr ? box->getItemText (0) : juce::String();
                      // This line comes before the chain-step line, so a chainer box whose first
                      // item starts "Every " is counted here and not among the 64.
                      return first.startsWith ("Strt ") || first.startsWith ("Size ") || first.startsWith ("Spd ") || first.startsWith ("Every ");
                  }),
            drawnBy<ZvCLAF_ChainerStepMenu> ("ZvCLAF_ChainerStepMenu", "the 64 chain-step boxes", 64,
                  both (is<juce::ComboBox>, inside<Kerfmill_Footer_PatternPanel>)),

            // The slicer page: slice editor.
            drawnBy<ZvCLAF_RangeSlider> ("ZvCLAF_RangeSlider", "the zoom overlay's range slider", 1, both (is<juce::Slider>, childOf<ZoomOverlay>)),
            drawnBy<ZvCLAF_Scrollbar> ("ZvCLAF_Scrollbar", "the waveform's horizontal scroll bar", 1,
                  [] (juce::Component& c) { auto* s = dynamic_cast<juce::ScrollBar*> (&c);
                                            // Only the horizontal bar matches here; the vertical
                                            // one in the same editor falls to a likeTheirContainer
                                            // line further down.
                                            return s != nullptr && ! s->isVertical() && inside<ZvSliceEditor> (c); }),
            drawnBy<ZvCLAF_ScaleButton> ("ZvCLAF_ScaleButton", "the zoom-in and zoom-out buttons", 2, both (childOf<ZvSliceEditor>, text ({ "Up", "Down" }))),
            drawnBy<ZvCLAF_FlatButton> ("ZvCLAF_FlatButton", "Reset Zoom, Slice and Delete All", 3, both (is<juce::TextButton>, text ({ "Reset Zoom", "Slice", "Delete All" }))),
            drawnBy<ZvCLAF_ZoomFactorLabel> ("ZvCLAF_ZoomFactorLabel", "the zoom factor", 1,
                  [] (juce::Component& c) { return is<juce::Label> (c) && childOf<ZvSliceEditor> (c) && textOf (c).startsWith ("x "); }),
            drawnBy<ZvCLAF_InfoLabel> ("ZvCLAF_InfoLabel", "the slice editor's info label", 1,
                  [] (juce::Component& c) { return is<juce::Label> (c) && childOf<ZvSliceEditor> (c) && textOf (c).isEmpty(); }),
            likeTheirContainer ("the auto-slice size box", 1, named ({ "Slice Size" })),
            likeTheirContainer ("the slice editor's file buttons, which it never shows", 3,
                                both (childOf<ZvSliceEditor>, text ({ "Open...", "Play", "Stop" }))),
            likeTheirContainer ("the waveform's vertical scroll bar, which never shows", 1,
                                [] (juce::Component& c) { auto* s = dynamic_cast<juce::ScrollBar*> (&c);
                                                         // Mirrors the horizontal-bar test with isVertical
                                                         // true, so each of the slice editor's two bars
                                                         // matches exactly one line.
                                                         return s != nullptr && s->isVertical() && inside<ZvSliceEditor> (c); }),

            // The slicer page: grid.
            drawnBy<ZvCLAF_GridButton> ("ZvCLAF_GridButton", "the 16 on/off steps", 16, both (is<juce::Button>, childOf<ZvGridStepOnOff>)),
            drawnBy<ZvCLAF_GridRevButton> ("ZvCLAF_GridRevButton", "the 16 reverse steps", 16, both (is<juce::Button>, childOf<ZvGridStepRev>)),
            drawnBy<ZvCLAF_StepLockButton> ("ZvCLAF_StepLockButton", "the 16 lock steps", 16, both (is<juce::Button>, childOf<ZvGridStepLock>)),
            drawnBy<ZvCLAF_StepPitchKnob> ("ZvCLAF_StepPitchKnob", "the 16 pitch knobs", 16, both (is<juce::Slider>, childOf<ZvGridStepPitch>)),
            drawnBy<ZvCLAF_GridSlider> ("ZvCLAF_GridSlider", "the 64 bar sliders of four rows", 64, both (is<juce::Slider>, childOf<ZvGridStepSlider>)),
            drawnBy<ZvCLAF_SliceMenu> ("ZvCLAF_SliceMenu", "the 16 slice boxes", 16, is<ZvCustomComboBox_Slice>),
            drawnBy<ZvCLAF_DivMenu> ("ZvCLAF_DivMenu", "the 16 division boxes", 16, is<ZvCustomComboBox_Div>),
            drawnBy<ZvCLAF_WaveMenu> ("ZvCLAF_WaveMenu", "the 16 shape boxes", 16, is<ZvCustomComboBox_Wave>),
            drawnBy<ZvCLAF_StepParamSvgLabel> ("ZvCLAF_StepParamSvgLabel", "the row icons of the 11 rows", 11, both (is<juce::Label>, childOf<ZvGridCompBase>)),
            drawnBy<ZvCLAF_StepPosLabel> ("ZvCLAF_StepPosLabel", "the step numbers of the LED strip", 16, both (is<juce::Label>, childOf<GridSeqStepLed>)),
            drawnBy<ZvCLAF_StepLedLabel> ("ZvCLAF_StepLedLabel", "the grid's column frame", 1, both (is<juce::Label>, childOf<Kerfmill_GridSeqMain>)),

            // The slicer page: strip and tools.
            drawnBy<ZvCLAF_SeqDirButton> ("ZvCLAF_SeqDirButton", "the six direction buttons", 6, both (is<juce::Button>, childOf<SeqDirButton>)),
            drawnBy<ZvCLAF_MonoButton> ("ZvCLAF_MonoButton", "the Mono switch", 1, is<MonoButton>),
            drawnBy<ZvCLAF_ArrangerOpenButton> ("ZvCLAF_ArrangerOpenButton", "the strip's rnd, arranger and In Order buttons", 3,
                  both (is<juce::TextButton>, childOf<SeqCtrlPanel>)),
            drawnBy<ZvCLAF_NumbBoxSlider> ("ZvCLAF_NumbBoxSlider", "the strip's Shuffle and Acc boxes and the tools' two knobs", 4,
                  both (is<juce::Slider>, [] (juce::Component& c) { return childOf<SeqCtrlPanel> (c) || inside<Kerfmill_RndSetallRotDup> (c); })),
            drawnBy<ZvCLAF_RndRstButton> ("ZvCLAF_RndRstButton", "the tools' Rnd, Reset, Set, <, > and Trig buttons", 6,
                  both (is<juce::TextButton>, inside<Kerfmill_RndSetallRotDup>)),
            likeTheirContainer ("the set-all target and duplicate length lists", 2, named ({ "Seq Speed" })),
            likeTheirContainer ("the hidden sliders that carry the direction and the snapshot selection, which never show", 2,
                                both (is<juce::Slider>, named ({ "Seq Dir", "Snap Button" }))),

            // The browser.
            drawnBy<ZvCLAF_FileBrowserComp> ("ZvCLAF_FileBrowserComp", "the file tree", 1, is<ZvFileTree>),
            drawnBy<ZvCLAF_BrowserFlatButton> ("ZvCLAF_BrowserFlatButton", "the Preview and Load buttons", 2, both (inside<ZvFileBrowser>, text ({ "Preview", "Load" }))),
            drawnBy<ZvCLAF_ChangeRootButton> ("ZvCLAF_ChangeRootButton", "the Up and Change Root buttons", 2, both (inside<ZvFileBrowser>, text ({ "Up", "Change Root" }))),
            likeTheirContainer ("the browser's Auto preview switch", 1, both (inside<ZvFileBrowser>, text ({ "Auto" }))),

            // The step pickers, while they are open.
            drawnBy<ZvCLAF_SliceButton> ("ZvCLAF_SliceButton", "the slice picker's 36 buttons", 36, both (is<juce::Button>, inside<StepSlicePanel>)),
            drawnBy<ZvCLAF_DivButton> ("ZvCLAF_DivButton", "the division picker's 8 buttons", 8, both (is<juce::Button>, inside<StepDivPanel>)),
            drawnBy<ZvCLAF_WaveButton> ("ZvCLAF_WaveButton", "the shape picker's 52 buttons", 52, both (is<juce::Button>, inside<waveformPanel>)),
            likeTheirContainer ("the shape picker's scroll bars", 2, both (is<juce::ScrollBar>, inside<WavePanelViewPort>)),
        };
    }

    /** Walks components against the table, counting each line's widgets. */
    struct Walk
    {
        // One counter per line, starting at zero; counts[i] belongs to table[i].
        explicit Walk (std::vector<Rule> t) : table (std::move (t)), counts (table.size(), 0) {}

        // Depth-first over c and every descendant. Hidden children are reached too, which is why
        // the table has lines for widgets that never show.
        void visit (juce::Component& c)
        {
            // Only the first matching line is used. A widget that a later line would also match is
            // judged by the earlier one alone.
            const auto line = std::find_if (table.begin(), table.end(), [&] (const Rule& r) { return r.matches (c); });
            if (line != table.end())
            {
                // The widget is counted whether or not its look passes, so a wrong look and a
                // wrong count are reported separately.
                ++counts[(size_t) std::distance (table.begin(), line)];
                EXPECT_TRUE (line->hasLook (c)) << line->widgets << ": drawn by " << typeid (c.getLookAndFeel()).name()
                                                << ", not " << line->lookName << " (" << typeid (c).name() << " \"" << textOf (c) << "\")";
            }
            else if (isWidget (c))
            {
                // An uncovered widget fails the test, but the walk still goes on into its
                // children.
                ADD_FAILURE() << "a widget no line of the table covers: " << typeid (c).name() << " \"" << textOf (c)
                              << "\" named \"" << c.getName() << "\"" << describeParents (c);
            }

            // Children of matched widgets are walked as well. For example, a combo box's label
            // gets a match of its own.
            for (auto* child : c.getChildren())
                visit (*child);
        }

        // Counts add up over every visit call, so the totals include the tools call-out and all
        // three pickers. The 36 slice buttons, for instance, come only from the slice picker's
        // visit.
        void expectCounts() const
        {
            // Lines with a count of -1 accept any number, zero included.
            for (size_t i = 0; i < table.size(); ++i)
                if (table[i].count >= 0)
                    EXPECT_EQ (counts[i], table[i].count) << table[i].widgets;
        }

        std::vector<Rule> table;
        std::vector<int> counts;
    };

    /** The call-out box among the window's own children (a step picker), or nullptr. */
    juce::CallOutBox* findPicker (KerfmillAudioProcessorEditor& editor)
    {
        // Only the editor's direct children are searched, and the first call-out box found is
        // returned.
        for (auto* child : editor.getChildren())
            if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child))
                return callOut;
        return nullptr;
    }

}

TEST (EditorLookAndFeel, EveryWidgetIsDrawnByTheLookAndFeelItsDesignNames)
{
    MainPanelTestRig rig;
    auto& editor = *rig.editor;
    // The browser panel is shown so that its tree, buttons and switch are in the component tree
    // the walk covers.
    editor.getBrowserPanel().showOrHide (true);
    auto& grid = *rig.unitPanel().gridPanel;

    // A single Walk serves every visit below, so the counts are checked once against the sum over
    // all of them.
    Walk walk (makeTable (editor));

    // The tools call-out is part of the slicer page while it is open; the framework closes it
    // when the test waits for long, so the walk follows at once.
    ASSERT_NE (rig.openTools(), nullptr);
    // The walk runs while the tools call-out is open, so its row switches, knobs and buttons are
    // counted with the rest of the window.
    walk.visit (editor);
    rig.strip().getToolsCallOut()->dismiss();
    // Waits until the strip reports the call-out gone, so it is not part of the window when the
    // first picker opens.
    ASSERT_TRUE (pumpUntil ([&] { return rig.strip().getToolsCallOut() == nullptr; }));

    // Each picker opens a call-out of the window's own.
    for (auto* box : std::initializer_list<juce::ComboBox*> { grid.sliceRow.steps[0], grid.divRow.steps[0], grid.shapeRow.steps[0] })
    {
        // For these grid boxes, showPopup opens a step picker as a call-out among the editor's
        // children, which findPicker then finds.
        box->showPopup();
        auto* callOut = findPicker (editor);
        ASSERT_NE (callOut, nullptr) << typeid (*box).name();
        // Visits the call-out's children rather than the call-out itself, since a CallOutBox is
        // not one of the widget kinds.
        for (auto* child : callOut->getChildren())
            walk.visit (*child);
        callOut->dismiss();
        // Waits until the picker has left the editor; otherwise the next round's findPicker could
        // return this one again.
        ASSERT_TRUE (pumpUntil ([&] { return findPicker (editor) == nullptr; }));
    }

    // Checked last, after the window, the tools call-out and the three pickers have all been
    // walked.
    walk.expectCounts();
}

// The main menu and its sub-menu draw with the menu handler's own look-and-feel, not the
// window's default one.
TEST (EditorLookAndFeel, MainMenuDrawsWithTheMenuHandlersLookAndFeel)
{
    MainPanelTestRig rig;
    auto& editor = *rig.editor;
    auto* modal = juce::ModalComponentManager::getInstance();

    // Clicking the menu button opens the menu as a modal component, which the next line waits for.
    clickButton (editor.getMenuPanel().menuButton);
    ASSERT_TRUE (pumpUntil ([modal] { return modal->getNumModalComponents() > 0; }));
    // The first modal component is taken to be the menu window just opened.
    auto* menuWindow = modal->getModalComponent (0);
    EXPECT_EQ (&menuWindow->getLookAndFeel(), &editor.getMenuLookAndFeel());
    // Guards against the window's default look-and-feel being used by the menu handler as well.
    EXPECT_NE (&menuWindow->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Waits until no modal component remains, so no menu is left open when the rig is torn down.
    EXPECT_TRUE (pumpUntil ([modal] { return modal->getNumModalComponents() == 0; }));
}

#pragma once

#include "core/ZvMainMenuHandler.h"
#include "editor/Kerfmill_FooterPanelMain.h"
#include "editor/Kerfmill_MainPanel.h"
#include "editor/Kerfmill_Theme.h"
#include "editor/MissingSampleChooser.h"
#include "editor/PresetAndClipboardActions.h"
#include "platform/QueuedWindowEventPump.h"
#include "platform/XErrorRouter.h"
#include "editor/SideWood.h"
#include "editor/TooltipComponent.h"
#include "editor/ZvPluginMenuPanel.h"
#include "lookandfeel/ZvCLAF_BrowserButton.h"
#include "lookandfeel/ZvCLAF_InfoSvgLabel.h"
#include "lookandfeel/ZvCLAF_LogoLabel.h"
#include "lookandfeel/ZvCLAF_SampleNameLabel.h"
#include "lookandfeel/ZvCLAF_TooltipLabel.h"
#include "lookandfeel/ZvDefaultLookAndFeelHolder.h"
#include "views/ClosingPressRelease.h"
#include "views/ZvFileBrowser.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>
#include <functional>
#include <vector>

class KerfmillAudioProcessor;
class ZvSliceEditor;
class ZvMeter;

/** The plug-in's window. Message thread.

    Laid out on a base size of 1176 × 530 and scaled as a whole: it opens at the stored scale,
    takes any size from 0.4 to 8 times the base with a fixed aspect ratio through the corner
    resizer, and remembers a dragged size. While it exists the shared main look-and-feel is the
    process-wide default and the plug-in's X error handler is in place (XErrorRouter). It
    accepts dropped sample files, shows the tooltip of the control under the mouse along its
    bottom, and offers a chooser when a restored state names a sample file that is missing. Of
    what its top bar and main menu ask for, it carries out what acts on the window (sizes,
    renderer, corner resizer) and hands the rest to PresetAndClipboardActions.

    Components inside the window reach it by walking up their parents
    (`findParentComponentOfClass<KerfmillAudioProcessorEditor>()`) and do nothing when there is
    none; through it they reach the processor and the window's sample loading. */
class KerfmillAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::FileDragAndDropTarget,
                                     public juce::MultiTimer,
                                     public ZvMainMenuHandler,
                                     public ZvPluginMenuPanel::Owner
{
public:
    /** The editor's one-shot timers. */
    enum TimerId
    {
        sliceMarkerTimer = 0,   // rebuilds the slice markers after a paste or a preset load
        windowSizeTimer = 2,    // remembers a dragged window size
        browserClosedTimer = 3  // repaints once the browser panel has slid away
    };

    static constexpr int sliceMarkerDelayMs = 50;
    static constexpr int windowSizeDelayMs = 300;
    static constexpr int browserClosedDelayMs = 300;

    static constexpr int baseWidthValue = 1176;
    static constexpr int baseHeightValue = 530;
    static constexpr float minimumScale = 0.4f;
    static constexpr float maximumScale = 8.0f;
    static constexpr int numResizeItems = 16;
    static constexpr float resizeItemFirstScale = 0.5f;
    static constexpr float resizeItemStep = 0.1f;
    static constexpr const char* openGLRendererName = "OpenGL Renderer";
    static constexpr int browserPanelWidth = 300;

    /** Where each child goes, for an editor of a given size (integer arithmetic on single-precision
        products, truncated). Rectangles of children that may not exist (the top bar, main and
        footer panels) are computed all the same. */
    struct Layout
    {
        juce::RectangleList<int> sideStrips; // left strip, then right strip; empty ones left out
        juce::Rectangle<int> topBar, tooltipStrip, footer, mainPanel;
        juce::Rectangle<int> browserButton, title, maker, menuPanel;
        juce::Rectangle<int> info, tooltipLine, sampleName;

        /** The left strip, or an empty rectangle. */
        juce::Rectangle<int> getLeftStrip() const;
        /** The right strip, or an empty rectangle when there are fewer than two strips. */
        juce::Rectangle<int> getRightStrip() const;
    };

    static Layout computeLayout (int width, int height);

    KerfmillAudioProcessorEditor (KerfmillAudioProcessor& processor, ZvMeter& meterLeft, ZvMeter& meterRight);
    ~KerfmillAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerId) override;

    /** Every list of files is of interest: the drop decides what it takes. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** Loads the first dropped file when its extension is exactly one of the sample extensions
        (letter case included); other entries and files are ignored without a message. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Loads a sample the user chose (dropped, or loaded from the browser): hands it to the
        slice editor and the processor, and remembers its folder in the settings. Only a regular
        file that a format reads and that lasts less than 30 seconds gets that far: anything else
        changes nothing, so the current sample, its path and its name stay. */
    void loadAudioFile (juce::File file);

    //==============================================================================
    /** What a menu item, a top-bar button or an arrow asks for: the window's own items (the
        "Resize" sizes, "Reset Window Size", "Use OpenGL", "Use Corner Resizer") act here, every
        other id goes to the preset and clipboard actions; a preset id, loaded or not, then
        rebuilds the slice markers. Negative ids do nothing. */
    void menuItemSelected (int itemId) override;

    /** "Save" or "Save as...", see PresetAndClipboardActions. */
    void savePreset (PresetAndClipboardActions::SaveCommand command) { presetActions.savePreset (command); }

    /** The previous or next preset that loads, see PresetAndClipboardActions. */
    void presetArrow (PresetAndClipboardActions::PresetStep step) { presetActions.presetArrow (step); }

    /** The top bar's buttons: the menus open at the button, the rest act as their items. */
    void topBarCommand (ZvPluginMenuPanel::Command command, juce::Button& source) override;

    /** The main menu's preset, clipboard, folder, link and "About" items with their dialogs. */
    PresetAndClipboardActions& getPresetActions() noexcept { return presetActions; }

    static constexpr int resetWindowWidth = 705;
    static constexpr int resetWindowHeight = 442;

    /** Opens the copy menu of pattern snapshot `snapshotIndex` (0..23) at the mouse, attached to
        `button`; the item picked copies that snapshot onto another (see SnapshotCopyMenu). */
    void showSnapCopyPastePopMenu (int snapshotIndex, juce::TextButton& button);

    /** The processor being edited. */
    KerfmillAudioProcessor& getProcessor() const noexcept { return processorRef; }

    /** The voices' play positions as fractions of the sample, one entry per voice of the engine
        (at most 8): -1 for an idle voice, and for every voice while the transport is stopped.
        Reads the engine's atomics without a lock; captures the processor only. */
    const std::function<std::vector<float>()> getPlayPositions;

    //==============================================================================
    /** The sample extensions a drop accepts, compared exactly. */
    static const juce::StringArray& getSampleExtensions();

    /** Window size for a scale factor: int(1176 × scale) × int(530 × scale). */
    static juce::Point<int> getSizeForScale (float scale);

    /** Applies the settings' corner-resizer switch: on, the host may resize the window, the
        corner resizer is attached with the limits 0.4 to 8 times the base size and the fixed
        aspect ratio; off, the host may not and the corner resizer is removed (the limits and
        the ratio stay in the constrainer). The "Use Corner Resizer" item flips the switch, calls
        this and lays the window out again. */
    void applyCornerResizerSetting();

    /** The "Resize" sub-menu's item `itemIndex` (0 for 50 % .. 15 for 200 %): sizes the window
        for that scale and stores the scale (writing the settings file) when it differs from the
        stored one. Indices outside 0..15 do nothing. */
    void applyResizeItem (int itemIndex);

    /** Renders the window through OpenGL from now on (nothing when already so, or when no
        OpenGL context can be made on this display: the window then stays in software). */
    void setOpenGLRenderingEngine();

    /** Renders the window in software again ("Use OpenGL" switching off). */
    void detachOpenGLRenderingEngine();

    /** True while the window is switched to the OpenGL renderer. */
    bool isOpenGLAttached() const noexcept { return openGLContext.getTargetComponent() == this; }

    /** True once the OpenGL renderer really runs (the window is on screen and the system gave
        it a context). */
    bool isOpenGLRunning() const noexcept { return openGLContext.isAttached(); }

    /** The window peer's rendering engines (none before the window is on screen), then
        "OpenGL Renderer". */
    juce::StringArray getRenderingEngines() const;

    //==============================================================================
    // The children, for the panels that live in the window and for tests.
    const Layout& getLayout() const noexcept { return layout; }
    juce::TextButton& getBrowserButton() noexcept { return browserButton; }
    juce::SidePanel& getBrowserPanel() noexcept { return browserPanel; }
    ZvFileBrowser* getFileBrowser() noexcept { return fileBrowser; }
    Kerfmill_MainPanel* getMainPanel() noexcept { return mainPanel.get(); }
    /** The slicer page's slice editor, or nullptr while there is none. */
    ZvSliceEditor* getSliceEditor() noexcept;
    Kerfmill_FooterPanelMain* getFooterPanel() noexcept { return footerPanel.get(); }
    TooltipComponent& getTooltipLine() noexcept { return tooltipLine; }
    ZvPluginMenuPanel& getMenuPanel() noexcept { return menuPanel; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getMakerLabel() noexcept { return makerLabel; }
    juce::Label& getSampleNameLabel() noexcept { return sampleNameLabel; }
    juce::Label& getInfoLabel() noexcept { return infoLabel; }
    SideWood& getLeftWood() noexcept { return leftWood; }
    SideWood& getRightWood() noexcept { return rightWood; }
    const MissingSampleChooser& getMissingSampleChooser() const noexcept { return missingSampleChooser; }

private:
    void buildWindowFrame();
    void buildBrowserPanel();
    void browserPanelShownOrHidden (bool isShowing);

    /** Carries out the window's own menu items; false for every other id. */
    bool applyWindowItem (int itemId);
    void switchOpenGL();
    void switchCornerResizer();

    //==============================================================================
    // Declaration order is construction order; destruction runs in reverse, so the look-and-feels
    // outlive every component that draws with them.
    /** Goes last, once every control has ended the gesture it held: the host hears those ends
        within the close, on the thread that closes the window. */
    struct WindowEditsHandOver
    {
        KerfmillAudioProcessor& processor;
        ~WindowEditsHandOver();
    };

    WindowEditsHandOver windowEditsHandOver;
    // Then the X error handler: in place before the window or any of its dialogs is made, and
    // until they have gone.
    XErrorRouter::WindowScope xErrorScope;
    // Once every control has gone, a press held while the window closes ends for the framework.
    ClosingPressRelease closingPressRelease { *this };
    juce::SharedResourcePointer<ZvCLAF_TooltipLabel> tooltipLookAndFeel;
    ZvDefaultLookAndFeelHolder mainLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_BrowserButton> browserButtonLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_SampleNameLabel> sampleNameLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_InfoSvgLabel> infoLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_LogoLabel> logoLookAndFeel;

    ZvPluginMenuPanel menuPanel;

    Layout layout;
    juce::SharedResourcePointer<Kerfmill_Theme> theme;
    const int baseWidth = baseWidthValue;
    const int baseHeight = baseHeightValue;
    const float aspectRatio = 2.218868f;
    juce::OpenGLContext openGLContext;
    // The OpenGL renderer's thread shares the window system connection: it can leave a click's
    // events queued where the run loop does not see them.
    QueuedWindowEventPump windowEventPump;

    std::unique_ptr<Kerfmill_MainPanel> mainPanel;
    std::unique_ptr<Kerfmill_FooterPanelMain> footerPanel;

    juce::Label sampleNameLabel, infoLabel;
    SideWood leftWood, rightWood;
    juce::Label titleLabel, makerLabel;
    juce::TextButton browserButton;
    // Owned by browserPanel, which deletes it with the editor.
    ZvFileBrowser* fileBrowser = nullptr;
    juce::SidePanel browserPanel;
    TooltipComponent tooltipLine;
    MissingSampleChooser missingSampleChooser;
    KerfmillAudioProcessor& processorRef;
    // Holds the "Save as..." dialog, which closes with it.
    PresetAndClipboardActions presetActions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KerfmillAudioProcessorEditor)
};

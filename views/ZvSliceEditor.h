#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "lookandfeel/ZvCLAF_FlatButton.h"
#include "lookandfeel/ZvCLAF_InfoLabel.h"
#include "lookandfeel/ZvCLAF_ParamNameLabel.h"
#include "lookandfeel/ZvCLAF_ScaleButton.h"
#include "lookandfeel/ZvCLAF_Scrollbar.h"
#include "lookandfeel/ZvCLAF_ZoomFactorLabel.h"
#include "views/AutoSliceCtrlPanel.h"
#include "views/ZoomContainer.h"
#include "views/ZvChooser.h"
#include "views/ZvEditableLabel.h"
#include <juce_audio_devices/juce_audio_devices.h>

/** The sample area of the slicer page: the loaded sample's waveform in a viewport that zooms
    horizontally from x 1 to x 50 and scrolls, the voices' play lines, the slice markers over it,
    and under it the auto-slice panel, the zoom buttons, the zoom-factor label (which can be typed
    into) and a hint. It reads sample files only for the picture, with its own format manager and
    a thumbnail cache of five on the framework's cache thread. Message thread.

    Built by the unit panel with 0, the processor's SliceData, its currentSamplePath value and
    the editor's getPlayPositions. */
class ZvSliceEditor : public Kerfmill_GuiBase,
                      public juce::ChangeListener,
                      public juce::ScrollBar::Listener
{
public:
    using PlayPositions = PlaybackPosOverlay::PlayPositions;

    static constexpr double minZoomFactor = 1.0;
    static constexpr double maxZoomFactor = 50.0;
    static constexpr double zoomStep = 0.1;
    static constexpr int thumbnailCacheSize = 5;

    /** The integer is not used. `sliceData` must outlive the slice editor; `samplePath` is made to
        refer to the same value source, and a non-empty path is loaded at once. */
    ZvSliceEditor (int index, SliceData& sliceData, juce::Value samplePath, PlayPositions playPositions);
    ~ZvSliceEditor() override;

    /** Shows a file's waveform. A file that is not a regular file, that no format reads, or that
        the engine would refuse (30 seconds or longer, no channels, no rate) leaves the view as it
        was, without a message. */
    void loadAudioFile (juce::File file);

    /** The sample path changed: an existing file at that absolute path is loaded. */
    void valueChanged (juce::Value&) override;

    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void resize_guiBounds() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** The zoom actions of the buttons and the label. */
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void applyTypedZoom();

    double getZoomFactor() const noexcept { return zoomFactor; }
    float getScrollFraction() const noexcept { return scrollFraction; }

    ZoomContainer& getZoomContainer() noexcept { return zoomContainer; }
    SlicePointsOverlay& getSlicePointsOverlay() noexcept { return zoomContainer.getSlicePointsOverlay(); }
    AudioThumbnailComponent& getWaveformView() noexcept { return zoomContainer.getWaveformView(); }
    PlaybackPosOverlay& getPlaybackPosOverlay() noexcept { return zoomContainer.getPlaybackPosOverlay(); }
    AutoSliceCtrlPanel& getAutoSliceCtrlPanel() noexcept { return autoSliceCtrlPanel; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::TextButton& getZoomInButton() noexcept { return zoomInButton; }
    juce::TextButton& getZoomOutButton() noexcept { return zoomOutButton; }
    juce::TextButton& getResetZoomButton() noexcept { return resetZoomButton; }
    juce::Label& getZoomFactorLabel() noexcept { return zoomFactorLabel; }
    juce::Label& getHintLabel() noexcept { return hintLabel; }
    juce::AudioThumbnailCache& getThumbnailCache() noexcept { return thumbnailCache; }

    /** A label text for a zoom factor: "x " and the factor with at most six significant digits. */
    static juce::String formatZoomFactor (double factor);

private:
    void zoomChanged();
    void openFileChooser();

    //==============================================================================
    ZvCLAF_InfoLabel infoLabelLookAndFeel;
    ZvCLAF_ScaleButton scaleButtonLookAndFeel;
    ZvCLAF_FlatButton flatButtonLookAndFeel;
    ZvCLAF_Scrollbar scrollbarLookAndFeel;
    ZvCLAF_ZoomFactorLabel zoomFactorLabelLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_ParamNameLabel> paramNameLabelLookAndFeel;

    double zoomFactor = minZoomFactor;
    float scrollBarThickness = 1.0f;
    float scrollFraction = 0.5f;
    bool layingOutViewport = false;

    juce::Rectangle<int> viewportArea, zoomContainerArea, autoSliceArea, zoomInArea, zoomFactorArea, zoomOutArea,
        resetZoomArea, hintArea;

    juce::Value samplePathValue;
    juce::TextButton zoomInButton { "Up" }, zoomOutButton { "Down" }, resetZoomButton { "Reset Zoom" };
    ZvEditableLabel zoomFactorLabel;
    juce::Label hintLabel;
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { thumbnailCacheSize };
    juce::Viewport viewport;
    ZoomContainer zoomContainer;
    AutoSliceCtrlPanel autoSliceCtrlPanel;

    // Never given bounds: kept for what they do to the editor's state, not for the user.
    juce::Label infoLabel;
    juce::TextButton openButton { "Open..." }, playButton { "Play" }, stopButton { "Stop" };
    ZvChooser fileChooser;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::AudioTransportSource transportSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvSliceEditor)
};

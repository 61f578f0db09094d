#pragma once

#include "lookandfeel/ZvCLAF_BrowserFlatButton.h"
#include "lookandfeel/ZvCLAF_ChangeRootButton.h"
#include "lookandfeel/ZvCLAF_FileBrowserComp.h"
#include "lookandfeel/ZvFileBrowserTheme3.h"
#include "platform/ZvTimeSliceThread.h"
#include "views/ZvChooser.h"
#include "views/ZvFileTree.h"

/** The sample-file browser of the editor's side panel: the folders and audio files under a root
    folder as a tree, the selected file's name, "Preview" and "Load" with the "Auto" preview switch
    between them, and "Change Root" and "Up" above the tree. Message thread; folders are read on
    the browser's own "audio file preview" thread.

    Hosting: build it with the processor's remembered sample folder value, give it bounds, and add
    it inside a KerfmillAudioProcessorEditor (at any depth). It finds the editor by walking up its
    parents; without one, Preview, Load and double clicks do nothing. Preview goes to the
    processor's preview playback, Load and double clicks to the editor's loadAudioFile. */
class ZvFileBrowser : public juce::Component,
                      public juce::FileBrowserListener
{
public:
    /** The text is not used. `lastSampleFolder` is the processor's remembered sample folder: the
        browser starts there (its home folder when the value is empty, no folder at all when it
        names none) and writes it from "Up". */
    ZvFileBrowser (const juce::String& unusedName, juce::Value lastSampleFolder);
    ~ZvFileBrowser() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    /** Loads `file` through the editor when it is a sample file; a folder only opens. */
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File&) override {}

    /** What "Change Root" does when its chooser closes with `result`: a folder chosen becomes the
        root (the remembered sample folder stays as it is); a cancelled chooser (an empty path)
        changes nothing. */
    void rootChosen (const juce::File& result);

    /** True for a regular file whose extension (in any letter case) is one of the sample types. */
    static bool isSampleFile (const juce::File& file);

    const juce::File& getRoot() const noexcept { return tree.getRoot(); }
    const juce::String& getShownName() const noexcept { return shownName; }
    ZvFileTree& getTree() noexcept { return tree; }
    juce::Rectangle<int> getListPanelBounds() const noexcept { return listPanelBounds; }
    juce::Rectangle<int> getNameStripBounds() const noexcept { return nameStripBounds; }

    static constexpr const char* filePatterns = "*.wav; *.aiff; *.aif; *.mp3; *.flac; *.ogg";
    /** The name of the thread that reads the browser's folders, as thread lists and debuggers
        show it. */
    static constexpr const char* folderThreadName = "audio file preview";
    static constexpr const char* fileExtensions = "wav;aiff;aif;mp3;flac;ogg";

private:
    void setRoot (const juce::File& folder);
    void requestPreview (const juce::File& file);
    void previewClicked();
    void loadClicked();
    void changeRootClicked();
    void upClicked();

    juce::SharedResourcePointer<ZvCLAF_ChangeRootButton> rootButtonLook;
    ZvCLAF_FileBrowserComp listLook;
    ZvCLAF_BrowserFlatButton flatButtonLook;

    juce::String shownName;
    juce::Rectangle<int> listPanelBounds, nameStripBounds;

    juce::TextButton previewButton { "Preview" }, loadButton { "Load" }, changeRootButton { "Change Root" };
    juce::ToggleButton autoButton { "Auto" };
    juce::TextButton upButton { "Up" };

    ZvTimeSliceThread scanThread { folderThreadName };
    std::unique_ptr<juce::WildcardFileFilter> filter;
    ZvFileTree tree;

    juce::SharedResourcePointer<ZvFileBrowserTheme3> palette;
    ZvChooser chooser;
    juce::Value rootValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFileBrowser)
};

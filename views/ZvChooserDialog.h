#pragma once

#include "platform/XErrorRouter.h"
#include "platform/ZvTimeSliceThread.h"
#include "views/DialogFocus.h"
#include "views/ZvChooser.h"
#include "views/ZvFileTree.h"

/** The chooser's own dialog, for systems without a dialog program: a top-level window, modal
    and asynchronous, with the folder shown and an "Up" button, the folders and files of that
    folder as a tree, a name field and the confirm and "Cancel" buttons. Message thread.

    Folders are read with the browser's folder reader (ZvFolderContents, on a thread of the
    dialog's own), so names that are not valid UTF-8 are left out, as in the browser. The name
    field has the keyboard focus whenever the dialog becomes the active window and nothing in
    it has the focus; Return there confirms, Escape cancels. The dialog has the focus when it
    appears and hands it back to the request's window beneath when it goes (DialogFocus); the X
    error handler is in place from before its window is made (a base class, constructed first).

    What confirming does, with the name field's text taken relative to the folder shown (or as
    an absolute path):
    - a name of an existing folder, in a file mode, shows that folder;
    - open file: an existing file is the answer;
    - open folder: an existing folder is the answer; an empty name answers the selected folder,
      or the folder shown when none is selected;
    - save file: any name is the answer; when the request says so, the dialog first asks whether
      to replace the file written for it (the request's fileWrittenFor) if that exists.
    Anything else leaves the dialog open. */
class ZvChooserDialog : private XErrorRouter::WindowScope,
                        public juce::DialogWindow,
                        public ZvChooser::Session,
                        private juce::FileBrowserListener
{
public:
    /** Opens the dialog at once; `onFinished` is called once with the answer (an empty File
        when cancelled), from inside the dialog's event handling, after the dialog has hidden. */
    ZvChooserDialog (const ZvChooser::Request& request, ZvChooser::SessionCallback onFinished);
    ~ZvChooserDialog() override;

    /** Lists `folder` (it must exist) and shows its path. */
    void showFolder (const juce::File& folder);
    const juce::File& getFolder() const noexcept { return folder; }

    /** The confirm button, and Return in the name field. */
    void confirm();

    /** "Cancel", Escape and the window's close button. */
    void cancel();

    juce::TextEditor& getNameField() noexcept { return nameField; }
    ZvFileTree& getList() noexcept { return list; }
    juce::TextButton& getConfirmButton() noexcept { return confirmButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getUpButton() noexcept { return upButton; }
    const juce::Label& getFolderLabel() const noexcept { return folderLabel; }

    /** The question asked before a file is replaced, while it is open. */
    juce::AlertWindow* getOverwriteQuestion() noexcept { return overwriteQuestion.get(); }

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    void activeWindowStatusChanged() override;
    void focusGained (FocusChangeType) override;

    static constexpr int defaultWidth = 600;
    static constexpr int defaultHeight = 460;
    static constexpr int minimumWidth = 360;
    static constexpr int minimumHeight = 260;

private:
    class Content;

    juce::File resolveName() const;
    void clearName();
    void askBeforeReplacing (const juce::File& chosen, const juce::File& written);
    void finish (const juce::File& result);

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File&) override {}

    const ZvChooser::Mode mode;
    const bool warnAboutOverwriting;
    const std::function<juce::File (const juce::File&)> fileWrittenFor;
    ZvChooser::SessionCallback onFinished;
    juce::File folder;

    // The thread and the filter outlive the list, whose folder listings use them.
    ZvTimeSliceThread scanThread { "chooser folder reading" };
    juce::WildcardFileFilter filter;
    juce::TextButton upButton { "Up" };
    juce::Label folderLabel;
    ZvFileTree list;
    juce::Label nameLabel;
    juce::TextEditor nameField;
    juce::TextButton confirmButton, cancelButton { "Cancel" };
    std::unique_ptr<Content> content;
    std::unique_ptr<juce::AlertWindow> overwriteQuestion;
    // Last, so that it goes first: the focus goes back while the dialog's window still exists.
    DialogFocus focus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvChooserDialog)
};

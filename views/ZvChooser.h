#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

/** Asks the user for a file or a folder: every file and folder chooser of the plug-in goes
    through this. Message thread.

    Where the system has a dialog program (zenity, or kdialog in a KDE session or where zenity is
    missing), that program runs as a child process (ZvNativeChooser) and the chooser takes its
    answer; otherwise, and whenever the program cannot start, fails, dies or answers with nothing
    usable, the chooser shows its own top-level dialog (ZvChooserDialog), which lists folders
    with the browser's folder reader. The framework's FileChooser is not used: its
    own dialog lists folders with the framework's directory iterator, which writes past the end
    of a heap buffer on a file name that is not valid UTF-8, and it decides once per process
    whether a dialog program exists.

    Both kinds are top-level windows, never children of the editor, and asynchronous. A chooser
    answers at most once, always after the event that ended it has returned (so the answer may
    delete the chooser), and never after it was closed, replaced or destroyed. */
class ZvChooser
{
public:
    enum class Mode
    {
        openFile,   // an existing file
        openFolder, // an existing folder
        saveFile    // a file name to write, existing or not
    };

    struct Request
    {
        juce::String title;
        Mode mode = Mode::openFile;
        /** The folder the chooser shows first; a folder that does not exist gives way to its
            nearest existing parent, and its name is never taken as a file name. */
        juce::File startFolder;
        /** Patterns of the files to list, such as "*.wav;*.aiff"; empty for every file. */
        juce::String filePatterns;
        /** Save mode: ask before the file written for the chosen name is replaced. */
        bool warnAboutOverwriting = false;
        /** Save mode: the file its owner writes for a chosen name, when that differs from the
            name (an extension added, say); the question before replacing is about that file.
            Unset: the chosen file itself. */
        std::function<juce::File (const juce::File& chosen)> fileWrittenFor;
        /** Our own dialog and its questions open centred on this component (the screen's
            centre without one). */
        juce::Component* centreAround = nullptr;
        /** Our own dialog hands the keyboard focus back to this component's window when it
            closes; centreAround when unset. */
        juce::Component* focusReturnsTo = nullptr;

        /** The component whose window our own dialog belongs to (may be nullptr). */
        juce::Component* getWindowBeneath() const noexcept { return focusReturnsTo != nullptr ? focusReturnsTo : centreAround; }

        /** The file written for `chosen` (fileWrittenFor's answer, or `chosen`). */
        juce::File getFileWrittenFor (const juce::File& chosen) const;
    };

    /** The chosen file or folder, or an empty File when the user cancelled. */
    using Callback = std::function<void (const juce::File&)>;

    /** How a chooser of either kind ended. */
    struct SessionResult
    {
        enum class Kind
        {
            answered,  // `file` holds the answer
            cancelled, // by the user
            failed     // a dialog program that failed: our own dialog takes over
        };

        Kind kind = Kind::cancelled;
        juce::File file;
    };

    using SessionCallback = std::function<void (const SessionResult&)>;

    /** One open chooser of either kind; destroying it closes it without an answer. */
    class Session
    {
    public:
        virtual ~Session() = default;
    };

    ZvChooser();
    ~ZvChooser();

    /** Opens a chooser for `request`; a chooser of this object that is still open is closed
        first (it does not answer). */
    void launch (const Request& request, Callback callback);

    /** Closes the open chooser, if any, without an answer. */
    void close();

    /** True from launch until the answer has been given or the chooser was closed. */
    bool isOpen() const noexcept { return session != nullptr || overwriteQuestion != nullptr; }

    /** The question asked before the file written for a dialog program's answer is replaced,
        while it is open (our own dialog asks its own). */
    juce::AlertWindow* getOverwriteQuestion() noexcept { return overwriteQuestion.get(); }

    /** The question asked before `file` is replaced, in the same words for both kinds of
        chooser: "Replace" answers 1, "Cancel" (and Escape) 0. The caller shows it modally and
        asynchronously; it is placed over `associatedComponent` when given. */
    static std::unique_ptr<juce::AlertWindow> createOverwriteQuestion (const juce::File& file,
                                                                       juce::Component* associatedComponent);

    //==============================================================================
    static constexpr const char* zenityProgram = "zenity";
    static constexpr const char* kdialogProgram = "kdialog";

    /** The dialog program to use, found on the PATH as an executable file: kdialog in a KDE
        session (KDE_FULL_SESSION=true) or where there is no zenity, zenity otherwise; an empty
        File when neither is there. Looked up at each launch, so a program installed or removed
        while the host runs counts from the next chooser on. */
    static juce::File findDialogProgram();

    /** `folder` when it exists, else its nearest existing parent, else the home folder. */
    static juce::File findExistingFolder (const juce::File& folder);

private:
    SessionCallback makeSessionCallback();
    void sessionFinished (int sessionNumber, const SessionResult& result);
    void askBeforeReplacing (const juce::File& chosen, const juce::File& written);
    void answer (const juce::File& result);

    std::unique_ptr<Session> session;
    std::unique_ptr<juce::AlertWindow> overwriteQuestion;
    Request request; // kept for our own dialog, should the program fail
    juce::Component::SafePointer<juce::Component> centreAround, focusReturnsTo;
    Callback callback;
    int sessionCount = 0; // tells an answer of a closed chooser from one of the open chooser

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZvChooser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvChooser)
};

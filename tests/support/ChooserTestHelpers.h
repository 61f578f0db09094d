#pragma once

#include "views/ZvChooserDialog.h"
#include <string>

/** Helpers for tests of the file and folder choosers, with and without a dialog program on the
    system. */
namespace kerfmill::test
{
    /** Sets an environment variable (nullptr removes it) and puts the old value back when it
        goes. */
    class ScopedEnvironmentVariable
    {
    public:
        ScopedEnvironmentVariable (const char* name, const char* value);
        ~ScopedEnvironmentVariable();

    private:
        const std::string name;
        bool hadValue = false;
        std::string oldValue;

        JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
    };

    /** While it lives, PATH names one fresh folder, so no dialog program of the system is
        found; a fake one can be put there. */
    class ScopedDialogPath
    {
    public:
        ScopedDialogPath();

        /** Puts a dialog program named `name` ("zenity" or "kdialog") into the folder: a shell
            script that writes each argument it gets on a line of its own, prints `answer`
            (raw bytes) and exits with `exitCode`. */
        void addFakeProgram (const juce::String& name, const std::string& answer, int exitCode = 0);

        /** Puts a program named `name` into the folder that runs `body` as a shell script. */
        void addScript (const juce::String& name, const juce::String& body);

        /** The arguments of the latest run of a fake program (none: empty). */
        juce::StringArray getArguments() const;

        /** Forgets the arguments of earlier runs. */
        void clearArguments() const;

        const juce::File& getFolder() const noexcept { return folder; }

    private:
        juce::File folder;
        ScopedEnvironmentVariable path;
    };

    /** Creates an empty file whose name is given as raw bytes, as another program could. */
    void createRawFile (const juce::File& folder, const std::string& rawName);

    /** The chooser's own dialog once it is on the desktop, or nullptr after `timeoutMs`. */
    ZvChooserDialog* waitForChooserDialog (int timeoutMs = 5000);

    /** The names the dialog lists once its folder is read ("name/" for a folder). */
    juce::StringArray waitForListedNames (ZvChooserDialog& dialog);

    /** Types `text` into the dialog's name field as key presses, then presses Return. */
    void typeIntoNameField (ZvChooserDialog& dialog, const juce::String& text);

    /** Answers the dialog as a user would: shows the folder of `file`, types its name and
        presses Return; an empty File presses "Cancel". */
    void answerChooserDialog (ZvChooserDialog& dialog, const juce::File& file);
}

#include "views/ZvNativeChooser.h"
#include "core/Utf8Text.h"

namespace
{
    constexpr int readChunkBytes = 4096;
    // Far more than any path; a program that prints more is not answering with a path.
    constexpr size_t maximumAnswerBytes = 65536;

    using Mode = ZvChooser::Mode;

    juce::StringArray splitPatterns (const juce::String& patterns)
    {
        auto tokens = juce::StringArray::fromTokens (patterns, ";,", "\"");
        tokens.trim();
        tokens.removeEmptyStrings();
        return tokens;
    }
}

ZvNativeChooser::ZvNativeChooser (const juce::File& program, const ZvChooser::Request& request,
                                  std::function<void (const juce::File&)> finished)
    : onFinished (std::move (finished))
{
    // Only the answer on standard output is read; the program's messages go to the host's
    // standard error as they would from the host's own dialogs.
    if (process.start (makeArguments (program, request), juce::ChildProcess::wantStdOut))
        startTimer (pollIntervalMs);
    else
        finish ({});
}

ZvNativeChooser::~ZvNativeChooser()
{
    stopTimer();

    if (process.isRunning())
    {
        process.kill();
        // Collects the ended process, so it stays no zombie of the host.
        process.waitForProcessToFinish (reapTimeoutMs);
    }
}

juce::StringArray ZvNativeChooser::makeArguments (const juce::File& program, const ZvChooser::Request& request)
{
    const auto start = ZvChooser::findExistingFolder (request.startFolder);
    const auto patterns = splitPatterns (request.filePatterns);
    juce::StringArray args { program.getFullPathName() };

    if (program.getFileName() == ZvChooser::kdialogProgram)
    {
        if (request.title.isNotEmpty())
            args.addArray ({ "--title", request.title });

        switch (request.mode)
        {
            case Mode::openFile: args.add ("--getopenfilename"); break;
            case Mode::openFolder: args.add ("--getexistingdirectory"); break;
            case Mode::saveFile: args.add ("--getsavefilename"); break;
        }

        args.add (juce::File::addTrailingSeparator (start.getFullPathName()));

        if (request.mode != Mode::openFolder && ! patterns.isEmpty())
            args.add (patterns.joinIntoString (" "));

        return args;
    }

    args.add ("--file-selection");

    if (request.title.isNotEmpty())
        args.add ("--title=" + request.title);

    if (request.mode == Mode::openFolder)
        args.add ("--directory");

    if (request.mode == Mode::saveFile)
    {
        args.add ("--save");
        if (request.warnAboutOverwriting)
            args.add ("--confirm-overwrite");
    }

    if (request.mode != Mode::openFolder && ! patterns.isEmpty())
        args.add ("--file-filter=" + patterns.joinIntoString (" "));

    // The trailing separator makes the program open inside the folder instead of proposing
    // the folder's name as the file name.
    args.add ("--filename=" + juce::File::addTrailingSeparator (start.getFullPathName()));
    return args;
}

juce::File ZvNativeChooser::parseAnswer (const juce::MemoryBlock& answer)
{
    auto text = std::string (static_cast<const char*> (answer.getData()), answer.getSize());

    while (! text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();

    if (text.empty() || text.find ('\0') != std::string::npos || ! Utf8Text::isValid (text.c_str()))
        return {};

    const auto path = juce::String::fromUTF8 (text.c_str(), (int) text.size());
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void ZvNativeChooser::timerCallback()
{
    if (process.isRunning())
        return;

    stopTimer();

    // Read once the program has ended: an answer is a path, far less than the pipe holds.
    char buffer[readChunkBytes];
    for (int n; (n = process.readProcessOutput (buffer, (int) sizeof (buffer))) > 0;)
        if (output.getSize() < maximumAnswerBytes)
            output.append (buffer, (size_t) n);

    // A cancelled dialog ends with a non-zero exit code and prints nothing.
    finish (process.getExitCode() == 0 && output.getSize() < maximumAnswerBytes ? parseAnswer (output) : juce::File());
}

void ZvNativeChooser::finish (const juce::File& result)
{
    if (auto done = std::move (onFinished))
        done (result);
}

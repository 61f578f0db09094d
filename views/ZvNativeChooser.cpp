#include "views/ZvNativeChooser.h"
#include "core/Utf8Text.h"

namespace
{
    using Mode = ZvChooser::Mode;
    using Kind = ZvChooser::SessionResult::Kind;

    juce::StringArray splitPatterns (const juce::String& patterns)
    {
        auto tokens = juce::StringArray::fromTokens (patterns, ";,", "\"");
        tokens.trim();
        tokens.removeEmptyStrings();
        return tokens;
    }

    bool fitsMode (const juce::File& file, Mode mode)
    {
        switch (mode)
        {
            case Mode::openFolder: return file.isDirectory();
            case Mode::openFile: return file.existsAsFile();
            case Mode::saveFile: return ! file.isDirectory() && file.getParentDirectory().isDirectory();
        }
        return false;
    }
}

ZvNativeChooser::ZvNativeChooser (const juce::File& program, const ZvChooser::Request& request,
                                  ZvChooser::SessionCallback finished)
    : mode (request.mode),
      onFinished (std::move (finished))
{
    ChildProcessRunner::Options options;
    options.captureOutput = true;

    if (! runner.start (makeArguments (program, request), options,
                        [this] (const ChildProcessRunner::Ending& ending) { programEnded (ending); }))
        finish (Kind::failed);
}

// The runner ends the program and its process group as it goes.
ZvNativeChooser::~ZvNativeChooser() = default;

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

    // No --confirm-overwrite: the program would ask about the name it was given, which may
    // differ from the file written for it. The chooser asks about that file itself.
    if (request.mode == Mode::saveFile)
        args.add ("--save");

    if (request.mode != Mode::openFolder && ! patterns.isEmpty())
        args.add ("--file-filter=" + patterns.joinIntoString (" "));

    // The trailing separator makes the program open inside the folder instead of proposing
    // the folder's name as the file name.
    args.add ("--filename=" + juce::File::addTrailingSeparator (start.getFullPathName()));
    return args;
}

juce::File ZvNativeChooser::parseAnswer (const juce::MemoryBlock& answer, Mode requestMode)
{
    auto text = std::string (static_cast<const char*> (answer.getData()), answer.getSize());

    while (! text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();

    // One line: a name holding a line break cannot be told from two answers.
    const auto lineBreakOrZero = text.find_first_of (std::string ("\n\r\0", 3)) != std::string::npos;
    if (text.empty() || lineBreakOrZero || ! Utf8Text::isValid (text.c_str()))
        return {};

    const auto path = juce::String::fromUTF8 (text.c_str(), (int) text.size());
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return fitsMode (file, requestMode) ? file : juce::File();
}

ZvNativeChooser::Verdict ZvNativeChooser::judge (const ChildProcessRunner::Ending& ending)
{
    if (ending.outputTooLong)
        return Verdict::failed;

    if (ending.kind != ChildProcessRunner::Ending::Kind::unknown)
        return ending.exitedWith (0) ? Verdict::answered
             : ending.exitedWith (cancelledStatus) ? Verdict::cancelled
             : Verdict::failed;

    // The status is lost: the output alone tells. The programs print their answer as one line
    // and nothing when the user cancels.
    const auto& output = ending.output;
    if (output.isEmpty())
        return Verdict::cancelled;

    const auto endsLine = output[output.getSize() - 1] == '\n';
    return ending.outputClosed && endsLine ? Verdict::answered : Verdict::failed;
}

void ZvNativeChooser::programEnded (const ChildProcessRunner::Ending& ending)
{
    const auto verdict = judge (ending);
    if (verdict == Verdict::cancelled)
    {
        finish (Kind::cancelled);
        return;
    }

    const auto file = verdict == Verdict::answered ? parseAnswer (ending.output, mode) : juce::File();
    finish (file != juce::File() ? Kind::answered : Kind::failed, file);
}

void ZvNativeChooser::finish (Kind kind, const juce::File& file)
{
    if (auto done = std::move (onFinished))
        done ({ kind, file });
}

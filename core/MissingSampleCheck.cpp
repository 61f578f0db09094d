#include "core/MissingSampleCheck.h"
#include "core/ZvParamBase.h"

MissingSampleCheck::MissingSampleCheck (Kerfmill_MainEngine& e, juce::Value& path, juce::Value& name, juce::Value& missing)
    : engine (e), samplePath (path), displayName (name), missingPath (missing)
{
}

MissingSampleCheck::Outcome MissingSampleCheck::run()
{
    const auto path = samplePath.toString();
    if (path.isEmpty())
        return Outcome::decided;

    // The loader's verdict, not the file's existence, decides: a folder or a device exists, and
    // a header can look right while the decode fails.
    if (expectedTicket != 0)
    {
        switch (engine.getSampleVerdict (expectedTicket))
        {
            case Kerfmill_MainEngine::SampleVerdict::pending:
                return Outcome::lookAgain;

            case Kerfmill_MainEngine::SampleVerdict::superseded:
                return Outcome::decided;

            case Kerfmill_MainEngine::SampleVerdict::loaded:
                displayName = fileFromPath (path).getFileName();
                missingPath = juce::String();
                return Outcome::decided;

            case Kerfmill_MainEngine::SampleVerdict::refused:
                break;
        }
    }

    // The sample that played before plays on: the saved state and the window name it again.
    // With nothing playing, the window shows no sample, and the path stays, so the next save
    // still names the sample to find.
    const auto playing = engine.findPlayingSampleFile();
    if (! playing.has_value())
        return Outcome::lookAgain; // an installation is under way

    if (*playing != juce::File())
        samplePath = playing->getFullPathName();

    displayName = *playing != juce::File() ? playing->getFileName() : juce::String (ZvParamBase::noSampleName);
    missingPath = path;
    return Outcome::decided;
}

juce::String MissingSampleCheck::getTitle (const juce::String& path)
{
    const auto file = fileFromPath (path);
    const auto name = file != juce::File() ? file.getFileName()
                                           : path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return "\"" + name + "\" is missing. Please select it manually.";
}

juce::File MissingSampleCheck::fileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

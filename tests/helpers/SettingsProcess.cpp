// A process of its own for the tests of what other processes do to the settings file meanwhile:
//   save <file> <key> <value> <ready file> <go file>
//       reads the settings file, sets one value, creates the ready file, waits for the go file,
//       then saves, trying again while another process saves into the folder (as the plug-in's
//       retry does, only sooner); prints "<result> <start> <end>", the save's result and when its
//       first try began and its last one ended (nanoseconds of the system's monotonic clock,
//       which every process shares).
//   hold-lock <folder> <ready file>
//       takes the settings lock of a folder, creates the ready file and keeps the lock until the
//       process is ended.
#include "core/SettingsFile.h"
#include "platform/SharedFolderLock.h"
#include <chrono>
#include <iostream>
#include <thread>

namespace
{
    // Far beyond what the tests wait: a process whose test has gone ends by itself.
    constexpr auto maxLife = std::chrono::minutes (2);
    // The two saving processes start within this of each other once the go file is there.
    constexpr auto pollInterval = std::chrono::microseconds (100);
    // Between two tries of a save that another process's save kept from writing.
    constexpr auto saveRetryInterval = std::chrono::milliseconds (1);

    long long now()
    {
        return (long long) std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    bool waitFor (const juce::File& file)
    {
        const auto deadline = std::chrono::steady_clock::now() + maxLife;
        while (! file.exists())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for (pollInterval);
        }
        return true;
    }

    const char* describe (SettingsFile::SaveResult result)
    {
        switch (result)
        {
            case SettingsFile::SaveResult::saved:      return "saved";
            case SettingsFile::SaveResult::notWritten: return "notWritten";
            case SettingsFile::SaveResult::refused:    return "refused";
        }
        return "?";
    }

    int save (const juce::File& file, const juce::String& key, const juce::String& value, const juce::File& ready, const juce::File& go)
    {
        SettingsFile settings (file);
        settings.setValue (key, value);

        if (! ready.create() || ! waitFor (go))
            return 1;

        const auto start = now();
        const auto deadline = std::chrono::steady_clock::now() + maxLife;
        auto result = settings.saveIfNeeded();
        while (result == SettingsFile::SaveResult::notWritten && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for (saveRetryInterval);
            result = settings.saveIfNeeded();
        }
        const auto end = now();
        std::cout << describe (result) << " " << start << " " << end << std::endl;
        return 0;
    }

    int holdLock (const juce::File& folder, const juce::File& ready)
    {
        const SharedFolderLock lock (folder);
        if (lock.getState() != SharedFolderLock::State::held || ! ready.create())
            return 1;

        std::this_thread::sleep_for (maxLife);
        return 0;
    }
}

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);

    if (args.size() == 6 && args[0] == "save")
        return save (juce::File (args[1]), args[2], args[3], juce::File (args[4]), juce::File (args[5]));

    if (args.size() == 3 && args[0] == "hold-lock")
        return holdLock (juce::File (args[1]), juce::File (args[2]));

    std::cerr << "usage: save <file> <key> <value> <ready file> <go file> | hold-lock <folder> <ready file>\n";
    return 2;
}

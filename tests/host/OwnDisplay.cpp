#include "OwnDisplay.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace kerfmill::test
{
    namespace
    {
        constexpr const char* ownDisplayVariable = "KERFMILL_OWN_DISPLAY";
        constexpr const char* screenSize = "2560x1440x24";
        // A child whose display never came up ran no test, and one whose leak check broke down
        // checked nothing: start it again.
        constexpr int maxStarts = 3;
        // The leak checker's own thread-stopping tracer now and then crashes at the exit of a
        // busy process, after the test has passed and before any leak is looked for: a known
        // fault of the sanitizer's runtime, which a leak it found never prints.
        constexpr const char* leakCheckBrokeDown = "LeakSanitizer has encountered a fatal error";
        constexpr const char* reportsOfFaults[] = { "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                                    "WARNING: ThreadSanitizer" };
        constexpr const char* serverArgsVariable = "KERFMILL_SERVER_ARGS";
        constexpr const char* serverWithoutOpenGL = "-extension GLX";

        /** Sets an environment variable for the child and puts the old value back after. */
        struct ScopedVariable
        {
            ScopedVariable (const char* n, const char* value) : name (n)
            {
                if (const char* old = std::getenv (name))
                {
                    hadValue = true;
                    oldValue = old;
                }
                if (value != nullptr)
                    setenv (name, value, 1);
                else
                    unsetenv (name);
            }

            ~ScopedVariable()
            {
                if (hadValue)
                    setenv (name, oldValue.toRawUTF8(), 1);
                else
                    unsetenv (name);
            }

            const char* name;
            bool hadValue = false;
            juce::String oldValue;
        };
    }

    bool runsElsewhereOnOwnDisplay (DisplayGraphics graphics)
    {
        if (juce::SystemStats::getEnvironmentVariable (ownDisplayVariable, {}) == "1")
            return false;

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto filter = juce::String (info->test_suite_name()) + "." + info->name();
        const auto script = juce::File (KERFMILL_SOURCE_DIR).getChildFile ("scripts/with-display.sh");

        // The child starts its own virtual display: the one this process may run on is not
        // passed down.
        ScopedVariable own (ownDisplayVariable, "1");
        ScopedVariable screen ("KERFMILL_SCREEN", screenSize);
        ScopedVariable ready ("KERFMILL_DISPLAY_READY", nullptr);
        const auto serverArgs = graphics == DisplayGraphics::withoutOpenGL
                                    ? juce::String (serverWithoutOpenGL)
                                    : juce::SystemStats::getEnvironmentVariable (serverArgsVariable, {});
        ScopedVariable server (serverArgsVariable, serverArgs.toRawUTF8());

        juce::String output;
        for (int start = 0; start < maxStarts; ++start)
        {
            juce::ChildProcess child;
            if (! child.start (juce::StringArray { "bash", script.getFullPathName(),
                                                   juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                   "--gtest_filter=" + filter }))
            {
                ADD_FAILURE() << "could not start " << script.getFullPathName();
                return true;
            }

            output = child.readAllProcessOutput();
            child.waitForProcessToFinish (-1);

            if (output.contains ("[ RUN      ]") && output.contains (leakCheckBrokeDown)
                && output.contains ("[  PASSED  ] 1 test.") && ! output.contains ("ERROR: LeakSanitizer")
                && start + 1 < maxStarts)
                continue;

            if (output.contains ("[ RUN      ]"))
            {
                if (output.contains ("[  SKIPPED ] 1 test") && child.getExitCode() == 0)
                {
                    [&output] { GTEST_SKIP() << output.fromFirstOccurrenceOf ("[ RUN      ]", false, false); }();
                    return true;
                }

                // A crash prints no summary, and a signal does not show in the exit code here.
                EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test.")) << output;
                EXPECT_EQ (child.getExitCode(), 0u) << output;
                for (const auto* report : reportsOfFaults)
                    EXPECT_FALSE (output.contains (report)) << output;
                return true;
            }
        }

        ADD_FAILURE() << "the test never ran on a display of its own:\n" << output;
        return true;
    }
}

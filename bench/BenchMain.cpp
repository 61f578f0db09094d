#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include "support/TestHelpers.h"

int main (int argc, char** argv)
{
    // Benchmarks build processors and editors, which write the settings file: keep the user's.
    kerfmill::test::isolateUserFolders();
    kerfmill::test::surviveXErrorsLikeAHost();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

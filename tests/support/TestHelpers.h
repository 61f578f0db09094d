#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <functional>

namespace kerfmill::test
{
    /** Points HOME and the XDG folders at a fresh temporary folder, so tests never touch the
        user's settings or presets. Called once before anything else runs. */
    void isolateUserFolders();

    /** Survives X errors as a real host does: windows that the window manager or a closing
        editor has already destroyed can still be queried by the framework (a race, harmless),
        and Xlib's default handler would end the process. A console program of the framework
        installs no handler of its own. Called once before the framework starts. */
    void surviveXErrorsLikeAHost();

    /** The temporary home folder set up by isolateUserFolders. */
    juce::File getTestHome();

    /** A fresh, empty folder below the test home. */
    juce::File makeTempFolder (const juce::String& name);

    /** The settings file the processor reads, inside the test home. */
    juce::File getSettingsFile();

    /** Replaces the settings file with these keys and values (the framework's XML form); true
        when it was written. */
    bool writeSettingsFile (const juce::StringPairArray& values);

    /** Pumps the message loop until `condition` holds or `timeoutMs` passes; returns the condition. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

    /** Pumps the message loop for a while (timers, async updates, value listeners). */
    void pumpFor (int milliseconds);

    /** Runs `call` on a thread of its own, as a host calls from its UI thread while the
        framework's message thread runs (on Linux, while no window is open): this thread pumps the
        message loop until the call returns. */
    void callFromHostThread (const std::function<void()>& call);

    /** A buffer whose samples come from `sample` (channel, index). */
    juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, const std::function<float (int, int)>& sample);

    /** Uniform noise in -peak..peak from a seeded generator. */
    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float peak, juce::int64 seed);

    /** Voices of a synthesiser that are sounding now. */
    int countActiveVoices (const juce::Synthesiser& synth);

    /** Writes a 24-bit WAV file with `numChannels` channels whose samples come from `sample`
        (channel, index) and returns it. */
    juce::File writeWav (const juce::File& file, double sampleRate, int numChannels, int numSamples,
                         const std::function<float (int, int)>& sample);

    /** Writes a 32-bit float WAV file whose samples come from `sample` (channel, index) bit for
        bit, NaN and infinities included, and returns it. */
    juce::File writeFloatWav (const juce::File& file, double sampleRate, int numChannels, int numSamples,
                              const std::function<float (int, int)>& sample);

    /** What a damaged or hostile float file may hold: a quiet tone in which every
        hostileSpacing-th sample is, in turn, NaN, +infinity, -infinity, hugeFiniteSample (damage
        too: far beyond full scale) or loudSample (loud, but sound). A file of hostileLength
        samples holds each of them once. */
    constexpr int hostileSpacing = 4000;
    constexpr int hostileLength = 6 * hostileSpacing;
    constexpr float hugeFiniteSample = 1.0e30f;
    constexpr float loudSample = 2.0f;
    float hostileSample (int channel, int index);

    /** Writes a small PCM WAV file whose header claims `claimedDataBytes` of audio (the data
        chunk's size) while the file holds only 16 bytes of it, as a damaged or hostile file
        would. Returns the file. */
    juce::File writeClaimingWav (const juce::File& file, juce::uint32 sampleRate, juce::uint16 numChannels,
                                 juce::uint16 bitsPerSample, juce::uint32 claimedDataBytes);

    /** Loads the graphics driver that OpenGL uses on this process's display, with every module
        it brings, and keeps them loaded until the process ends. The system's GL libraries load
        the driver for each X connection that sets up GL and unload it when the last such
        connection closes (the window's OpenGL check does so on a connection of its own); memory
        the driver's modules keep would then lie in unloaded code, where the leak checker can
        neither see it referenced nor name it. Kept loaded, their memory stays reachable or is
        named, so the suppressions for system libraries apply. Call once, first thing in main,
        before anything else can load GL. */
    void keepGraphicsDriversLoaded();

    /** True when the X display this process runs on offers OpenGL (the GLX extension), asked on
        a connection of the test's own. */
    bool displayOffersOpenGL();

    /** Reads a whole audio file into a buffer. */
    juce::AudioBuffer<float> readAudio (const juce::File& file, double* sampleRate = nullptr);
}

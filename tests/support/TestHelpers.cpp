/*
 * Builds the files and state the tests rely on: a private home folder with its settings file,
 * message-loop pumping, a host-like calling thread, generated audio, raw WAV bytes and X display
 * set-up on Linux. isolateUserFolders fills the shared test home that getTestHome, makeTempFolder
 * and the settings helpers all read, so it has to run before them. writeWav goes through the
 * framework's WAV writer, while the writers that must bend the format build their bytes by hand
 * through writeWavHeader. The display helpers touch X and GL only on Linux; elsewhere they do
 * nothing or give a fixed answer.
 */
#include "support/TestHelpers.h"
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

#if JUCE_LINUX
 #include <dlfcn.h>
 #include <link.h>
 #include <X11/Xlib.h>
 #include <GL/glx.h>
#endif

namespace kerfmill::test
{
    namespace
    {
        // A function-local static, so it exists before any test runs; it stays an empty File until
        // isolateUserFolders assigns it.
        juce::File& testHome()
        {
            static juce::File home;
            return home;
        }

        /** A RIFF WAVE header with a plain 16-byte format chunk, up to the data chunk's size field.
            `heldDataBytes` is what follows in the file; `declaredDataBytes` is what the data chunk
            claims, which a test may set apart from it. */
        void writeWavHeader (juce::MemoryOutputStream& out, juce::uint16 format, juce::uint16 numChannels,
                             juce::uint32 sampleRate, juce::uint16 bitsPerSample, juce::uint32 heldDataBytes,
                             juce::uint32 declaredDataBytes)
        {
            constexpr int fmtChunkBytes = 16;
            // Bytes of one frame across all channels, e.g. 2 channels of 16 bits give 2 × 16 / 8 =
            // 4, which also sets the byte rate below.
            const auto bytesPerFrame = (juce::uint16) (numChannels * bitsPerSample / 8);

            // writeInt and writeShort put values in little-endian order, the byte order every RIFF
            // field here expects.
            out.write ("RIFF", 4);
            // The RIFF size counts everything after this field: 4 for the form type, 8 and 16 for
            // the format chunk's header and body, 8 for the data chunk's header, then the data
            // actually held, so it stays true even when the data chunk's claim does not.
            out.writeInt ((int) (4 + 8 + fmtChunkBytes + 8 + heldDataBytes));
            out.write ("WAVE", 4);
            out.write ("fmt ", 4);
            out.writeInt (fmtChunkBytes);
            out.writeShort ((short) format);
            out.writeShort ((short) numChannels);
            out.writeInt ((int) sampleRate);
            // Bytes per second, e.g. 48000 Hz × 4-byte frames = 192000.
            out.writeInt ((int) (sampleRate * bytesPerFrame));
            out.writeShort ((short) bytesPerFrame);
            out.writeShort ((short) bitsPerSample);
            out.write ("data", 4);
            // Only this field takes the declared count; every other size is computed from what the
            // file holds, so a test can make this one claim disagree alone.
            out.writeInt ((int) declaredDataBytes);
        }
    }

    void isolateUserFolders()
    {
        // The time and a random number make the folder name distinct per run, so runs started
        // together do not share a home.
        auto base = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("kerfmill-tests-" + juce::String (juce::Time::currentTimeMillis())
                                       + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1000000)));
        base.createDirectory();
        // Stored before the environment changes, so getTestHome, makeTempFolder and
        // getSettingsFile all resolve below this folder from now on.
        testHome() = base;

        const auto set = [] (const char* name, const juce::File& folder)
        {
            folder.createDirectory();
            // Each folder is created before it is named, and the last argument 1 overwrites a
            // value already set, so the user's own paths never stay in force.
            setenv (name, folder.getFullPathName().toRawUTF8(), 1);
        };

        set ("HOME", base);
        // These sit at their default places below the new HOME, so code that reads either the XDG
        // variables or HOME alone ends up in the same folders.
        set ("XDG_CONFIG_HOME", base.getChildFile (".config"));
        set ("XDG_DATA_HOME", base.getChildFile (".local/share"));
        set ("XDG_CACHE_HOME", base.getChildFile (".cache"));
    }

    juce::File getTestHome() { return testHome(); }

    juce::File makeTempFolder (const juce::String& name)
    {
        // getNonexistentChildFile adds a number to `name` when a folder of that name is already
        // there, so repeated calls with one name each get a fresh folder; createDirectory also
        // makes the tmp parent.
        auto folder = testHome().getChildFile ("tmp").getNonexistentChildFile (name, {}, false);
        folder.createDirectory();
        return folder;
    }

    juce::File getSettingsFile()
    {
        // The path lies below .config, the XDG_CONFIG_HOME that isolateUserFolders sets, so it
        // matches the processor's file only once that has run.
        return testHome().getChildFile (".config/Zarvello/Kerfmill free.ini");
    }

    bool writeSettingsFile (const juce::StringPairArray& values)
    {
        // The PROPERTIES root, VALUE children and name/val attributes are the framework's
        // stored-properties layout; each key of `values` becomes one element, and the whole file
        // is replaced, so keys not given are gone.
        juce::XmlElement root ("PROPERTIES");
        for (const auto& key : values.getAllKeys())
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", values[key]);
        }
        // The parent is made first, since a fresh test home has no .config folder yet.
        getSettingsFile().getParentDirectory().createDirectory();
        return root.writeTo (getSettingsFile());
    }

    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        // The deadline is taken once; each pass runs the message loop for at most 5 ms, so a
        // condition that turns true is noticed within about that long.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return condition();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }

    void pumpFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        // Unlike pumpUntil this never returns early: it always runs out the full time in 5 ms
        // slices.
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    void callFromHostThread (const std::function<void()>& call)
    {
        // Release on the host thread and acquire here make whatever `call` wrote visible to this
        // thread once it sees done as true.
        std::atomic<bool> done { false };
        // `call` runs on the new thread while this one, the message thread, keeps dispatching; a
        // call that posts to the message thread and waits for the answer would otherwise never
        // return.
        std::thread host ([&]
        {
            call();
            done.store (true, std::memory_order_release);
        });

        // Polling in 1 ms slices keeps the wait short after the call ends; join then only reaps a
        // thread whose work is already done.
        while (! done.load (std::memory_order_acquire))
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        host.join();
    }

    juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, const std::function<float (int, int)>& sample)
    {
        // Every sample is set below, so the buffer's first contents never matter.
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, sample (ch, i));
        return buffer;
    }

    juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float peak, juce::int64 seed)
    {
        juce::Random random (seed);
        // Seeded, so a given seed always yields the same buffer; nextFloat in 0..1 is mapped to
        // -1..1 and scaled, e.g. 0.75 with peak 0.5 gives (1.5 − 1) × 0.5 = 0.25.
        return makeSignal (numChannels, numSamples, [&] (int, int) { return (random.nextFloat() * 2.0f - 1.0f) * peak; });
    }

    int countActiveVoices (const juce::Synthesiser& synth)
    {
        int active = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            active += synth.getVoice (i)->isVoiceActive() ? 1 : 0;
        return active;
    }

    juce::File writeWav (const juce::File& file, double sampleRate, int numChannels, int numSamples,
                         const std::function<float (int, int)>& sample)
    {
        // Deleted first because createOutputStream appends to an existing file rather than
        // truncating it.
        file.deleteFile();
        const auto buffer = makeSignal (numChannels, numSamples, sample);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 24, {}, 0));
        if (writer != nullptr)
        {
            // A writer that was made owns the stream and deletes it, so the unique_ptr lets go;
            // with no writer, the unique_ptr deletes the stream and the file comes back without
            // audio. The writer's destructor at the end of the function completes the file.
            stream.release();
            writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
        }
        return file;
    }

    juce::File writeClaimingWav (const juce::File& file, juce::uint32 sampleRate, juce::uint16 numChannels,
                                 juce::uint16 bitsPerSample, juce::uint32 claimedDataBytes)
    {
        // Only 16 bytes of data follow the header, whatever `claimedDataBytes` says; with 16-bit
        // stereo that is 4 frames.
        constexpr int heldDataBytes = 16;
        constexpr juce::uint16 pcmFormat = 1;

        juce::MemoryOutputStream out;
        writeWavHeader (out, pcmFormat, numChannels, sampleRate, bitsPerSample, heldDataBytes, claimedDataBytes);
        for (int i = 0; i < heldDataBytes; ++i)
            out.writeByte ((char) 0x80);

        // One write of the whole image: a 44-byte header and the 16 held bytes, 60 bytes in all.
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    float hostileSample (int, int index)
    {
        constexpr float toneLevel = 0.2f;
        constexpr int tonePeriod = 100;

        // Index 0 is excluded although 0 % hostileSpacing is 0, so the first special sample is at
        // hostileSpacing; every other index is a sine of period 100 samples at level 0.2.
        if (index == 0 || index % hostileSpacing != 0)
            return toneLevel * (float) std::sin (juce::MathConstants<double>::twoPi * index / tonePeriod);

        // Index 4000 gives (1 − 1) % 5 = 0, NaN; 8000 gives +infinity; 12000, −infinity; 16000,
        // hugeFiniteSample; 20000, loudSample; 24000 would start the cycle again, which is why
        // hostileLength samples (0..23999) hold each once.
        switch ((index / hostileSpacing - 1) % 5)
        {
            case 0:  return std::numeric_limits<float>::quiet_NaN();
            case 1:  return std::numeric_limits<float>::infinity();
            case 2:  return -std::numeric_limits<float>::infinity();
            case 3:  return hugeFiniteSample;
            default: return loudSample;
        }
    }

    juce::File writeFloatWav (const juce::File& file, double sampleRate, int numChannels, int numSamples,
                              const std::function<float (int, int)>& sample)
    {
        constexpr int bytesPerSample = 4;
        constexpr juce::uint16 ieeeFloatFormat = 3;
        // Every sample of every channel at 4 bytes, e.g. 24000 samples of one channel give 96000
        // bytes; held and declared sizes are the same here.
        const auto dataBytes = (juce::uint32) (numSamples * numChannels * bytesPerSample);

        juce::MemoryOutputStream out;
        writeWavHeader (out, ieeeFloatFormat, (juce::uint16) numChannels, (juce::uint32) sampleRate,
                        (juce::uint16) (bytesPerSample * 8), dataBytes, dataBytes);

        // Written bit for bit, so NaN and infinities reach the file as they are.
        for (int i = 0; i < numSamples; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                out.writeFloat (sample (ch, i));

        // Replacing in one write means an earlier, longer file leaves no bytes behind.
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    juce::AudioBuffer<float> readAudio (const juce::File& file, double* sampleRate)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // On a null reader, for a missing file or one no basic format reads, an empty buffer comes
        // back and `sampleRate` is left untouched.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return {};

        // Sized from the reader's own length, so the whole file is read in one call.
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        if (sampleRate != nullptr)
            *sampleRate = reader->sampleRate;
        return buffer;
    }

    void keepGraphicsDriversLoaded()
    {
       #if JUCE_LINUX
        // A connection of its own on the default display; with no display nothing is loaded and
        // the call returns.
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        int errorBase = 0, eventBase = 0;
        // Without the GLX extension no driver is loaded, so the connection is only opened and
        // closed.
        if (glXQueryExtension (display, &errorBase, &eventBase))
        {
            // Choosing a configuration sets up the display's GL screen, which loads the driver
            // and everything the driver needs.
            const int anyConfiguration[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, None };
            int numConfigs = 0;
            // The configurations found are freed at once; only the loading that choosing causes
            // matters.
            if (auto* configs = glXChooseFBConfig (display, DefaultScreen (display), anyConfiguration, &numConfigs))
                XFree (configs);

            // Marked as never to be unloaded, every module now loaded stays mapped after this
            // connection closes, and after every later connection that loads it again closes.
            dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void*) -> int
                             {
                                 // The main program's entry has an empty name and is skipped.
                                 // RTLD_NOLOAD loads nothing new, only takes another reference to
                                 // a module already mapped and marks it RTLD_NODELETE; the handle
                                 // is never closed. Returning 0 keeps the walk going through every
                                 // module.
                                 if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0)
                                     dlopen (info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                                 return 0;
                             },
                             nullptr);
        }

        // Closed only after the modules are pinned, so this close can no longer unload the driver.
        XCloseDisplay (display);
       #endif
    }

    bool displayOffersOpenGL()
    {
       #if JUCE_LINUX
        // A connection separate from any the framework holds; with no display the answer is no.
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;

        int opcode = 0, eventBase = 0, errorBase = 0;
        // Asks the X server through Xlib alone whether GLX is present, then closes the connection
        // before answering.
        const auto hasGLX = XQueryExtension (display, "GLX", &opcode, &eventBase, &errorBase) != 0;
        XCloseDisplay (display);
        return hasGLX;
       #else
        // On other platforms OpenGL is taken to be there.
        return true;
       #endif
    }

    void surviveXErrorsLikeAHost()
    {
       #if JUCE_LINUX
        // The handler returns 0 for every error, so Xlib carries on instead of using its default
        // handler.
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
       #endif
    }
}

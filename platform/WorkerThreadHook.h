#pragma once

/** A seam for tests of how the plug-in's own threads end: a test installs a function that those
    threads call as their run starts, before each slice of their work and as their run ends, and
    may hold a thread there for as long as a loaded machine's scheduler might. Nothing is installed
    in the product, where each call is one atomic load.

    Called on the plug-in's worker threads only (meters, folder reading, sample and preview
    loading), never on the audio thread; install() only while none of them runs, or from a test
    that accepts a thread seeing the old function once more. */
class WorkerThreadHook
{
public:
    enum class Point
    {
        started, // the thread's run has begun, before any work
        slice,   // a slice of work is about to run
        ending   // the thread's run is returning
    };

    using Function = void (*) (Point);

    /** Tests only: the function the threads call from now on (nullptr: none). */
    static void install (Function function) noexcept;

    /** The worker threads' call at each point. */
    static void reached (Point point) noexcept;

private:
    WorkerThreadHook() = delete;
};

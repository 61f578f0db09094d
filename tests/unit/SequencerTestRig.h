#pragma once

#include "core/SliceData.h"
#include "engine/Kerfmill_TrigSeq.h"
#include <vector>

namespace kerfmill::test
{
    /** One MIDI event of the sequencer, at its absolute sample since the rig's start. */
    struct SeqEvent
    {
        bool isNoteOn = false;
        int note = 0;
        int velocity = 0;
        juce::int64 sample = 0;
        int slice = -1;             // a note-on's slice as the voice will read it; not compared by ==

        bool operator== (const SeqEvent& other) const
        {
            return isNoteOn == other.isNoteOn && note == other.note && sample == other.sample;
        }
    };

    inline std::ostream& operator<< (std::ostream& os, const SeqEvent& e)
    {
        return os << (e.isNoteOn ? "on " : "off ") << e.note << " @" << e.sample;
    }

    /** A sequencer with its store, slice model and values, driven the way the engine drives it:
        a scripted host transport at a fixed tempo, block by block, collecting the MIDI. */
    class SequencerRig
    {
    public:
        explicit SequencerRig (double rate = 48000.0, float tempo = 120.0f)
            : sampleRate (rate), bpm (tempo)
        {
            juce::dsp::ProcessSpec spec { rate, 4096, 2 };
            seq.prepare (spec);
            seq.setBpm (tempo);
            midi.ensureSize (Kerfmill_TrigSeq::requiredMidiBufferBytes);
            seq.getGenerator().useFixedSeed (7);
        }

        /** Sets slice starts (fractions) and the end point through the slice model. */
        void setSlices (std::initializer_list<double> starts, double end = 1.0)
        {
            int n = 1;

            for (auto start : starts)
                sliceData.slicePoints.setProperty (SliceData::sliceId (n++), start, nullptr);

            for (; n <= SliceData::maxSlices; ++n)
                sliceData.slicePoints.setProperty (SliceData::sliceId (n), SliceData::emptySlot, nullptr);

            sliceData.slicePoints.setProperty (SliceData::sliceEndId, end, nullptr);
        }

        /** `count` equal slices over the whole sample, step s playing slice s mod count. */
        void setEqualSlicesOnEveryStep (int count)
        {
            std::vector<double> starts;

            for (int i = 0; i < SliceData::maxSlices; ++i)
                sliceData.slicePoints.setProperty (SliceData::sliceId (i + 1), i < count ? (double) i / count : -1.0, nullptr);

            sliceData.slicePoints.setProperty (SliceData::sliceEndId, 1.0, nullptr);

            for (int s = 0; s < 16; ++s)
                set ("grid_slicestep" + juce::String (s + 1), (float) (s % count));
        }

        void set (const juce::String& id, float value) { seq.parameterChanged (id, value); }

        double samplesPerHostBeat() const { return sampleRate * 60.0 / bpm; }

        /** One block of the transport. Returns the events of the block (absolute samples). */
        std::vector<SeqEvent> block (int numSamples, bool playing = true, int restartOffset = -1, bool hold = false)
        {
            midi.clear();

            if (playing)
            {
                const auto ppq = (double) position / samplesPerHostBeat();

                if (! wasPlaying)
                {
                    seq.reset();
                    seq.alignChainerToHost (ppq);
                }

                seq.syncToHost (ppq);
            }

            wasPlaying = playing;
            seq.processBlock (midi, queue, playing, sampleLength, releaseLead(), restartOffset, hold, numSamples);

            std::vector<SeqEvent> events;

            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();
                const auto note = message.getNoteNumber();
                events.push_back ({ message.isNoteOn(), note, message.getVelocity(), position + metadata.samplePosition,
                                    message.isNoteOn() ? store.noteSlices[(size_t) note].load() : -1 });
            }

            position += numSamples;
            return events;
        }

        /** Plays `total` samples in blocks of `blockSize` (the last one shorter). */
        std::vector<SeqEvent> play (juce::int64 total, int blockSize)
        {
            std::vector<SeqEvent> events;

            for (juce::int64 done = 0; done < total;)
            {
                const auto n = (int) std::min<juce::int64> (blockSize, total - done);
                const auto blockEvents = block (n);
                events.insert (events.end(), blockEvents.begin(), blockEvents.end());
                done += n;
            }

            return events;
        }

        int releaseLead() const { return (int) (0.005 * sampleRate); }

        static std::vector<juce::int64> noteOnSamples (const std::vector<SeqEvent>& events)
        {
            std::vector<juce::int64> samples;

            for (const auto& e : events)
                if (e.isNoteOn)
                    samples.push_back (e.sample);

            return samples;
        }

        /** The slice each note-on carries, in order. */
        static std::vector<int> noteOnSlices (const std::vector<SeqEvent>& events)
        {
            std::vector<int> slices;

            for (const auto& e : events)
                if (e.isNoteOn)
                    slices.push_back (e.slice);

            return slices;
        }

        static std::vector<int> noteOnNumbers (const std::vector<SeqEvent>& events)
        {
            std::vector<int> notes;

            for (const auto& e : events)
                if (e.isNoteOn)
                    notes.push_back (e.note);

            return notes;
        }

        /** The step-position value as listeners see it now. */
        juce::var stepValue()
        {
            seq.flushPositions();
            return seq.getStepPosSource().getValue();
        }

        const double sampleRate;
        const float bpm;
        double sampleLength = 96000.0;
        juce::int64 position = 0;
        bool wasPlaying = false;

        SliceData sliceData;
        juce::Value chainPosition, currentSnapshot;
        StepData store;
        ProbTable shapeTable1, shapeTable2;
        Kerfmill_TrigSeq seq { sliceData, chainPosition, currentSnapshot, store, shapeTable1, shapeTable2 };
        juce::MidiBuffer midi;
        std::queue<int> queue;
    };
}

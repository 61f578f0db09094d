#pragma once

#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/ZvSliceEditor.h"
#include <gtest/gtest.h>
#include <vector>

namespace kerfmill::test
{
    /** A slice editor on a real SliceData inside a window-sized parent, with scripted voice play
        positions and, as in the plug-in's window, the common look-and-feel as the default (so
        texts use the embedded faces). At the default size the waveform is exactly 1000 pixels
        wide at zoom 1, so clicks at whole pixels give exact fractions. */
    class SliceEditorRig
    {
    public:
        static constexpr int windowWidth = 1176;
        static constexpr int windowHeight = 530;
        static constexpr int editorWidth = 1002;
        static constexpr int editorHeight = 200;

        explicit SliceEditorRig (juce::Value path = {}, int width = windowWidth)
            : samplePath (path)
        {
            ZvCLAF_Base::makeDefault (&lookAndFeel);
            window.setSize (width, windowHeight);
            editor = std::make_unique<ZvSliceEditor> (0, sliceData, samplePath, [this] { return positions; });
            window.addAndMakeVisible (*editor);
            editor->setBounds (0, 0, editorWidth, editorHeight);
        }

        ~SliceEditorRig()
        {
            editor.reset();
            ZvCLAF_Base::makeDefault (nullptr);
        }

        SlicePointsOverlay& overlay() { return editor->getSlicePointsOverlay(); }

        /** Sets properties of the model and rebuilds the markers from it, as the window does
            after a preset load. */
        void loadModel (const std::vector<std::pair<juce::Identifier, juce::var>>& properties)
        {
            for (const auto& [id, value] : properties)
                sliceData.slicePoints.setProperty (id, value, nullptr);
            overlay().clearMarkers();
            overlay().initialize();
            overlay().resized();
        }

        double slice (int k) const { return (double) sliceData.slicePoints[SliceData::sliceId (k)]; }
        double sliceEnd() const { return (double) sliceData.slicePoints[SliceData::sliceEndId]; }

        SliceMarker* marker (const juce::String& name)
        {
            for (auto* m : overlay().getMarkers())
                if (m->getName() == name)
                    return m;
            return nullptr;
        }

        /** A point on the overlay at a fraction of its width; y in the middle of the waveform. */
        juce::Point<float> overlayPoint (double fraction) const
        {
            const auto& o = editor->getSlicePointsOverlay();
            return { (float) (fraction * o.getWidth()), (float) o.getHeight() * 0.6f };
        }

        /** A right click on the overlay, delivered to whatever is under the mouse there (a
            marker head, or the overlay when the point is on empty space or a stem). */
        void rightClickAt (juce::Point<float> p)
        {
            auto& o = overlay();
            auto* target = o.getComponentAt (p.roundToInt());
            ASSERT_NE (target, nullptr);
            rightClick (*target, target->getLocalPoint (&o, p));
        }

        /** A point in the left half of a marker's head (visible even for a marker at the right
            edge), in overlay coordinates. */
        juce::Point<float> headPoint (const juce::String& name)
        {
            auto* m = marker (name);
            return m == nullptr ? juce::Point<float>()
                                : juce::Point<float> ((float) m->getBounds().getCentreX() - 3.0f, (float) m->getY() + 6.0f);
        }

        /** Drags a marker's head by `dx`, `dy` pixels. */
        void dragMarker (const juce::String& name, float dx, float dy = 0.0f)
        {
            auto* m = marker (name);
            ASSERT_NE (m, nullptr) << name;
            const juce::Point<float> head ((float) m->getWidth() * 0.5f, 6.0f);
            drag (*m, head, head.translated (dx, dy));
        }

        /** The markers as "name@position" in list order. */
        std::vector<std::pair<juce::String, double>> markers()
        {
            std::vector<std::pair<juce::String, double>> result;
            for (auto* m : overlay().getMarkers())
                result.emplace_back (m->getName(), m->getPosition());
            return result;
        }

        ZvCLAF_Base lookAndFeel;
        SliceData sliceData;
        juce::Value samplePath;
        std::vector<float> positions;
        juce::Component window;
        std::unique_ptr<ZvSliceEditor> editor;
    };

    /** A stereo test sample: a full-scale square wave on the left, a quieter one on the right. */
    inline juce::File writeStereoSample (const juce::File& file, double seconds = 1.0, double rate = 44100.0)
    {
        return writeWav (file, rate, 2, (int) (seconds * rate), [] (int channel, int i)
                         {
                             const auto sign = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
                             return channel == 0 ? 0.99f * sign : 0.25f * sign;
                         });
    }
}

/*
 * Lets component tests drive and inspect the interface without a user. They can render components
 * to images or PNG files, count pixels that differ from a colour, and send mouse, wheel and button
 * events straight to component handlers. The events are built by makeMouseEvent from the desktop's
 * main mouse source, and most helpers pass through it. A component's handlers can delete it, so
 * click and drag guard with SafePointer and skip the rest of the gesture when that happens.
 * RepaintRecorder takes the place of a component's cached image, so it sees every repaint request
 * while painting the component as usual.
 */
#include "support/EditorTestHelpers.h"
#include <cstdlib>

namespace kerfmill::test
{
    juce::File getSnapshotFolder()
    {
        const auto* configured = std::getenv ("KERFMILL_SNAPSHOT_DIR");
        // An empty variable counts as unset.
        auto folder = configured != nullptr && *configured != 0
                          ? juce::File (juce::String::fromUTF8 (configured))
                          : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory()
                                .getChildFile ("snapshots");
        folder.createDirectory();
        return folder;
    }

    juce::Image renderComponent (juce::Component& component, float scale)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    }

    juce::Image saveSnapshot (juce::Component& component, const juce::String& name, float scale)
    {
        auto image = renderComponent (component, scale);
        auto file = getSnapshotFolder().getChildFile (name + ".png");
        // Removed first because a JUCE FileOutputStream appends to an existing file, which would
        // leave an older image's bytes behind the new PNG.
        file.deleteFile();
        if (auto stream = file.createOutputStream())
        {
            juce::PNGImageFormat png;
            png.writeImageToStream (image, *stream);
        }
        return image;
    }

    juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys modifiers, int numberOfClicks, bool wasDragged,
                                     juce::Point<float> mouseDownPosition)
    {
        const auto now = juce::Time::getCurrentTime();
        // The event's component and originator are both the target. The down position equals the
        // position unless the event is marked as a drag, and the down time equals the event time.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                 wasDragged ? mouseDownPosition : position, now, numberOfClicks, wasDragged);
    }

    void moveMouseOver (juce::Component& component, juce::Point<int> position)
    {
        auto* peer = component.getPeer();
        jassert (peer != nullptr);
        if (peer == nullptr)
            return;

        // The peer expects positions relative to its top-level component, so the point is
        // translated out of the component's own coordinates.
        const auto inPeer = peer->getComponent().getLocalPoint (&component, position).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    int countPixelsNotOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        const auto differs = [&] (juce::Colour c)
        {
            // Each channel is compared on its own. With colour alpha 255 and tolerance 4, a pixel
            // of alpha 250 already counts as different.
            return std::abs ((int) c.getAlpha() - (int) colour.getAlpha()) > tolerance
                || std::abs ((int) c.getRed() - (int) colour.getRed()) > tolerance
                || std::abs ((int) c.getGreen() - (int) colour.getGreen()) > tolerance
                || std::abs ((int) c.getBlue() - (int) colour.getBlue()) > tolerance;
        };

        int count = 0;
        // Clipping to the image keeps out-of-range areas from reading outside it; only pixels
        // inside both are counted.
        const auto clipped = area.getIntersection (image.getBounds());
        for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
            for (int x = clipped.getX(); x < clipped.getRight(); ++x)
                if (differs (image.getPixelAt (x, y)))
                    ++count;
        return count;
    }

    void click (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        const juce::Component::SafePointer<juce::Component> target (&component);
        component.mouseDown (makeMouseEvent (component, position, modifiers));

        // A press may delete its component (a marker removed by its own popup click); the
        // framework then sends no release.
        if (target != nullptr)
            component.mouseUp (makeMouseEvent (component, position, modifiers.withoutMouseButtons()));
    }

    void rightClick (juce::Component& component, juce::Point<float> position)
    {
        click (component, position, juce::ModifierKeys::rightButtonModifier);
    }

    void doubleClick (juce::Component& component, juce::Point<float> position)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // The first click is a normal one with a click count of 1. The second press and release
        // carry a count of 2, and then mouseDoubleClick follows.
        click (component, position);
        component.mouseDown (makeMouseEvent (component, position, left, 2));
        component.mouseUp (makeMouseEvent (component, position, {}, 2));
        component.mouseDoubleClick (makeMouseEvent (component, position, left, 2));
    }

    void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to, int steps)
    {
        const juce::Component::SafePointer<juce::Component> target (&component);
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

        // The path is fixed where the press happened; like the framework, each event gives it
        // relative to where the component is now, so a component that moves while it is dragged
        // (a dragged marker) sees the mouse where it really is.
        const auto globalFrom = component.localPointToGlobal (from);
        const auto globalTo = component.localPointToGlobal (to);
        const auto local = [&component] (juce::Point<float> global) { return component.getLocalPoint (nullptr, global); };

        component.mouseDown (makeMouseEvent (component, from, left));
        for (int i = 1; i <= steps && target != nullptr; ++i)
        {
            // Step i lies i/steps of the way along. With 8 steps from (0,0) to (80,0), step 3 is
            // at (30,0). With steps of 0 or less, only the press and release are sent.
            const auto p = globalFrom + (globalTo - globalFrom) * ((float) i / (float) steps);
            component.mouseDrag (makeMouseEvent (component, local (p), left, 1, true, local (globalFrom)));
        }

        if (target != nullptr)
            component.mouseUp (makeMouseEvent (component, local (globalTo), {}, 1, true, local (globalFrom)));
    }

    void clickButton (juce::Button& button)
    {
        // Button::triggerClick posts a message; pressing through the handlers is synchronous and
        // takes the same path as a user's click.
        const auto centre = button.getLocalBounds().toFloat().getCentre();
        // Button's mouse handlers are not public; called through Component they still reach
        // Button's overrides.
        auto& component = static_cast<juce::Component&> (button);
        component.mouseDown (makeMouseEvent (button, centre));
        component.mouseUp (makeMouseEvent (button, centre, {}));
    }

    juce::Button* findChildButton (juce::Component& parent, const juce::String& text)
    {
        // Only direct children are searched; nested buttons are not found.
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;

        return nullptr;
    }

    void scrollWheel (juce::Component& component, juce::Point<float> position, float deltaY)
    {
        juce::MouseWheelDetails wheel;
        wheel.deltaX = 0.0f;
        wheel.deltaY = deltaY;
        wheel.isReversed = false;
        // A discrete wheel notch, not a trackpad or inertial scroll.
        wheel.isSmooth = false;
        wheel.isInertial = false;
        component.mouseWheelMove (makeMouseEvent (component, position, {}), wheel);
    }

    RepaintRecorder& RepaintRecorder::attachTo (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        // The component takes ownership and replaces any cached image it had before; callers keep
        // only the returned reference.
        component.setCachedComponentImage (recorder);
        return *recorder;
    }

    void RepaintRecorder::clear()
    {
        wholeComponent = false;
        areas.clear();
    }

    void RepaintRecorder::paint (juce::Graphics& g)
    {
        // The component is painted as usual, with its alpha applied, so rendering looks the same
        // while the recorder is attached.
        owner.paintEntireComponent (g, false);
    }

    bool RepaintRecorder::invalidateAll()
    {
        wholeComponent = true;
        // Returning true tells the component that this repaint request has been handled.
        return true;
    }

    bool RepaintRecorder::invalidate (const juce::Rectangle<int>& area)
    {
        areas.add (area);
        return true;
    }
}

#include "support/EditorTestHelpers.h"
#include <cstdlib>

namespace kerfmill::test
{
    juce::File getSnapshotFolder()
    {
        const auto* configured = std::getenv ("KERFMILL_SNAPSHOT_DIR");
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
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                 wasDragged ? mouseDownPosition : position, now, numberOfClicks, wasDragged);
    }

    void click (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        component.mouseDown (makeMouseEvent (component, position, modifiers));
        component.mouseUp (makeMouseEvent (component, position, modifiers.withoutMouseButtons()));
    }

    void rightClick (juce::Component& component, juce::Point<float> position)
    {
        click (component, position, juce::ModifierKeys::rightButtonModifier);
    }

    void doubleClick (juce::Component& component, juce::Point<float> position)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        click (component, position);
        component.mouseDown (makeMouseEvent (component, position, left, 2));
        component.mouseUp (makeMouseEvent (component, position, {}, 2));
        component.mouseDoubleClick (makeMouseEvent (component, position, left, 2));
    }

    void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to, int steps)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        component.mouseDown (makeMouseEvent (component, from, left));
        for (int i = 1; i <= steps; ++i)
        {
            const auto p = from + (to - from) * ((float) i / (float) steps);
            component.mouseDrag (makeMouseEvent (component, p, left, 1, true, from));
        }
        component.mouseUp (makeMouseEvent (component, to, {}, 1, true, from));
    }

    void clickButton (juce::Button& button)
    {
        // Button::triggerClick posts a message; pressing through the handlers is synchronous and
        // takes the same path as a user's click.
        const auto centre = button.getLocalBounds().toFloat().getCentre();
        auto& component = static_cast<juce::Component&> (button);
        component.mouseDown (makeMouseEvent (button, centre));
        component.mouseUp (makeMouseEvent (button, centre, {}));
    }

    juce::Button* findChildButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;

        return nullptr;
    }
}

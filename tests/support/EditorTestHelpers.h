#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Helpers for tests of components: mouse actions through the components' own handlers with
    real MouseEvents from the desktop's main mouse source, and PNG snapshots written into the
    build folder for people to look at (tests assert sampled pixels, never whole images). */
namespace kerfmill::test
{
    /** The folder snapshots are written to: $KERFMILL_SNAPSHOT_DIR, or "snapshots" beside the test
        executable in the build folder. Created on demand. */
    juce::File getSnapshotFolder();

    /** Paints `component` (with its children) into an image at `scale` times its size. */
    juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

    /** Renders `component` and writes it as `<name>.png` into the snapshot folder; returns the
        rendered image so the caller can check sampled pixels. */
    juce::Image saveSnapshot (juce::Component& component, const juce::String& name, float scale = 1.0f);

    /** A mouse event for `component` at `position` (component coordinates). */
    juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                     int numberOfClicks = 1, bool wasDragged = false,
                                     juce::Point<float> mouseDownPosition = {});

    /** mouseDown then mouseUp at one place (no mouseUp when the press deleted the component). */
    void click (juce::Component& component, juce::Point<float> position,
                juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);

    /** A click with the popup-menu button (the right button on Linux). */
    void rightClick (juce::Component& component, juce::Point<float> position);

    /** Two clicks, the second one also delivered as mouseDoubleClick. */
    void doubleClick (juce::Component& component, juce::Point<float> position);

    /** mouseDown at `from`, `steps` mouseDrag events along the line, mouseUp at `to`, all sent
        to `component` (the component that took the mouse-down, as the framework does). The line
        is fixed where the press happened: when the component moves during the drag, later
        positions are given relative to where it is then, as the framework gives them. */
    void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to, int steps = 8);

    /** Moves the mouse over `component` (on the desktop) as the window system reports a move:
        through its window peer, so the desktop's mouse source sees the component under the
        mouse change. */
    void moveMouseOver (juce::Component& component, juce::Point<int> position);

    /** The first top-level window on the desktop of class T (a chooser, an alert, a menu's
        window), or nullptr. */
    template <typename T>
    T* findOnDesktop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* found = dynamic_cast<T*> (desktop.getComponent (i)))
                return found;
        return nullptr;
    }

    /** The first component of class T at any depth below `parent`, or nullptr. */
    template <typename T>
    T* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<T*> (child))
                return found;
            if (auto* found = findChild<T> (*child))
                return found;
        }
        return nullptr;
    }

    /** How many pixels of `area` in `image` differ from `colour` by more than `tolerance` in
        any channel. */
    int countPixelsNotOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0);

    /** A click on a button through the framework's own handling (mouse down and up inside it),
        so click listeners, onClick and toggling behave as for a user. Like a user, it only
        reaches a button whose own visible flag is set and that is enabled. */
    void clickButton (juce::Button& button);

    /** The first button among `parent`'s direct children whose text is `text`, or nullptr. */
    juce::Button* findChildButton (juce::Component& parent, const juce::String& text);

    /** One turn of the mouse wheel over `component` at `position`, `deltaY` as the framework
        reports it (positive away from the user). */
    void scrollWheel (juce::Component& component, juce::Point<float> position, float deltaY);

    /** Records the areas a component and its children ask to repaint, in the component's own
        coordinates, by standing in as the component's cached image; it paints the component as
        usual. The component owns it once attached, and repaints reach a component only while it
        is visible. */
    class RepaintRecorder : public juce::CachedComponentImage
    {
    public:
        /** Attaches a new recorder to `component` and returns it. */
        static RepaintRecorder& attachTo (juce::Component& component);

        /** Forgets what was recorded so far. */
        void clear();

        /** True when the whole component was asked to repaint since the last clear. */
        bool wholeComponent = false;
        /** The areas asked for since the last clear (not merged). */
        juce::Array<juce::Rectangle<int>> areas;

        void paint (juce::Graphics& g) override;
        bool invalidateAll() override;
        bool invalidate (const juce::Rectangle<int>& area) override;
        void releaseResources() override {}

    private:
        explicit RepaintRecorder (juce::Component& c) : owner (c) {}
        juce::Component& owner;
    };
}

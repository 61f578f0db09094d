/*
 * Draws each voice's play position as a one-pixel white column. Each timer tick reads the
 * positions into nextLineXs. Only when they differ from lineXs does the tick invalidate the old
 * and new columns and swap the two vectors, so paint draws exactly what that tick invalidated.
 * resized refreshes boundsFloat before reading lineXs, because the x mapping depends on the width.
 */
#include "views/PlaybackPosOverlay.h"

namespace
{
    constexpr float lineTopPerHeight = 0.01f;
    constexpr float lineHeightPerHeight = 0.98f;
    constexpr float lineWidth = 1.0f;
}

PlaybackPosOverlay::PlaybackPosOverlay (PlayPositions positions) : playPositions (std::move (positions))
{
    setInterceptsMouseClicks (false, false);
    startTimer (tickIntervalMs);
}

PlaybackPosOverlay::~PlaybackPosOverlay()
{
    stopTimer();
}

void PlaybackPosOverlay::readLineXs (std::vector<int>& xs) const
{
    xs.clear();
    if (playPositions == nullptr)
        return;

    const auto w = boundsFloat.getWidth();
    for (const auto p : playPositions())
    {
        // Idle voices (-1) and positions off the sample land outside the overlay: no line.
        const auto x = (double) w * ((double) p - visibleStart) / (visibleEnd - visibleStart);
        // With a width of 400, p = 0.25 gives x = 100, and an idle p = -1 gives -400, which is
        // dropped. Keeping x inside -0.5..399.5 makes roundToInt land in 0..399, and a NaN
        // position fails isfinite.
        if (std::isfinite (x) && x > -0.5 && x < (double) getWidth() - 0.5)
            xs.push_back (juce::roundToInt (x));
    }
}

void PlaybackPosOverlay::timerCallback()
{
    lastRepaintedArea.clear();
    readLineXs (nextLineXs);

    // Unchanged lines repaint nothing, and lastRepaintedArea stays empty from the clear above.
    if (nextLineXs == lineXs)
        return;

    const auto height = getHeight();
    for (const auto x : lineXs)
        lastRepaintedArea.add ({ x, 0, 1, height });
    for (const auto x : nextLineXs)
        lastRepaintedArea.add ({ x, 0, 1, height });

    // Swapping reuses both buffers, so a steady tick allocates nothing.
    lineXs.swap (nextLineXs);

    for (const auto& area : lastRepaintedArea)
        repaint (area);
}

void PlaybackPosOverlay::paint (juce::Graphics& g)
{
    const auto h = boundsFloat.getHeight();
    // This only holds for a positive height, so a zero or negative height draws no line.
    if (! (h * (1.0f - lineTopPerHeight) > h * lineTopPerHeight))
        return;

    // The positions the last tick read: what is drawn is what that tick invalidated.
    g.setColour (juce::Colours::white);
    for (const auto x : lineXs)
        g.fillRect ((float) x, h * lineTopPerHeight, lineWidth, h * lineHeightPerHeight);
}

void PlaybackPosOverlay::resized()
{
    boundsFloat = getLocalBounds().toFloat();
    readLineXs (lineXs);
}

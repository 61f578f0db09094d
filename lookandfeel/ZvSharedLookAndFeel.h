#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace ZvSharedLookAndFeel
{
    /** A holder of the process-wide instance of the look-and-feel class `Laf` (the one every
        juce::SharedResourcePointer<Laf> shares), typed as a plain LookAndFeel. It lets a base class
        that owns widgets hold the look-and-feel its derived class chooses, declared before the
        widgets so that they are destroyed first. Message thread. */
    template <typename Laf>
    std::shared_ptr<juce::LookAndFeel> hold()
    {
        auto holder = std::make_shared<juce::SharedResourcePointer<Laf>>();
        return std::shared_ptr<juce::LookAndFeel> (holder, &holder->get());
    }
}

#include <gtest/gtest.h>
#include "support/InertProcessor.h"
#include "core/HostListenerGate.h"
#include "support/TestHelpers.h"
#include "support/WrapperRulesHost.h"
#include <algorithm>
#include <thread>

using namespace kerfmill::test;

namespace
{
    /** A processor with three parameters, whose listeners are kept by a gate as the plug-in's
        are. */
    struct GatedProcessor : InertProcessor
    {
        GatedProcessor()
        {
            for (int i = 0; i < 3; ++i)
                addParameter (new juce::AudioParameterFloat (juce::ParameterID { "p" + juce::String (i), 1 },
                                                             "P" + juce::String (i), 0.0f, 1.0f, 0.0f));
            juce::AudioProcessor::addListener (&gate);
        }

        HostListenerGate gate { *this };

        ~GatedProcessor() override { juce::AudioProcessor::removeListener (&gate); }

        void addListener (juce::AudioProcessorListener* l) override { gate.add (l); }
        void removeListener (juce::AudioProcessorListener* l) override { gate.remove (l); }
    };
}

// Where each event goes, as one decision of what it is and the circumstances it arrives in.
TEST (HostListenerGate, RoutesEachEventByWhatItIsAndWhereItArrives)
{
    using Kind = HostListenerGate::Kind;
    using Route = HostListenerGate::Route;
    struct Row
    {
        const char* what;
        Kind kind;
        bool onMessageThread, insideHostCall, changeHoldsLock, windowEdit, muted;
        Route route;
    };

    const Row rows[] = {
        { "automation on the audio thread", Kind::parameterChanged, false, false, false, false, false, Route::now },
        { "automation while the message thread holds a change", Kind::parameterChanged, false, false, true, false, false, Route::now },
        { "a value the window's controls learn of a host's set", Kind::parameterChanged, true, false, true, false, true, Route::drop },
        { "a parameter a change sets", Kind::parameterChanged, true, false, true, false, false, Route::hold },
        { "a window edit within a change", Kind::parameterChanged, true, false, true, true, false, Route::hold },
        { "a change of the rest of the state", Kind::processorChanged, true, false, true, false, false, Route::hold },
        { "a change held inside the host's set", Kind::processorChanged, true, true, true, false, false, Route::hold },
        { "the window's gesture begins", Kind::gestureBegin, true, false, false, false, false, Route::nextTurn },
        { "the window's gesture ends", Kind::gestureEnd, true, false, false, false, false, Route::nextTurn },
        { "the window's gesture ends inside the host's set", Kind::gestureEnd, true, true, false, false, false, Route::nextTurn },
        { "a value the window's control sets", Kind::parameterChanged, true, false, false, true, false, Route::nextTurn },
        { "a value the window sets inside the host's call", Kind::parameterChanged, true, true, false, true, false, Route::nextTurn },
        { "the host's own change on its UI thread", Kind::parameterChanged, true, false, false, false, false, Route::now },
        { "the host's own change inside a call of its own", Kind::parameterChanged, true, true, false, false, false, Route::now },
        { "a change of the processor outside any change", Kind::processorChanged, true, false, false, false, false, Route::now },
        { "a change of the processor inside the host's call", Kind::processorChanged, true, true, false, false, false, Route::nextTurn },
    };

    for (const auto& row : rows)
    {
        HostListenerGate::Circumstances c;
        c.kind = row.kind;
        c.onMessageThread = row.onMessageThread;
        c.insideHostCall = row.insideHostCall;
        c.changeHoldsLock = row.changeHoldsLock;
        c.windowEdit = row.windowEdit;
        c.muted = row.muted;
        EXPECT_EQ (HostListenerGate::route (c), row.route) << row.what;
    }
}

// Every combination of what an event is and where it arrives (4 kinds, 5 switches: 128) goes
// through route(), which reads the table, and reaches the host as the host's rules ask: a report
// from another thread at once; on the message thread nothing while the state lock is held, nothing
// inside the framework's callback of the window's edit, nothing but the host's own value inside a
// call of the host's own, nothing ever of what the window's controls learn of a host's set, and
// everything else at once.
TEST (HostListenerGate, EveryCombinationReachesTheHostAsItsRulesAsk)
{
    using Kind = HostListenerGate::Kind;
    using Route = HostListenerGate::Route;
    const char* kindNames[] = { "a value", "a change of the rest", "a gesture's begin", "a gesture's end" };
    int combinations = 0;

    for (const auto kind : { Kind::parameterChanged, Kind::processorChanged, Kind::gestureBegin, Kind::gestureEnd })
    {
        for (int switches = 0; switches < 32; ++switches)
        {
            HostListenerGate::Circumstances c;
            c.kind = kind;
            c.onMessageThread = (switches & 1) != 0;
            c.insideHostCall = (switches & 2) != 0;
            c.changeHoldsLock = (switches & 4) != 0;
            c.windowEdit = (switches & 8) != 0;
            c.muted = (switches & 16) != 0;
            ++combinations;

            const auto what = juce::String (kindNames[(int) kind]) + (c.onMessageThread ? " on the message thread" : " from another thread")
                            + (c.insideHostCall ? ", inside the host's call" : "") + (c.changeHoldsLock ? ", the state lock held" : "")
                            + (c.windowEdit ? ", in a window edit" : "") + (c.muted ? ", muted" : "");
            const auto route = HostListenerGate::route (c);

            EXPECT_TRUE (std::any_of (HostListenerGate::routeTable.begin(), HostListenerGate::routeTable.end(),
                                      [&] (const auto& row) { return row.covers (c); })) << what << ": no row of the table";

            if (! c.onMessageThread)
            {
                EXPECT_EQ (route, Route::now) << what;
                continue;
            }

            const auto isValue = kind == Kind::parameterChanged;
            const auto isGesture = kind == Kind::gestureBegin || kind == Kind::gestureEnd;
            const auto learntOfTheHostsSet = isValue && c.muted;
            const auto droppedInTheHostsCall = c.insideHostCall && ! isValue;

            EXPECT_EQ (route == Route::drop, learntOfTheHostsSet) << what;
            EXPECT_EQ (route == Route::hold, c.changeHoldsLock && ! learntOfTheHostsSet) << what;

            if (c.windowEdit || isGesture)
                EXPECT_NE (route, Route::now) << what << ": inside the framework's callback of the window's edit";

            if (droppedInTheHostsCall)
                EXPECT_NE (route, Route::now) << what << ": the wrapper drops it inside the host's call";

            if (! c.changeHoldsLock && ! c.windowEdit && ! isGesture && ! droppedInTheHostsCall && ! learntOfTheHostsSet)
                EXPECT_EQ (route, Route::now) << what;
        }
    }

    EXPECT_EQ (combinations, 128);
}

// The window's edits reach the host at the next turn, in order, with the value the parameter
// has then; the host's own change of a parameter reaches its wrapper at once, inside the
// framework's callback, even while a gesture of the window's on that parameter is open, and
// the window's value it replaced is not handed over after it (the host would take it for an
// edit of its own value).
TEST (HostListenerGate, TheWindowsEditsWaitForTheNextTurnAndTheHostsOwnChangePassesAtOnce)
{
    GatedProcessor processor;
    WrapperRulesHost host (processor);
    auto& params = processor.getParameters();

    auto windowEdit = [&] (const std::function<void()>& edit)
    {
        const HostListenerGate::ScopedWindowEdit mark (processor.gate);
        edit();
    };

    windowEdit ([&] { params[1]->beginChangeGesture(); });
    windowEdit ([&] { params[1]->setValueNotifyingHost (0.5f); });
    windowEdit ([&] { params[1]->setValueNotifyingHost (0.75f); });
    windowEdit ([&] { params[1]->endChangeGesture(); });
    EXPECT_TRUE (host.heard.isEmpty()) << "the host heard of the window's gesture inside the framework's callback";
    EXPECT_TRUE (pumpUntil ([&] { return host.heard.size() == 3; }));
    EXPECT_EQ (host.heard.joinIntoString (", "), "begin p1, p1=0.75, end p1");
    host.forget();

    // The host changes the parameter the window is dragging, before the window's value went out.
    windowEdit ([&] { params[2]->beginChangeGesture(); });
    windowEdit ([&] { params[2]->setValueNotifyingHost (0.5f); });
    host.hostChanges (2, 0.25f);
    EXPECT_EQ (host.dropped.joinIntoString (", "), "p2=0.25") << "the host's own change did not reach its wrapper at once";
    windowEdit ([&] { params[2]->endChangeGesture(); });
    EXPECT_TRUE (pumpUntil ([&] { return host.heard.contains ("end p2"); }));
    EXPECT_EQ (host.heard.joinIntoString (", "), "begin p2, end p2") << "the host's own value came back to it as an edit";
    EXPECT_EQ (params[2]->getValue(), 0.25f);
    host.forget();

    // A change outside any of the window's edits is the host's own or the framework's: at once.
    params[0]->setValueNotifyingHost (0.25f);
    EXPECT_EQ (host.heard.joinIntoString (", "), "p0=0.25");
    host.forget();

    // Muted: the parameter's own listeners hear of it, the host never does.
    {
        const HostListenerGate::ScopedMute mute (processor.gate);
        params[0]->setValueNotifyingHost (0.5f);
    }
    pumpFor (20);
    EXPECT_TRUE (host.heard.isEmpty());
}

// What a change holds goes once the outermost hold is released, in order, one report per
// parameter until a gesture comes between, each with the value it has then, and one report of a
// change of the rest; released inside a call of the host's own (its set), it waits for the next
// turn after that call. Reports from another thread pass at once, hold or not.
TEST (HostListenerGate, HeldReportsGoOnceTheChangeIsOverAndNeverInsideTheHostsCall)
{
    GatedProcessor processor;
    WrapperRulesHost host (processor);
    auto& params = processor.getParameters();

    processor.gate.hold();
    processor.gate.hold();
    params[1]->setValueNotifyingHost (0.5f);
    params[1]->setValueNotifyingHost (0.75f);
    params[2]->beginChangeGesture();
    params[2]->setValueNotifyingHost (0.25f);
    params[2]->endChangeGesture();
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    processor.gate.release();
    pumpFor (20);
    EXPECT_TRUE (host.heard.isEmpty()) << "an inner release handed over";

    params[1]->setValue (1.0f); // the value it has when the hold ends
    processor.gate.release();
    EXPECT_EQ (host.heard.joinIntoString (", "), "p1=1, begin p2, p2=0.25, end p2");
    EXPECT_EQ (host.modifiedMarks.load(), 1);
    host.forget();

    // Released inside the host's set: the wrapper would drop it there.
    host.duringSet ([&]
    {
        const HostListenerGate::ScopedHostCall hostCall (processor.gate);
        processor.gate.hold();
        params[0]->setValueNotifyingHost (0.75f);
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
        processor.gate.release();
    });
    EXPECT_TRUE (host.dropped.isEmpty()) << host.dropped.joinIntoString (", ");
    EXPECT_EQ (host.modifiedMarks.load(), 0);
    EXPECT_TRUE (pumpUntil ([&] { return host.heard.size() == 1; }));
    EXPECT_EQ (host.heard.joinIntoString (", "), "p0=0.75");
    EXPECT_EQ (host.modifiedMarks.load(), 1);
    EXPECT_EQ (host.modifiedMarksDuringSets.load(), 0);
    host.forget();

    struct ThreadEar : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++heard; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::atomic<int> heard { 0 };
    } threadEar;
    processor.addListener (&threadEar);
    processor.gate.hold();
    std::thread ([&] { params[2]->setValueNotifyingHost (0.75f); }).join();
    EXPECT_EQ (threadEar.heard.load(), 1) << "a report from another thread waited";
    processor.gate.release();
    processor.removeListener (&threadEar);
}

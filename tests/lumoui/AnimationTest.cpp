/*
 * Tests three timer paths: the paint manager's animation tick, the RKTimer thread, and per-control
 * window timers. A control joins the animation with SetRunTimer(1) plus AddMTimer. The dialog's
 * SetMTimer starts the shared timer, and the driver's RunFor pumps its ticks and repaints.
 * RunAnimationTick runs one tick directly, without waiting for the timer. Every test that starts a
 * timer stops it with KillMTimer, KillTimer or window destruction before its controls are
 * destroyed.
 */
#include "LumoTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace LumoTest;

namespace {

// Steps a frame counter on every tick and asks for a repaint, as animated
// controls do.
class Spinner : public RecordingControl {
public:
    int OnControlTimer() override
    {
        // Counts each tick so tests can tell whether the animation reached the control.
        ++ticks;
        UpdateControl(1, 0);
        return 1;
    }
    void DrawControl(MGraphics& g, CRect) override
    {
        ++draws;
        // The colour follows the tick parity, so consecutive frames really differ and a repaint
        // shows.
        g.FillRect(m_rect, ticks % 2 ? 0xFFFF0000 : 0xFF0000FF);
    }
};

}

TEST(AnimationTimer, HiddenParentStopsTheTicks)
{
    Window w;
    auto* panel = AddTopLevel<MPanel>(*w.dialog, 1, CRect(0, 0, 100, 100));
    auto* spinner = AddChild<Spinner>(*panel, 2, CRect(10, 10, 30, 30));
    spinner->SetRunTimer(1);
    spinner->AddMTimer();

    auto& pm = w.dialog->GetPaintManager();
    pm.RunAnimationTick();
    EXPECT_EQ(spinner->ticks, 1);
    // Hiding the parent panel alone is enough to keep ticks from the child.
    panel->SetVisible(0);
    pm.RunAnimationTick();
    EXPECT_EQ(spinner->ticks, 1);
    panel->SetVisible(1);
    // With the panel shown again but the control's run flag cleared, it still gets no tick, so
    // both conditions gate it.
    spinner->SetRunTimer(0);
    pm.RunAnimationTick();
    EXPECT_EQ(spinner->ticks, 1);
}

TEST(AnimationTimer, TicksFromItsThreadRepaintOnTheWindowThread)
{
    Window w;
    auto* spinner = AddTopLevel<Spinner>(*w.dialog, 1, CRect(10, 10, 40, 40));
    spinner->SetRunTimer(1);
    spinner->AddMTimer();
    w.dialog->SetMTimer(10);
    auto const windowThread = std::this_thread::get_id();
    // About 200 ms of a 10 ms timer.
    w.driver.RunFor(200);
    w.dialog->KillMTimer(w.dialog->GetPaintManager().GetMTimerID());
    EXPECT_GT(spinner->ticks, 3);
    EXPECT_GT(spinner->draws, 3);
    // At most one paint per frame interval, however often the timer fires.
    EXPECT_LE(w.dialog->GetPaintManager().GetPaintCount(), 200u / 15u + 3u);
    EXPECT_EQ(std::this_thread::get_id(), windowThread);
}

TEST(AnimationTimer, SleepsWhileNoControlAnimatesAndWakesWhenOneStarts)
{
    Window w;
    auto* spinner = AddTopLevel<Spinner>(*w.dialog, 1, CRect(10, 10, 40, 40));
    // Registered without SetRunTimer(1), so no control animates and the timer starts asleep.
    spinner->AddMTimer();
    auto& pm = w.dialog->GetPaintManager();
    w.dialog->SetMTimer(10);
    EXPECT_TRUE(pm.IsAnimationSleeping());
    w.driver.RunFor(60);
    EXPECT_EQ(spinner->ticks, 0);

    spinner->SetRunTimer(1);
    // Setting the run flag wakes the timer at once, before any tick runs.
    EXPECT_FALSE(pm.IsAnimationSleeping());
    w.driver.RunFor(120);
    EXPECT_GT(spinner->ticks, 3);

    // The tick after the last animation stopped puts the timer to sleep.
    spinner->SetRunTimer(0);
    w.driver.RunFor(60);
    EXPECT_TRUE(pm.IsAnimationSleeping());
    w.dialog->KillMTimer(pm.GetMTimerID());
}

TEST(AnimationTimer, DestroyingTheWindowStopsTheTimerBeforeTheControlsGo)
{
    TestDriver driver;
    auto dialog = std::make_unique<RecordingDialog>();
    dialog->Create(nullptr, L"anim", WS_POPUP, 0, CRect(0, 0, 100, 100));
    auto* spinner = AddTopLevel<Spinner>(*dialog, 1, CRect(0, 0, 10, 10));
    spinner->SetRunTimer(1);
    spinner->AddMTimer();
    // A 1 ms timer plus the 20 ms sleep make sure the timer is firing when the window is
    // destroyed.
    dialog->SetMTimer(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dialog->DestroyWindow();
    // DestroyWindow itself has removed every timer before reset frees the dialog and its controls.
    // RunUntilIdle then drains anything left queued for the gone window.
    EXPECT_EQ(dialog->GetPaintManager().GetTimerCount(), 0u);
    dialog.reset();
    driver.RunUntilIdle();
}

TEST(RKTimerThread, KillFromTheCallbackIsSafe)
{
    struct SelfKilling : RKTimer {
        std::atomic<int> calls { 0 };
        // Stops any timer still running before the members the callback touches are destroyed.
        ~SelfKilling() override { KillTimer(); }
        void OnMTimer(unsigned id) override
        {
            ++calls;
            KillTimer(id);
        }
    } timer;
    unsigned id = timer.SetTimer(1, L"once", 0);
    ASSERT_NE(id, 0u);
    // Polls for up to about 200 ms for the timer to stop itself.
    for (int i = 0; i < 200 && timer.GetTimerIsRun(id); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(timer.GetTimerIsRun(id));
    // Exactly one call: killing the timer from inside OnMTimer stops further calls.
    EXPECT_EQ(timer.calls, 1);
}

TEST(RKTimerThread, ASleepingTimerDoesNotTickUntilWoken)
{
    struct Counting : RKTimer {
        std::atomic<int> calls { 0 };
        ~Counting() override { KillTimer(); }
        void OnMTimer(unsigned) override { ++calls; }
    } timer;
    unsigned id = timer.SetTimer(1, L"sleeper", 0);
    timer.SleepTimer(id);
    EXPECT_TRUE(timer.IsTimerSleeping(id));
    int before = timer.calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // At most a tick already under way when the sleep came.
    EXPECT_LE(timer.calls - before, 1);
    timer.WakeTimer(id);
    // Waits up to about 500 ms for five ticks after waking.
    for (int i = 0; i < 500 && timer.calls < before + 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(timer.calls, before + 5);
    EXPECT_TRUE(timer.GetTimerIsRun(id));
    EXPECT_EQ(timer.KillTimer(id), 0); // a sleeping timer stops too
}

TEST(WindowTimers, ControlTimerTicksUntilKilled)
{
    Window w;
    auto* c = AddTopLevel<RecordingControl>(*w.dialog, 1, CRect(0, 0, 10, 10));
    auto& pm = w.dialog->GetPaintManager();
    // Returns 1 when the timer starts and 0 for an id the same control is already running.
    EXPECT_EQ(pm.SetTimer(c, 1, 5), 1);
    EXPECT_EQ(pm.SetTimer(c, 1, 5), 0); // already running
    w.driver.RunFor(40);
    EXPECT_GT(c->ticks, 2);
    EXPECT_EQ(pm.KillTimer(c, 1), 1);
    int ticks = c->ticks;
    w.driver.RunFor(30);
    EXPECT_EQ(c->ticks, ticks);
    // After KillTimer returned 1 the same id can be started again.
    EXPECT_EQ(pm.SetTimer(c, 1, 5), 1); // a killed timer restarts
}

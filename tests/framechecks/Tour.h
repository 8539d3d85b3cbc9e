#pragma once
// A player's hand on the game for the frame checks' tours: each update is drawn
// and its frame checked (every frame, or every few), each fault gathered once with
// where the tour was, and the places the tour showed told when it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/shell/WinBTApp.h"
#include "platform/Window.h"
#include "tests/support/WalkGame.h"

namespace FrameTours {

class Tour {
public:
    // A text cut by an edge or in a fade is judged once it stood still this long.
    static constexpr int STILL_UPDATES = 30;
    // Long enough at a place for its still texts to be judged.
    static constexpr int LOOK = STILL_UPDATES + 15;
    // Checked frames a place must be shown in to have been looked at.
    static constexpr int LOOKED_AT = 12;
    static constexpr int SHOTS_KEPT = 12;

    Tour(TestSupport::ScreenSession& session, Zant::WinBTApp& app, TestSupport::FrameChecker& checker,
         const std::string& name)
        : mSession(session), mApp(app), mChecker(checker), mName(name)
    {
        Where("the start");
    }
    ~Tour()
    {
        printf("tour %s: %d frames checked\n%s\n", mName.c_str(), mChecked, mChecker.ReachReport().c_str());
        fflush(stdout);
        for (const std::string& fault : mFaults)
            ADD_FAILURE() << fault;
    }
    Tour(const Tour&) = delete;
    Tour& operator=(const Tour&) = delete;

    void Run(int updates)
    {
        for (int i = 0; i < updates; ++i)
            Step();
    }
    // Updates until the condition holds (at most limit); whether it came.
    bool RunUntil(const std::function<bool()>& condition, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }
    // The mouse to a point of the widget (its middle unless told), a click, and a
    // little time for what it does.
    void Click(const std::string& what, Zant::Widget* w, int x = -1, int y = -1)
    {
        ASSERT_NE(w, nullptr) << what;
        Where(what, mCheckEvery);
        const int64_t at =
            Platform::PackMousePos(w->mX + (x >= 0 ? x : w->mWidth / 2), w->mY + (y >= 0 ? y : w->mHeight / 2));
        mApp.HandleWindowMessage(Platform::Msg::MouseMove, 0, at);
        Run(5);
        mApp.HandleWindowMessage(Platform::Msg::LButtonDown, 0, at);
        Run(2);
        mApp.HandleWindowMessage(Platform::Msg::LButtonUp, 0, at);
        Run(LOOK);
    }
    // A key pressed and let go, with its character (0: none).
    void Key(int vk, int ch)
    {
        mApp.HandleWindowMessage(Platform::Msg::KeyDown, vk, 0);
        if (ch != 0)
            mApp.HandleWindowMessage(Platform::Msg::Char, ch, 0);
        mApp.HandleWindowMessage(Platform::Msg::KeyUp, vk, 0);
    }
    // Where the tour is, and every how many frames it checks one.
    void Where(const std::string& what, int checkEvery = 3)
    {
        mWhere = what + ": ";
        mCheckEvery = checkEvery;
        mChecker.JudgeStillAfter(std::max(1, STILL_UPDATES / checkEvery));
    }

private:
    void Step()
    {
        mApp.ProcessDeferredMessages();
        mSession.clock.Advance(10);
        mApp.UpdateOnce();
        mApp.FlushWidgetDeletions();
        mChecker.DrawDirty();
        if (++mFrames % mCheckEvery != 0)
            return;
        ++mChecked;
        bool fresh = false;
        for (const std::string& fault : mChecker.Check())
            fresh = mFaults.insert(mWhere + fault).second || fresh;
        // The first frames of its faults are kept to be looked at; the rest only told.
        if (fresh && mShots < SHOTS_KEPT)
            mChecker.SaveFrames("walk/tours", mName + "-" + std::to_string(++mShots));
    }

    TestSupport::ScreenSession& mSession;
    Zant::WinBTApp& mApp;
    TestSupport::FrameChecker& mChecker;
    std::string mName;
    std::set<std::string> mFaults;
    std::string mWhere;
    int mShots = 0;
    int mFrames = 0;
    int mChecked = 0;
    int mCheckEvery = 3;
};

inline void RunTour(const Walk::WalkScenario& tour)
{
    const std::string skipped = Walk::RunWalkGame(tour);
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

} // namespace FrameTours

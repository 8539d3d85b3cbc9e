#pragma once
// Checks of a frame as the widget manager's dirty drawing left it, for a game
// running headless into a frame of the check's own:
// - the redraw equals a full draw: every widget drawn afresh in the same state
//   gives the same pixels; a difference names the widget on top where the pixels
//   differ and the rectangle they lie in.
// - a widget not marked as blending (so not repainted from below when it alone is
//   marked dirty) redrawn alone, over anything at all, gives the full draw too.
// - every text of the frame (the text ledger: each string a font drew, with its
//   font, colour, widget and letters' rectangles): wholly inside the window; not
//   drawn over afterwards, inside its own widget or by a later widget covering it
//   only in part (one laid whole over it hides it rightly); and at least 4.5:1 by
//   its own colour against what is right round it (see TextContrast.h), in every
//   frame it shows, moving or still, drawn see-through in a fade or not. One cut
//   on one side by the window's edge or its clip may be on its way in or out: it
//   is judged when it stands still. One its clip cuts from two sides, or a clip
//   too small to hold it, is closed over: a fault at once.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/support/TextContrast.h"

namespace Zant {
class WinBTApp;
class Widget;
} // namespace Zant

namespace TestSupport {

// A widget's kind as a reader knows it ("Zant::TutorialPanel").
std::string WidgetName(const Zant::Widget* w);

// What the text check lets pass, each by a rule with its reason (the table in
// FrameChecks.cpp); the checker counts how often each was applied.
enum Allowance {
    ALLOW_NOTHING_SHOWS,
    ALLOW_LAID_OVER,
    ALLOW_ON_ITS_WAY,
    ALLOW_PASSING_UNDER,
    ALLOW_VEILED,
    ALLOW_SCREEN_FADE,
    ALLOW_DISABLED_LABEL,
    ALLOW_ZAPPER_FLASH,
    ALLOW_CREATURES_PASSING,
    ALLOW_RESULT_OVER_WORDS,
    ALLOW_STEALTH_WORD,
    NUM_ALLOWANCES
};
struct AllowanceRule {
    const char* name;
    const char* reason;
};
extern const AllowanceRule ALLOWANCES[NUM_ALLOWANCES];

// Where the game stands, as a reach count names it: its screen or dialog and,
// where it has them, its page or phase ("board: level end", "dialog Zant::KeyDialog
// \"Test Completed!\"").
std::vector<std::string> PlacesShown(Zant::WinBTApp& app);

// One step of a text on its way in or out: the same string at the same place,
// showing the same part of its letters.
struct FadeStep {
    std::string text;
    int x = 0, y = 0;
    int shownX = 0, shownY = 0, shownWidth = 0, shownHeight = 0;
    bool operator<(const FadeStep& o) const
    {
        return std::tie(text, x, y, shownX, shownY, shownWidth, shownHeight) <
               std::tie(o.text, o.x, o.y, o.shownX, o.shownY, o.shownWidth, o.shownHeight);
    }
};

class FrameChecker {
public:
    // The application's widget manager is pointed at the checker's frame.
    explicit FrameChecker(Zant::WinBTApp& app);
    FrameChecker(const FrameChecker&) = delete;
    FrameChecker& operator=(const FrameChecker&) = delete;

    // Points the manager at the frame again (a display switch re-targets it) and
    // marks every widget dirty when it was elsewhere.
    void Retarget();
    // The manager's dirty drawing of one frame, as the main loop draws it.
    void DrawDirty();
    // Checks the frame the dirty drawing left: the faults found, one a line. The
    // frame stays as the dirty drawing left it. texts false checks the redraw only.
    std::vector<std::string> Check(bool texts = true);
    // Texts cut by the window's edge or their clip (on their way in or out) are
    // judged once they stand still: shown in the same place and part in more than
    // `checks` checks in a row. Until this is called, never.
    void JudgeStillAfter(int checks) { mStillChecks = checks; }
    // Writes the frame as the dirty drawing left it and as a full draw gives it
    // under <build>/screenshots/<folder>/<name>-{redraw,full}.png.
    void SaveFrames(const std::string& folder, const std::string& name);

    Zant::MemoryImage& Frame() { return mFrame; }
    // The checked frames each place was shown in, and how often each allowance let
    // a text pass.
    const std::map<std::string, int>& Reached() const { return mReached; }
    const std::map<Allowance, long>& Allowed() const { return mAllowed; }
    // Both, one a line.
    std::string ReachReport() const;

private:
    // Each widget not marked as blending, redrawn alone as the manager redraws it
    // when it is marked dirty, over whatever lay there, must give the full draw.
    void AloneRedrawFaults(const ImageLib::Image& full, std::vector<std::string>& faults);

    Zant::WinBTApp& mApp;
    Zant::MemoryImage mFrame;
    ImageLib::Image mLastRedraw, mLastFull;
    // The drawings of the frame being checked, kept from check to check.
    TextFrames mFrames;
    void Allow(Allowance a) { ++mAllowed[a]; }

    int mStillChecks = 0;
    std::map<std::string, int> mReached;
    std::map<Allowance, long> mAllowed;
    std::map<FadeStep, int> mFadeSteps; // checks in a row each step has shown in
};

} // namespace TestSupport

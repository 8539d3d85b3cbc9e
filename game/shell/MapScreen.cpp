/*
 * Runs the chart shown between levels: the ship's route across a fixed set of dive sites, the
 * choice of the next site, and, once past the chart, the uncharted-waters panel. Reset prepares
 * each visit and sets mNeedsSetup; the next Update then offers the sites still open from the
 * current one, or takes the uncharted level when lost at sea. A choice extends mRoute and
 * mRouteDots, and a timer reveals the new leg's dots one at a time. Scroll and title positions are
 * smoothed once per Update and read by Draw.
 */
#include "game/shell/MapScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/Rect.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/common/BTTimer.h"
#include "game/common/Config.h"
#include "game/common/Simulation.h"
#include "game/play/TooltipWidget.h"
#include "game/profile/UserProfile.h"
#include "game/shell/UserProfileMgr.h"
#include "game/shell/WinBTApp.h"
#include "game/shell/XWidget.h"

namespace Zant {

namespace {

// Image slots for GetImage. The lettered chests follow their A image in order: a marker's image is
// the A image plus its slot, so slot 2 takes IMAGE_MAPCHEST_A + 2.
enum {
    IMAGE_MAPBG = 40,
    IMAGE_MAPSHIP = 41,
    IMAGE_POINT = 42,
    IMAGE_MAPSCREEN_ARCH = 62,
    IMAGE_POINT_GREEN = 69,
    IMAGE_MAPSHIPCOLOR = 70,
    IMAGE_MAPCHEST_A = 236,
    IMAGE_MAPCHEST_A_OPEN = 239,
};
constexpr int MESSAGE_DIALOG_ID = WinBTApp::MESSAGE_DIALOG_ID;
// The ship sheet holds frames of this size side by side; frame n starts at x = n * 50, so frame 3
// starts at 150.
constexpr int SHIP_FRAME_WIDTH = 50;
constexpr int SHIP_FRAME_HEIGHT = 45;
// Square frames of the swimming image; the blink frame is 0 or 6, so the source starts at x 0 or
// 360.
constexpr int GUMBO_FRAME = 60;
const char* const TITLE_TEXT = "Type the letter of the dive site you wish to explore";
const char* const CONTINUE_TEXT = "Press space bar to continue";

// One row per site: its place on the chart, the sites it leads to, and whether it is a secret
// detour. A -1 in the next list leads nowhere, and the loops that read the list check the range
// and skip it.
struct SiteRow {
    int x, y;
    std::vector<int> next;
    bool secret;
    const char* description;
};

// Indexed by site number; site 0 is the port where every route starts.
const SiteRow SITE_TABLE[MapScreen::NUM_SITES] = {
    {115, 42, {1}, false, "Your port of call."},
    {178, 82, {2, 6, 7}, false, "Beware the blue piranha!"},
    {277, 81, {3}, false, "Stealth sharks stalk these seas."},
    {336, 86, {8, 4}, false, "Beware the hammerhead and stealth sharks."},
    {464, 64, {5, 14}, false, "Polluted waters! Toxic and stealth sharks await."},
    {574, 81, {4}, true, "A secret level amidst the sewage!"},
    {91, 158, {9, 10}, false, "Stealth piranha want to meet you."},
    {259, 164, {12}, false, "Stealth sharks and bonus jellyfish!"},
    {401, 139, {14, 13}, false, "Beware the hammerhead and stealth sharks."},
    {67, 246, {21}, false, "The piranha in these waters are twice as strong."},
    {168, 215, {21, 11}, false, "Stealth sharks and stronger piranha."},
    {248, 227, {15, 16}, false, "Ghost sharks haunt these waters."},
    {297, 209, {13, 11}, false, "Beware the hammerhead and ghost sharks."},
    {383, 180, {17}, false, "The dreaded tiger shark awaits you!"},
    {471, 180, {19}, false, "Mutated fish, hammerheads, and stealth piranha!"},
    {230, 263, {23}, false, "Hammerheads and stronger stealth piranha!"},
    {286, 278, {23}, false, "Tiger sharks and stronger piranha."},
    {399, 244, {24, 18}, false, "Stealth hammerheads just below the surface."},
    {444, 252, {17}, true, "A secret level amongst the lava!"},
    {529, 238, {25}, false, "Ghost sharks come back to haunt you."},
    {46, 365, {21}, true, "A secret level by the bay!"},
    {86, 340, {26, 20}, false, "Stealth sharks and stronger piranha."},
    {196, 328, {23}, true, "A secret level amongst the rocks!"},
    {249, 320, {22, 28}, false, "Stealth hammerheads are hungry for you."},
    {363, 308, {28}, false, "Don't let the ghost sharks spook you."},
    {542, 284, {30}, false, "Tiger sharks and stealth hammerheads!"},
    {168, 381, {27}, false, "Hammerheads and piranha!"},
    {236, 406, {31, 32}, false, "Tiger sharks and every type of piranha!"},
    {294, 342, {29}, false, "Beware the toxic fish."},
    {387, 347, {34}, false, "Stealth tiger sharks!"},
    {526, 338, {34}, false, "Stealth tiger sharks, hungry for YOU!"},
    {303, 375, {33}, false, "Stealth tiger and normal sharks."},
    {292, 425, {33}, false, "Stealth hammerhead and ghost sharks."},
    {350, 420, {34}, false, "Toxic sharks!"},
    {448, 372, {35}, false, "Victory bay."},
    {496, 425, {-1}, false, "Gateway to the mysterious whirlpool."},
};

int ImageWidth(Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int ImageHeight(Image* image) { return image != nullptr ? image->GetHeight() : 0; }

// Draws an image centred on a point. With a tint, colourizing is switched on for that one draw and
// off again, so later images draw untinted. A missing image draws nothing.
void DrawCentred(Graphics* g, Image* image, int x, int y, const Color* tint)
{
    if (image == nullptr)
        return;
    const int left = x - image->GetWidth() / 2;
    const int top = y - image->GetHeight() / 2;
    if (tint == nullptr) {
        g->DrawImage(image, left, top);
        return;
    }
    g->SetColorizeImages(true);
    g->SetColor(*tint);
    g->DrawImage(image, left, top);
    g->SetColorizeImages(false);
}

} // namespace

// Keeps the last changes of the logical value in a ring and moves the drawn value by their mean,
// so it advances in even steps. The step is kept only when one more step would land within less
// than one mean of the logical value; otherwise, and whenever the mean is 0, the drawn value snaps
// to the logical one. With drawn 100, logical 98 and mean -1.5, the step gives 98.5 (check 1,
// under 1.5). With logical 99 the check gives 2, so it snaps to 99.
void MapScreen::Smoother::Step(int logical)
{
    ring[next] = logical - lastSeen;
    next = (next + 1) % static_cast<int>(ring.size());
    lastSeen = logical;
    double avg = 0;
    for (int change : ring)
        avg += change;
    avg /= static_cast<double>(ring.size());
    const double stepped = drawn + avg;
    drawn = std::fabs(avg) > std::fabs(stepped + avg - logical) ? stepped : logical;
}

// The route starts at the port. The title starts at the screen's right edge and slides left to
// half its width minus 120; Reset then prepares the first visit.
MapScreen::MapScreen(WinBTApp* app) : mApp(app), mTimer(new BTTimer())
{
    BuildSites();
    mRoute.push_back(0);
    mTimer->SetDisabled(true);
    Font* font = app->mFontRockwell13;
    mTitleTargetX = (font != nullptr ? font->StringWidth(TITLE_TEXT) : 0) / 2 - 120;
    mTitleX = app->mWidth;
    Reset();
}

// The markers still held, the link and the timer are owned here. Each leaves whatever manager
// holds it before it is deleted. Markers queued for deletion elsewhere have already been erased
// from mMarkers, so none is deleted twice.
MapScreen::~MapScreen()
{
    for (XWidget* marker : mMarkers) {
        if (marker->mWidgetManager != nullptr)
            marker->mWidgetManager->RemoveWidget(marker);
        delete marker;
    }
    if (mContinueLink != nullptr && mContinueLink->mWidgetManager != nullptr)
        mContinueLink->mWidgetManager->RemoveWidget(mContinueLink);
    delete mContinueLink;
    if (mTimer->mWidgetManager != nullptr)
        mTimer->mWidgetManager->RemoveWidget(mTimer);
    delete mTimer;
}

// Only the port starts visited.
void MapScreen::BuildSites()
{
    for (int n = 0; n < NUM_SITES; ++n) {
        const SiteRow& row = SITE_TABLE[n];
        MapSite& site = mSites[n];
        site.x = row.x;
        site.y = row.y;
        site.mDescription = row.description;
        site.mNumber = n;
        site.mNext = row.next;
        site.mSecret = row.secret;
        site.mVisited = n == 0;
    }
}

void MapScreen::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // The link is made once, on the first add, and reused after that. It stays hidden until the
    // scroll finishes or the screen is shown. Its bottom sits 10 px above the screen's bottom:
    // with a height of 480 and a 16 px font, its top is 480 - 26 - 10 = 444.
    if (mContinueLink == nullptr) {
        Font* font = mApp->mFontRockwell13;
        mContinueLink = new HyperlinkWidget(CONTINUE_ID, mApp);
        mContinueLink->mLabel = CONTINUE_TEXT;
        mContinueLink->SetFont(font);
        mContinueLink->mColor = Color(0, 255, 0);
        mContinueLink->mOverColor = Color(255, 255, 255);
        mContinueLink->mUnderlineSize = 1;
        mContinueLink->mDoFinger = true;
        const int labelWidth = font != nullptr ? font->StringWidth(CONTINUE_TEXT) : 0;
        const int fontHeight = font != nullptr ? font->GetHeight() : 0;
        mContinueLink->Resize(mApp->mWidth / 2 - labelWidth / 2, mApp->mHeight - (fontHeight + 10) - 10,
                              labelWidth + 10, fontHeight + 10);
        mContinueLink->SetVisible(false);
    }
    manager->AddWidget(mContinueLink);
    // The timer is added alongside the screen as one of the manager's widgets.
    manager->AddWidget(mTimer);
}

void MapScreen::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    manager->RemoveWidget(mContinueLink);
    manager->RemoveWidget(mTimer);
}

void MapScreen::ShowContinueLink(bool shown)
{
    if (mContinueLink == nullptr)
        return;
    // Shown and enabled always go together. The link is brought to the front so that markers added
    // later do not cover it.
    mContinueLink->SetVisible(shown);
    mContinueLink->SetDisabled(!shown);
    if (shown && mContinueLink->mWidgetManager != nullptr)
        mContinueLink->mWidgetManager->BringToFront(mContinueLink);
}

void MapScreen::SetVisible(bool visible)
{
    Widget::SetVisible(visible);
    ShowContinueLink(visible);
    for (XWidget* marker : mMarkers)
        marker->SetVisible(visible);
    // The warning comes before the hint is considered, and the hint is never flagged while lost at
    // sea.
    if (visible)
        WarnLostAtSea();
    UserProfile* profile = mApp->mCurProfile;
    if (!visible || profile == nullptr || profile->mMapHintShown || mLostAtSea)
        return;
    // The hint is due only when a site on offer is still unvisited but its chest is already open,
    // so an open chest will be on screen.
    for (int next : mSites[CurrentSite()].mNext)
        if (next >= 0 && next < NUM_SITES && !mSites[next].mVisited && profile->mSiteFlags[next])
            mShowHint = true;
}

void MapScreen::Reset()
{
    mTitleX = mApp->mWidth;
    ++mLevelNum;
    // Dots already sailed count as shown, so only a new leg's dots are revealed.
    mShownDots = static_cast<int>(mRouteDots.size());
    mArrivalSounds = 0;
    mChosenSite = -1;
    mTimer->SetDisabled(true);
    mNeedsSetup = true;
    mBlinkFrame = 0;
    mShowHint = false;
    mChosenLetter = ' ';
    mInputLocked = false;
    mApp->SelectCursor(0);
    mChoiceDots.clear();

    // A secret site leads back where the detour began and is not offered again.
    const int current = CurrentSite();
    mSites[current].mVisited = true;
    // Traced: with a route ending 4, 5 where 5 is secret, 5 leaves site 4's next list ({5, 14}
    // becomes {14}) and the route ends 4, 4. The ship then stands at 4 and only 14 is offered
    // next.
    if (mSites[current].mSecret && mRoute.size() >= 2) {
        const int previous = mRoute[mRoute.size() - 2];
        auto& next = mSites[previous].mNext;
        next.erase(std::remove(next.begin(), next.end(), current), next.end());
        mRoute.pop_back();
        mRoute.push_back(previous);
    }

    // The figures announce the level chosen next: past the chart that is one endless
    // level more than have been entered, and its speeds are raised as it starts.
    const int endless = mApp->mConfig != nullptr ? mApp->mConfig->GetEndlessLevelCount() + 1 : 1;
    static const char* const NAMES[] = {"Easy", "Normal", "Hard", "Expert", "X-Treme"};
    // Out-of-range difficulties are held to the five names.
    const int difficulty = std::clamp(mApp->mDifficulty, 0, 4);
    mDifficultyName = NAMES[difficulty];
    mBonusPercent = BonusPercent(difficulty, endless);
    mBlinkInterval = BlinkInterval(mBonusPercent);
}

// The percent added, scaled by the endless count: difficulty 0 with a count of 2 gives 50,
// difficulty 2 with a count of 3 gives 60, and difficulty 1 with a count of 1 gives about 22.2.
double MapScreen::BonusPercent(int difficulty, int endlessCount)
{
    const double n = endlessCount;
    switch (difficulty) {
    case 0:
        return n * 25;
    case 1:
        return n * 0.1 * 2.2222222222222223 * 100;
    case 2:
        return n * 20;
    case 3:
        return n * 0.1 * 1.7857142857142856 * 100;
    default:
        return n * 0.1 * 1.4285714285714286 * 100;
    }
}

// The number of updates between blinks. It shrinks as the bonus grows and never goes under 5: 25%
// gives (5 - 0) * 10 = 50, 100% gives (5 - 2) * 10 = 30, and 250% gives 0, which is raised to 5.
int MapScreen::BlinkInterval(double bonusPercent)
{
    return std::max(5, (5 - static_cast<int>(bonusPercent * 0.02)) * 10);
}

// Splits a leg into one part per 8 px of its length and puts a dot at each division from the
// second to the last but one, leaving the ends clear. From (115, 42) to (178, 82) the length is
// about 74.6, so n is 9 and six dots come, the first at (129, 50). A leg under 32 px gets no dots.
std::vector<std::pair<int, int>> MapScreen::CourseDots(int x0, int y0, int x1, int y1)
{
    std::vector<std::pair<int, int>> dots;
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int n = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) * 0.125);
    for (int i = 2; i <= n - 2; ++i)
        dots.emplace_back(x0 + dx * i / n, y0 + dy * i / n);
    return dots;
}

// How far left the chart can be drawn before its right edge meets the screen's; it is negative
// when the chart is wider than the screen. The view values count down to it.
int MapScreen::ScrollLimit() const { return mApp->mWidth - ImageWidth(mApp->GetImage(IMAGE_MAPBG)); }

XWidget* MapScreen::MakeMarker(int slot, int site, bool single)
{
    UserProfile* profile = mApp->mCurProfile;
    // The profile's site flag chooses the open or the closed chest, and the slot offset picks that
    // letter's chest.
    const bool open = profile != nullptr && profile->mSiteFlags[site];
    Image* image = mApp->GetImage((open ? IMAGE_MAPCHEST_A_OPEN : IMAGE_MAPCHEST_A) + slot);
    auto* marker = new XWidget(mApp, this, image, static_cast<char>('A' + slot));
    marker->mTooltip->SetText(mSites[site].mDescription, mApp->mFontRockwell13);
    marker->mSiteNumber = site;
    // When several sites are on offer, their markers are half transparent.
    if (!single)
        marker->mAlpha = 128;
    // Every marker takes the closed A chest's size and is centred on its site.
    Image* sizeImage = mApp->GetImage(IMAGE_MAPCHEST_A);
    const int w = ImageWidth(sizeImage);
    const int h = ImageHeight(sizeImage);
    marker->Resize(mSites[site].x - w / 2, mSites[site].y - h / 2, w, h);
    // A marker made before the screen has a manager is only kept in mMarkers.
    if (mWidgetManager != nullptr) {
        mWidgetManager->AddWidget(marker);
        marker->SetVisible(true);
        mWidgetManager->BringToFront(marker);
    }
    mMarkers.push_back(marker);
    return marker;
}

void MapScreen::OfferNextSites()
{
    const int current = CurrentSite();
    // Sites still open from here: in range and not yet visited.
    std::vector<int> open;
    for (int next : mSites[current].mNext)
        if (next >= 0 && next < NUM_SITES && !mSites[next].mVisited)
            open.push_back(next);

    // When there is not exactly one open site, the player chooses. Each open site's leg is drawn
    // in faint choice dots and gets a marker; when nothing is open there are no markers to choose.
    if (open.size() != 1) {
        mSiteChosen = false;
        // All route dots so far are drawn as travelled.
        mTravelledDots = static_cast<int>(mRouteDots.size());
        for (int next : open) {
            const auto dots = CourseDots(mSites[current].x, mSites[current].y, mSites[next].x, mSites[next].y);
            mChoiceDots.insert(mChoiceDots.end(), dots.begin(), dots.end());
        }
        for (size_t i = 0; i < open.size(); ++i)
            MakeMarker(static_cast<int>(i), open[i], false);
        // Sorted by chart x, stably, so markers at the same x keep their slot order. At most the
        // first three are relettered and given their letter's chest.
        if (mMarkers.size() >= 2) {
            // Lettered left to right, so that the letters read in the order of the chart.
            std::vector<XWidget*> byX = mMarkers;
            std::stable_sort(byX.begin(), byX.end(), [this](XWidget* a, XWidget* b) {
                return mSites[a->mSiteNumber].x < mSites[b->mSiteNumber].x;
            });
            UserProfile* profile = mApp->mCurProfile;
            for (size_t i = 0; i < byX.size() && i < 3; ++i) {
                const bool isOpen = profile != nullptr && profile->mSiteFlags[byX[i]->mSiteNumber];
                byX[i]->mLetter = static_cast<char>('A' + i);
                byX[i]->mImage =
                    mApp->GetImage((isOpen ? IMAGE_MAPCHEST_A_OPEN : IMAGE_MAPCHEST_A) + static_cast<int>(i));
            }
        }
        // A simulated run chooses at once instead of waiting for a key.
        if (Simulation().IsOn() && !mMarkers.empty()) {
            SimulatedChoice();
            return;
        }
        // Tooltips go in front of all the markers.
        for (XWidget* marker : mMarkers)
            if (mWidgetManager != nullptr)
                mWidgetManager->BringToFront(marker->mTooltip);
        mSinglePath = false;
        mNeedsSetup = false;
        ShowContinueLink(false);
        if (mShowHint)
            ShowMapHint(false);
        return;
    }

    // With exactly one open site, it is taken without asking: its leg joins the route, and the
    // letter A (or space) continues.
    const int next = open.front();
    mSiteChosen = true;
    mTravelledDots = static_cast<int>(mRouteDots.size());
    const auto dots = CourseDots(mSites[current].x, mSites[current].y, mSites[next].x, mSites[next].y);
    mRouteDots.insert(mRouteDots.end(), dots.begin(), dots.end());
    mRoute.push_back(next);
    mChosenSite = next;
    mChosenLetter = 'A';
    // A simulated run records the site and continues without sailing the leg.
    if (Simulation().IsOn()) {
        mNeedsSetup = false;
        Simulation().mPath.push_back(next);
        mApp->ButtonDepress(CONTINUE_ID);
        return;
    }
    // Starting the timer begins the dot reveal in Update, one dot per 500 ms.
    mTimer->SetDisabled(false);
    mTimer->Reset();
    mNeedsSetup = false;
    XWidget* marker = MakeMarker(0, next, true);
    if (mWidgetManager != nullptr) {
        mWidgetManager->BringToFront(marker->mTooltip);
        mWidgetManager->BringToFront(marker);
    }
    mSinglePath = true;
    if (mShowHint)
        ShowMapHint(true);
}

void MapScreen::SimulatedChoice()
{
    // The simulated player picks any way on, but never a secret detour: those lead
    // back, and every run should cross the whole chart. A few draws always find one.
    XWidget* pick = nullptr;
    // Draws a random marker up to 64 times until one is not secret; if none is found, the first
    // marker is used.
    for (int draw = 0; draw < 64 && pick == nullptr; ++draw) {
        XWidget* marker = mMarkers[static_cast<size_t>(mApp->GetGameRandom().Next()) % mMarkers.size()];
        if (!mSites[marker->mSiteNumber].mSecret)
            pick = marker;
    }
    if (pick == nullptr)
        pick = mMarkers.front();
    mChosenSite = pick->mSiteNumber;
    mChosenLetter = pick->mLetter;
    // These are set before ChooseSite, which keeps only the marker for mChosenSite.
    mSiteChosen = true;
    ChooseSite();
    Simulation().mPath.push_back(mChosenSite);
    mApp->ButtonDepress(CONTINUE_ID);
}

void MapScreen::ChooseUncharted()
{
    // Past the chart the next level is an endless one: a site number past the last.
    // Without it the continue key would find no chosen site and the player would be
    // stranded on the map.
    mNeedsSetup = false;
    mSiteChosen = true;
    // NUM_SITES is one past the last site index, so it names no site on the chart.
    mChosenSite = NUM_SITES;
    if (!Simulation().IsOn())
        return;
    // The simulated path marks the uncharted level with its own value instead of a site number.
    Simulation().mPath.push_back(UNCHARTED_PATH_MARK);
    mApp->ButtonDepress(CONTINUE_ID);
}

void MapScreen::ShowMapHint(bool single)
{
    // Shown once per profile: the pending flag is cleared here, and the profile is marked and
    // written back.
    mShowHint = false;
    UserProfile* profile = mApp->mCurProfile;
    if (profile != nullptr) {
        profile->mMapHintShown = true;
        if (mApp->mProfileMgr != nullptr)
            mApp->mProfileMgr->WriteUserProfileToRegistry(profile, false, true);
    }
    std::string text = "An open treasure chest means that you have visited this level before. Whenever you change "
                       "game difficulties, the list of levels that you have defeated will be cleared.";
    // With a single site an OK button is named and one more blank line is added; with several
    // sites the button label is empty.
    text += single ? "\n\n\n\n\n" : "\n\n\n\n";
    mApp->DoMessageDialog("INFO", text, single ? "OK" : "", true);
}

void MapScreen::ChooseSite()
{
    // Removes every marker except the chosen one. The others are queued for deletion through the
    // app and erased from mMarkers, so the destructor will not delete them again.
    for (auto it = mMarkers.begin(); it != mMarkers.end();) {
        XWidget* marker = *it;
        if (marker->mSiteNumber == mChosenSite) {
            ++it;
            continue;
        }
        if (mWidgetManager != nullptr)
            mWidgetManager->RemoveWidget(marker);
        mApp->QueueWidgetDeletion(marker);
        it = mMarkers.erase(it);
    }
    mChoiceDots.clear();
    // The leg is drawn from the site before the choice, read before mRoute grows.
    const int previous = CurrentSite();
    mRoute.push_back(mChosenSite);
    const auto dots =
        CourseDots(mSites[previous].x, mSites[previous].y, mSites[mChosenSite].x, mSites[mChosenSite].y);
    mRouteDots.insert(mRouteDots.end(), dots.begin(), dots.end());
    mTimer->SetDisabled(false);
    mTimer->Reset();
    mSinglePath = true;
    mNeedsSetup = false;
}

void MapScreen::SnapView()
{
    // The view of a game that was out there before: its player has been warned.
    mScrolling = false;
    mWarningDue = false;
    // Jumps the view straight to its limit, with no scroll and no warning left pending.
    mViewX = mViewY = ScrollLimit();
}

void MapScreen::SetLostAtSea(bool lost)
{
    // Scroll and warning are armed only on the change to lost; further calls with true do not arm
    // them again.
    if (lost && !mLostAtSea) {
        mScrolling = true;
        mWarningDue = true;
    }
    mLostAtSea = lost;
}

void MapScreen::WarnLostAtSea()
{
    // The warning opens with the map, before the map takes a key: a space typed on
    // at once must not start the next level unseen. A simulated run reads no warnings.
    if (!mWarningDue || !mLostAtSea || Simulation().IsOn())
        return;
    mWarningDue = false;
    // The scroll would run on unseen behind the warning: the warning stands over
    // the uncharted waters already in view.
    mViewX = mViewY = ScrollLimit();
    // Finishing here counts the expedition, unlocks input and shows the link at once.
    if (mScrolling)
        FinishScroll();
    mApp->DoMessageDialog("WARNING!",
                          "You are lost at sea!\nIn these uncharted\nwaters, only one thing is certain:\nthe fish keep "
                          "getting hungrier.\n",
                          "OK", true);
}

void MapScreen::RemoveSiteWidgets()
{
    // The same removal as in ChooseSite, applied to every marker.
    for (XWidget* marker : mMarkers) {
        if (mWidgetManager != nullptr)
            mWidgetManager->RemoveWidget(marker);
        mApp->QueueWidgetDeletion(marker);
    }
    mMarkers.clear();
}

// While a message dialog is open, the title stops sliding and is not drawn.
bool MapScreen::MessageOpen() { return mApp->FindDialog(MESSAGE_DIALOG_ID) != nullptr; }

void MapScreen::UpdateScroll()
{
    const int limit = ScrollLimit();
    // Finishing is checked after every step, and at once when there is nothing to
    // scroll: the expedition is always counted and the input always unlocked.
    if (mViewX <= limit && mViewY <= limit) {
        FinishScroll();
        return;
    }
    // The view moves one pixel per step, x first until it reaches the limit, then y: from 40 px
    // right of the limit, x takes 40 updates before y starts. Input and the continue link stay off
    // until it finishes.
    mInputLocked = true;
    if (mContinueLink != nullptr) {
        mContinueLink->SetVisible(false);
        mContinueLink->SetDisabled(true);
    }
    if (mViewX > limit)
        --mViewX;
    else
        --mViewY;
    if (mViewX <= limit && mViewY <= limit)
        FinishScroll();
}

void MapScreen::FinishScroll()
{
    mScrolling = false;
    mInputLocked = false;
    UserProfile* profile = mApp->mCurProfile;
    // Only an open expedition is counted. Its flag is cleared first, so a second finish does not
    // count it again.
    if (profile != nullptr && profile->mExpeditionOpen) {
        profile->mExpeditionOpen = false;
        // Counted on within 0 and the int's end, whatever a damaged store held.
        profile->mExpeditions = std::clamp(profile->mExpeditions, 0, std::numeric_limits<int>::max() - 1) + 1;
        if (mApp->mProfileMgr != nullptr)
            mApp->mProfileMgr->WriteUserProfileToRegistry(profile, false, false);
    }
    ShowContinueLink(true);
}

void MapScreen::Update()
{
    if (mDisabled)
        return;
    // StepDrawnValues runs last, so the smoothed values follow this update's logical ones.
    Widget::Update();
    if (mScrolling)
        UpdateScroll();
    // The title slides 2 px per update towards its target and pauses while a message dialog is
    // open.
    if (mTitleX > mTitleTargetX && !MessageOpen()) {
        MarkDirty();
        mTitleX -= 2;
    }
    // Every 11th update moves the ship to the next of its six frames.
    if (mUpdateCnt % 11 == 0) {
        MarkDirty();
        mShipFrame = (mShipFrame + 1) % 6;
    }
    // This runs once per Reset: every path it takes clears mNeedsSetup.
    if (!mLostAtSea && mNeedsSetup)
        OfferNextSites();
    else if (mLostAtSea && mNeedsSetup)
        ChooseUncharted();
    if (!mTimer->mStopped && mTimer->GetElapsed() >= 500) {
        // Each 500 ms one more dot shows, with a ship sound. Once all the dots show, the bell
        // sounds up to three times, 500 ms apart, and the fourth tick stops the timer.
        ++mShownDots;
        const int total = static_cast<int>(mRouteDots.size());
        if (mShownDots < total) {
            MarkDirty();
            mTimer->Reset();
            mApp->PlaySound(SOUND_SHIPMOVE);
        } else {
            mShownDots = total;
            if (++mArrivalSounds <= 3) {
                mApp->PlaySound(SOUND_DIVEBELL1);
                mTimer->Reset();
            } else {
                mTimer->SetDisabled(true);
            }
        }
    }
    // The blink frame toggles between 0 and 6 every mBlinkInterval updates.
    if (mBlinkInterval > 0 && mUpdateCnt % mBlinkInterval == 0)
        mBlinkFrame = mBlinkFrame == 0 ? 6 : 0;
    StepDrawnValues();
}

void MapScreen::KeyChar(char c)
{
    // Letters are compared in upper case, as the markers are lettered.
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    // Space or the chosen letter continues even while input is locked. After Reset the chosen
    // letter is a space, so only space matches until a site is chosen.
    if (c == ' ' || c == mChosenLetter) {
        mApp->ButtonDepress(CONTINUE_ID);
        return;
    }
    if (mInputLocked || mSiteChosen)
        return;
    for (XWidget* marker : mMarkers)
        if (marker->mLetter == c) {
            // A letter picks its marker the same way a mouse press on that marker would.
            marker->MouseDown(0, 0, 1);
            return;
        }
}

void MapScreen::DrawCourse(Graphics* g)
{
    Image* point = mApp->GetImage(IMAGE_POINT);
    Image* green = mApp->GetImage(IMAGE_POINT_GREEN);
    // Dots already sailed are white at alpha 168, dots revealed on the current leg are green, and
    // the rest are green at alpha 128. Choice dots are always faint.
    const Color travelled(255, 255, 255, 168);
    const Color faint(255, 255, 255, 128);
    const int total = static_cast<int>(mRouteDots.size());
    for (int i = 0; i < total; ++i) {
        const auto& [x, y] = mRouteDots[i];
        if (i < mTravelledDots)
            DrawCentred(g, point, x, y, &travelled);
        else if (i < mShownDots)
            DrawCentred(g, green, x, y, nullptr);
        else
            DrawCentred(g, green, x, y, &faint);
    }
    for (const auto& [x, y] : mChoiceDots)
        DrawCentred(g, green, x, y, &faint);

    // While a leg is sailed the ship waits at its start.
    const size_t shipIndex = mSinglePath && mRoute.size() >= 2 ? mRoute.size() - 2 : mRoute.size() - 1;
    Image* sign = mApp->GetImage(IMAGE_MAPSHIP);
    // Every site before the ship's gets the sign image.
    for (size_t i = 0; i < shipIndex; ++i)
        DrawCentred(g, sign, mSites[mRoute[i]].x, mSites[mRoute[i]].y, nullptr);
    if (Image* ship = mApp->GetImage(IMAGE_MAPSHIPCOLOR)) {
        const MapSite& site = mSites[mRoute[shipIndex]];
        // The frame is drawn 25 and 22 px back from the site, about half its size, so it sits
        // centred there.
        g->DrawImage(ship, site.x - 25, site.y - 22,
                     Rect(mShipFrame * SHIP_FRAME_WIDTH, 0, SHIP_FRAME_WIDTH, SHIP_FRAME_HEIGHT));
    }
}

void MapScreen::DrawUncharted(Graphics* g)
{
    // A panel as the game's others: brass framed with a dark edge, and black enough
    // under it for the red of the difficulty to read.
    const Rect panel(100, 60, 440, 204);
    g->SetColor(Color(0, 0, 0));
    g->FillRect(panel);
    g->SetColor(Color(10, 20, 32));
    // The dark edge lies on the panel's outermost pixels, and the brass lies on the two rings just
    // inside it.
    g->DrawRect(panel.x, panel.y, panel.width - 1, panel.height - 1);
    g->SetColor(Color(184, 137, 59));
    for (int i = 1; i <= 2; ++i)
        g->DrawRect(panel.x + i, panel.y + i, panel.width - 1 - 2 * i, panel.height - 1 - 2 * i);
    if (Image* gumbo = mApp->GetImage(IMAGE_GUMBO_SWIM))
        g->DrawImage(gumbo, 128, 105, Rect(mBlinkFrame * GUMBO_FRAME, 0, GUMBO_FRAME, GUMBO_FRAME));
    char level[48];
    std::snprintf(level, sizeof level, "^F7F776^LEVEL %d", mLevelNum);
    g->SetFont(mApp->mFontCourier15Bold);
    WriteString(g, level, 120, 95, 400, 0);
    g->SetFont(mApp->mFontRockwell13);
    WriteWordWrapped(g, Rect(205, 115, 325, 200),
                     "^FFFFFF^You are in uncharted and deadly waters. Each new level will be more ferocious than the "
                     "last. How much further can you go?");
    char bonus[96];
    // The bonus is shown truncated: Hard with 40.0 reads "Hard + 40%".
    std::snprintf(bonus, sizeof bonus, "^FFFFFF^Difficulty: ^FF0000^%s + %d%%", mDifficultyName.c_str(),
                  static_cast<int>(mBonusPercent));
    WriteWordWrapped(g, Rect(205, 225, 325, 200), bonus);
}

void MapScreen::DrawArch(Graphics* g, int viewX, int viewY)
{
    // The arch is drawn at the chart's offset, so it moves with the chart.
    if (Image* arch = mApp->GetImage(IMAGE_MAPSCREEN_ARCH))
        g->DrawImage(arch, viewX + 443, viewY + 341);
}

void MapScreen::StepDrawnValues()
{
    // Once an update, not once a draw: a frame drawn twice (a redraw and a full draw
    // of one moment, a dialog over the chart) must show the same picture, and the
    // values must not run on by how often the screen happens to be drawn.
    const int before[3] = {int(mDrawnViewX.drawn), int(mDrawnViewY.drawn), int(mDrawnTitleX.drawn)};
    // The view smoothers step only while scrolling. The title's smoother steps only under the same
    // conditions in which Draw shows the title, so it does not drift while hidden.
    if (mScrolling) {
        mDrawnViewX.Step(mViewX);
        mDrawnViewY.Step(mViewY);
    }
    const bool linkHidden = mContinueLink == nullptr || !mContinueLink->mVisible;
    if (linkHidden && !mInputLocked)
        mDrawnTitleX.Step(mTitleX);
    // A repaint is requested only when a drawn position moves by a whole pixel.
    if (before[0] != int(mDrawnViewX.drawn) || before[1] != int(mDrawnViewY.drawn) ||
        before[2] != int(mDrawnTitleX.drawn))
        MarkDirty();
}

void MapScreen::Draw(Graphics* g)
{
    const bool linkHidden = mContinueLink == nullptr || !mContinueLink->mVisible;
    // While scrolling, the smoothed view is drawn; otherwise the logical one is.
    const int viewX = mScrolling ? static_cast<int>(mDrawnViewX.drawn) : mViewX;
    const int viewY = mScrolling ? static_cast<int>(mDrawnViewY.drawn) : mViewY;
    if (Image* chart = mApp->GetImage(IMAGE_MAPBG))
        g->DrawImage(chart, viewX, viewY);

    Font* rockwell = mApp->mFontRockwell13;
    if (!mLostAtSea) {
        g->SetColor(Color(0, 0, 0, 180));
        g->FillRect(0, 0, mWidth, 30);
        char level[24];
        std::snprintf(level, sizeof level, "Level %d", mLevelNum);
        Font* title = mApp->mFontMyriad14Bold;
        g->SetFont(title);
        g->SetColor(Color(255, 255, 255));
        g->DrawString(level, 10, 19);
        g->SetFont(rockwell);
        g->SetColor(Color(0, 255, 0));
        // The run's ship, chosen when the level ended: drawing must not draw from the
        // game's generator, or a recorded game would depend on the frame rate.
        const int headingX = (title != nullptr ? title->StringWidth(level) : 0) + 40;
        if (mSiteChosen) {
            g->DrawString("Salvage the treasure of the ", headingX, 19);
            // The ship name follows the lead-in text, placed by that text's measured width.
            g->DrawString(mApp->mShipName, headingX + (rockwell != nullptr ? rockwell->StringWidth("Salvage the treasure of the ") : 0), 19);
        } else {
            g->DrawString("Which site will you explore next?", headingX, 19);
        }
        DrawCourse(g);
    } else {
        // The chart's compass and rope belong to the chart: the panel that
        // announces the next level lies over them, not under.
        DrawArch(g, viewX, viewY);
        if (!mInputLocked)
            DrawUncharted(g);
        const int limit = ScrollLimit();
        const int limitY = mApp->mHeight - ImageHeight(mApp->GetImage(IMAGE_MAPBG));
        // The ship shows only once the view stands exactly at both limits, at the end of the
        // scroll.
        if (mViewX == limit && mViewY == limitY)
            if (Image* ship = mApp->GetImage(IMAGE_MAPSHIPCOLOR))
                g->DrawImage(ship, 486, 403,
                             Rect(mShipFrame * SHIP_FRAME_WIDTH, 0, SHIP_FRAME_WIDTH, SHIP_FRAME_HEIGHT));
    }

    // Drawn over the route dots on the chart.
    if (!mLostAtSea)
        DrawArch(g, viewX, viewY);
    const int linkTop = mContinueLink != nullptr ? mContinueLink->mY : mHeight;
    g->SetColor(Color(0, 0, 0, 180));
    // The band below the link's top backs both the link and the title, which share that height.
    g->FillRect(0, linkTop, mWidth, mHeight - linkTop);
    if (linkHidden && !mInputLocked && !MessageOpen() && rockwell != nullptr) {
        g->SetFont(rockwell);
        g->SetColor(Color(255, 255, 255));
        // The title's baseline sits 6 px below the band's top plus the font's ascent.
        g->DrawString(TITLE_TEXT, static_cast<int>(mDrawnTitleX.drawn), linkTop + rockwell->GetAscent() + 6);
    }
}

} // namespace Zant

#include "game/play/Board.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdlib>

#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "framework/sound/SoundInstance.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/creatures/BackgroundFish.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/BossShot.h"
#include "game/creatures/Clam.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/ProjectileBoss.h"
#include "game/creatures/Shark.h"
#include "game/common/BTTimer.h"
#include "game/play/BonusText.h"
#include "game/play/Bubble.h"
#include "game/play/Player.h"
#include "framework/app/ZantApp.h"
#include "framework/util/MersenneTwister.h"
#include "game/assets/GameAssets.h"
#include "game/play/BoardHost.h"

namespace Zant {

namespace {

int ImageHeight(BoardHost* app, int index)
{
    Image* image = app->Assets().GetImage(index);
    return image ? image->GetHeight() : 0;
}

template <typename T>
void DeleteAll(std::vector<T*>& list)
{
    for (T* item : list)
        delete item;
    list.clear();
}

} // namespace

BoardHeader::BoardHeader(Player* player, BoardHost* app) : mPlayer(player), mFont(app->Assets().mFontMyriad14Bold), mApp(app) {}

Board::Board(BoardHost* app) : mApp(app), mAssets(app->Assets())
{
    for (BTTimer** timer : {&mPauseTimer, &mGameClock, &mWaveTimer, &mWordTimer, &mHintTimer, &mLastTimer,
                            &mMessageTimer, &mZapperTimer, &mTallyTimer})
        *timer = new BTTimer();
    mHintTimer->SetDisabled(true);
    mTallyTimer->SetDisabled(true);
    mGameClock->SetDisabled(true);

    mPlayer = new Player(app);
    mLevelStartLives = mPlayer->mLives;
    mHeader = new BoardHeader(mPlayer, app);

    mEffectsOn = app->EffectsOn();
    mZapperChargeInterval = app->GetConfig() && app->GetConfig()->IsAbyssMode() ? 1250 : 2500;
    MersenneTwister& random = app->GetGameRandom();
    mTreasureShow[1].mFrame = 4 + random.Next() % 4;
    mTreasureShow[2].mFrame = 8 + random.Next() % 4;

    for (int i = 0; i < SIN_TABLE_SIZE; ++i)
        mSinTable[i] = std::sin(i * 0.3183098861837907);

    const int tileHeight = ImageHeight(app, IMAGE_WATER1);
    for (int i = 0; i < 2; ++i) {
        mBackLayer[i].mX = 0.0;
        mBackLayer[i].mY = i * tileHeight;
    }
    for (double& layer : mLayerY)
        layer = mHeight;
    mFloorY = mHeight;

    mBackTileHeight = tileHeight;
    mLeadInHeight = ImageHeight(app, IMAGE_TOPBACKGROUND);
    mPlayAreaBottom = app->ScreenHeight() - ImageHeight(app, IMAGE_STATUSBARX);

    mDoneImages[0] = mAssets.GetImage(IMAGE_SONAR_SWEEP_0);
    mDoneImages[1] = mAssets.GetImage(IMAGE_SONAR_SWEEP2_0);
    mDoneImages[2] = mAssets.mSonarSweeps.empty() ? nullptr : mAssets.mSonarSweeps.front();
    mDoneImages[3] = mAssets.mSonarSweeps2.empty() ? nullptr : mAssets.mSonarSweeps2.front();

    // Room enough for every panel and a busy burst of points: placing them never
    // grows these.
    mOverlayBoxes.reserve(64);
    mRulerCovers.reserve(128);
    mWordBoxes.reserve(64);
    mRisingOrder.reserve(64);
    mPlacedBoxes.reserve(64);
    mBadgeTop.reserve(48);
    mBadgeBottom.reserve(48);

    mAccuracyBadge = new AccuracyBadge();
    mAccuracyBadge->mX = mWidth / 2;
    mAccuracyBadge->mY = mHeight;
}

Board::~Board()
{
    if (mApp->AmbienceLoop())
        mApp->AmbienceLoop()->Stop();
    // The game-over dialog goes with its board, but only this board's own: after
    // "play again" the next board's dialog holds the same id while this board still
    // waits for its deletion. Its diver tells them apart (it is alive until below).
    if (mGameOverDialog != nullptr)
        mApp->CloseGameOverDialog(mPlayer);
    delete mPlayer;
    DeleteAll(mSharks);
    DeleteAll(mPiranhas);
    DeleteAll(mBubbles);
    DeleteAll(mClams);
    DeleteAll(mDepthMarks);
    delete mHeader;
    delete mAccuracyBadge;
    DeleteAll(mBackgroundFish);
    DeleteAll(mBonusTexts);
    delete mLevelDonePanel;
    // Nothing else holds the jellyfish still in the list: they go with the board.
    DeleteAll(mBonusCreatures);
    // The boss goes while the timers it and its shots reach are still there.
    delete mBoss;
    mBoss = nullptr;
    for (BTTimer* timer : Timers()) {
        if (timer && timer->mWidgetManager)
            timer->mWidgetManager->RemoveWidget(timer);
        delete timer;
    }
}

std::array<BTTimer*, Board::NUM_TIMERS> Board::Timers() const
{
    return {mPauseTimer, mGameClock, mWaveTimer, mWordTimer, mHintTimer, mLastTimer, mMessageTimer, mZapperTimer,
            mTallyTimer};
}

void Board::AddBubble(int x, int y)
{
    auto* bubble = new Bubble(mApp);
    bubble->SetX(x);
    bubble->SetY(y);
    mBubbles.push_back(bubble);
}

namespace {

// What a floating text keeps clear of: the boxes drawn over it, the creatures' words
// and the other live texts (not the text itself), each with a gap round it.
class Obstacles {
public:
    Obstacles(const std::vector<Rect>& overlays, const std::vector<Rect>& words, const std::vector<BonusText*>& texts,
              const BonusText* self)
        : mOverlays(overlays), mWords(words), mTexts(texts), mSelf(self)
    {
    }

    template <typename F>
    void ForEach(F&& f) const
    {
        for (const Rect& box : mOverlays)
            f(box);
        for (const Rect& box : mWords)
            f(box);
        for (const BonusText* text : mTexts)
            if (text != mSelf && text->mState != BonusText::DONE)
                f(text->DrawnBox());
    }

    bool Clear(const Rect& spot, int gap) const
    {
        bool clear = true;
        ForEach([&](const Rect& other) {
            if (clear && Rect(other.x - gap, other.y - gap, other.width + 2 * gap, other.height + 2 * gap)
                             .Intersects(spot))
                clear = false;
        });
        return clear;
    }

private:
    const std::vector<Rect>& mOverlays;
    const std::vector<Rect>& mWords;
    const std::vector<BonusText*>& mTexts;
    const BonusText* mSelf;
};

// Where a floating text's box goes: as near as it can to where it is, wholly inside
// the field and clear of the obstacles (beside or above or below one of them); none
// when nothing is clear.
std::optional<Rect> FreeSpot(const Rect& box, const Rect& field, const Obstacles& obstacles, int gap)
{
    const auto inside = [&](int x, int y) {
        return Rect(std::clamp(x, field.x, std::max(field.x, int(field.Right()) - box.width)),
                    std::clamp(y, field.y, std::max(field.y, int(field.Bottom()) - box.height)), box.width,
                    box.height);
    };
    const Rect home = inside(box.x, box.y);
    if (obstacles.Clear(home, gap))
        return home;
    Rect best = home;
    int bestCost = -1;
    const auto tryColumn = [&](int x) {
        const auto tryRow = [&](int y) {
            const Rect spot = inside(x, y);
            const int cost = std::abs(spot.x - home.x) + std::abs(spot.y - home.y);
            if ((bestCost < 0 || cost < bestCost) && obstacles.Clear(spot, gap)) {
                best = spot;
                bestCost = cost;
            }
        };
        tryRow(box.y);
        obstacles.ForEach([&](const Rect& other) {
            tryRow(other.y - gap - box.height);
            tryRow(int(other.Bottom()) + gap);
        });
    };
    tryColumn(box.x);
    obstacles.ForEach([&](const Rect& other) {
        tryColumn(other.x - gap - box.width);
        tryColumn(int(other.Right()) + gap);
    });
    if (bestCost < 0)
        return std::nullopt;
    return best;
}

} // namespace

void Board::AddBonusText(const std::string& text, int x, int y, Font* font)
{
    // Orange to red over the sea, the pale rocks by the wreck and the creatures:
    // in a dark rim.
    auto* bonus = new BonusText(text, font ? font : mAssets.OutlinedFont(mAssets.mFontUnsteady22));
    bonus->SetX(x);
    bonus->SetY(y);
    mBonusTexts.push_back(bonus);
    // Shown where they were won, but whole and apart: points won at the field's
    // edge would be cut by it, those won low hidden by the status bar, those won
    // under a panel of the board hidden by it, and kills in quick succession at
    // one spot would print their points over each other.
    PlaceBonusText(bonus, OverlayBoxes());
}

const std::vector<Rect>& Board::CreatureWordBoxes(bool swept)
{
    // A word swept over what its creature covers in this many updates at its speed:
    // a text placed clear of that is not caught up with at once.
    constexpr double SWEEP_UPDATES = 40.0;
    constexpr int MIN_SWEEP = 8;
    mWordBoxes.clear();
    const auto add = [&](Enemy* creature) {
        const Rect word = creature->WordBox();
        if (word.width <= 0 || word.height <= 0)
            return;
        if (!swept) {
            mWordBoxes.push_back(word);
            return;
        }
        const int dx = std::max(MIN_SWEEP, int(std::abs(creature->mVelX) * SWEEP_UPDATES));
        const int dy = std::max(MIN_SWEEP, int(std::abs(creature->mVelY) * SWEEP_UPDATES));
        mWordBoxes.push_back(Rect(word.x - dx, word.y - dy, word.width + 2 * dx, word.height + 2 * dy));
    };
    for (Shark* shark : mSharks)
        add(shark);
    for (Piranha* piranha : mPiranhas)
        add(piranha);
    for (BonusCreature* creature : mBonusCreatures)
        add(creature);
    if (mBoss != nullptr)
        for (Projectile* shot : mBoss->GetShots())
            add(shot);
    return mWordBoxes;
}

void Board::PlaceBonusText(BonusText* text, const std::vector<Rect>& overlays)
{
    if (text->mFont == nullptr)
        return;
    const Rect box = text->DrawnBox();
    const Rect field(0, HEADER_HEIGHT, mWidth, mPlayAreaBottom - HEADER_HEIGHT);
    const std::vector<Rect>& words = CreatureWordBoxes(true);
    static const std::vector<Rect> NO_WORDS;
    static const std::vector<BonusText*> NO_TEXTS;
    std::optional<Rect> spot = FreeSpot(box, field, Obstacles(overlays, words, mBonusTexts, text), BONUS_TEXT_GAP);
    if (!spot && FreeSpot(box, field, Obstacles(overlays, words, NO_TEXTS, text), BONUS_TEXT_GAP)) {
        // No room left among the figures (a burst of words faster than the points
        // fade): the oldest, read the longest, gives way, rather than the new one
        // being drawn over it.
        for (auto it = mBonusTexts.begin(); !spot && it != mBonusTexts.end(); ++it) {
            if (*it == text || (*it)->mState == BonusText::DONE)
                continue;
            (*it)->mState = BonusText::DONE;
            spot = FreeSpot(box, field, Obstacles(overlays, words, mBonusTexts, text), BONUS_TEXT_GAP);
        }
    } else if (!spot && FreeSpot(box, field, Obstacles(overlays, NO_WORDS, NO_TEXTS, text), BONUS_TEXT_GAP)) {
        // The words the player must type leave it no room: it gives way to them.
        text->mState = BonusText::DONE;
        return;
    }
    // Where the board's own panels leave no room at all, it keeps its place.
    const Rect place = spot.value_or(Rect(std::clamp(box.x, field.x, std::max(field.x, int(field.Right()) - box.width)),
                                          std::clamp(box.y, field.y, std::max(field.y, int(field.Bottom()) - box.height)),
                                          box.width, box.height));
    text->SetX(text->mX + (place.x - box.x));
    text->SetY(text->mY + (place.y - box.y));
}

void Board::StackBonusTexts()
{
    const std::vector<Rect>& overlays = OverlayBoxes();
    // A panel shown over a text since it was placed, or a creature's word come near
    // it: the text moves out of the way.
    for (BonusText* text : mBonusTexts) {
        const Rect box = text->DrawnBox();
        const Rect near(box.x - BONUS_TEXT_GAP, box.y - BONUS_TEXT_GAP, box.width + 2 * BONUS_TEXT_GAP,
                        box.height + 2 * BONUS_TEXT_GAP);
        const auto meets = [&](const std::vector<Rect>& boxes, const Rect& r) {
            return std::any_of(boxes.begin(), boxes.end(), [&](const Rect& other) { return other.Intersects(r); });
        };
        if (text->mState != BonusText::DONE && (meets(overlays, box) || meets(CreatureWordBoxes(false), near)))
            PlaceBonusText(text, overlays);
    }
    // Top down (the list in the order they were made where two are level), each
    // stops under whatever stands above it in its columns.
    mRisingOrder.assign(mBonusTexts.begin(), mBonusTexts.end());
    for (size_t i = 1; i < mRisingOrder.size(); ++i) {
        BonusText* text = mRisingOrder[i];
        const int top = text->DrawnBox().y;
        size_t j = i;
        for (; j > 0 && mRisingOrder[j - 1]->DrawnBox().y > top; --j)
            mRisingOrder[j] = mRisingOrder[j - 1];
        mRisingOrder[j] = text;
    }
    mPlacedBoxes.clear();
    for (BonusText* text : mRisingOrder) {
        const Rect box = text->DrawnBox();
        int limit = HEADER_HEIGHT;
        const auto stopUnder = [&](const Rect& other) {
            if (other.x < box.Right() && box.x < other.Right())
                limit = std::max(limit, int(other.Bottom()) + BONUS_TEXT_GAP);
        };
        for (const Rect& other : mPlacedBoxes)
            stopUnder(other);
        for (const Rect& over : overlays)
            if (over.Bottom() <= box.y)
                stopUnder(over);
        text->mTopLimit = limit;
        mPlacedBoxes.push_back(box);
    }
}

} // namespace Zant

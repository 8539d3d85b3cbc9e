/*
 * The diver's score, lives and animation. Update advances the frame counter, the hose animation,
 * the motion of the current state and the beam. SetState resets the position, size and frames for
 * the state it enters. Paint serves both Draw and DrawnBoxes, so the reported boxes match what is
 * drawn. AddScore and SetScore follow a per-difficulty table of extra-life thresholds.
 */
#include "game/play/Player.h"

#include <iterator>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/play/Board.h"
#include "framework/app/ZantApp.h"
#include "framework/util/MersenneTwister.h"
#include "game/assets/GameAssets.h"
#include "game/play/BoardHost.h"

namespace Zant {

namespace {

// The width of one diver cel; the cel shown is at mFrame * mWidth.
constexpr int DIVER_WIDTH = 50;
// The cloud image holds this many cels side by side; one cel's width is the image width divided by
// it.
constexpr int RUMBLE_CELS = 7;
constexpr int HOSE_CEL_WIDTH = 9;
// The hose strip is made of cels HOSE_CEL_WIDTH wide, and its animation runs through HOSE_FRAMES
// of them.
constexpr int HOSE_FRAMES = 8;
// The descent ends at this y and play begins.
constexpr double READY_Y = 235.0;
// At the floor the diver sinks no lower than this y.
constexpr double SINK_LIMIT_Y = 325.0;

// Extra-life schedules: the listed thresholds, then a fixed step.
struct LifeSchedule {
    int thresholds[3];
    // How many entries of thresholds are used; the rest are padding.
    int count;
    int step;
};

// Indexed by difficulty.
constexpr LifeSchedule SCHEDULES[] = {
    {{450000, 625000, 0}, 2, 400000},
    {{525000, 775000, 1150000}, 3, 600000},
    {{650000, 900000, 1550000}, 3, 800000},
    {{700000, 1250000, 1750000}, 3, 1500000},
    {{900000, 1500000, 2000000}, 3, 2000000},
};

} // namespace

int Player::NextExtraLifeAfter(int difficulty, int threshold)
{
    // A difficulty outside the table gets 0, which AddScore reads as no further lives.
    if (difficulty < 0 || difficulty >= int(std::size(SCHEDULES)))
        return 0;
    const LifeSchedule& s = SCHEDULES[difficulty];
    // The first listed threshold strictly above the given one.
    for (int i = 0; i < s.count; ++i)
        if (s.thresholds[i] > threshold)
            return s.thresholds[i];
    const int last = s.thresholds[s.count - 1];
    // The first step past threshold on the fixed-step tail.
    const long long steps = (static_cast<long long>(threshold) - last) / s.step + 1;
    const long long next = last + steps * s.step;
    // Clamped to the largest int.
    return next > 2147483647LL ? 2147483647 : static_cast<int>(next);
}

Player::Player(BoardHost* app) : mApp(app)
{
    mActive = true;
    mVelY = 1.0;
    mX = 30.0;
    mState = DESCENDING;
    mWidth = DIVER_WIDTH;
    mHeight = AppImageHeight(IMAGE_DIVER_IDLE);
    mFrameCount = 8;
    mFrameDelay = 25;
    mBeamX = mX + 50.0;
    // Without a host the difficulty is 0.
    mDifficulty = app ? app->Difficulty() : 0;
    if (app)
        app->PlaySong(0);
    // Every threshold is above -1, so this is the first listed one.
    mNextExtraLife = FirstExtraLife(mDifficulty);
}

Image* Player::AppImage(int index) const { return mApp ? mApp->Assets().GetImage(index) : nullptr; }

int Player::AppImageHeight(int index) const
{
    Image* image = AppImage(index);
    return image ? image->GetHeight() : 0;
}

void Player::AddScore(int points)
{
    // Points still count when extra lives are off.
    mScore += points;
    if (mNoExtraLives)
        return;
    // A difficulty without a schedule has no threshold: no lives to give.
    if (mNextExtraLife <= 0 || mScore < mNextExtraLife)
        return;
    // At most one life per call, even when the points pass several thresholds. The next threshold
    // follows the old one, so a later call can award the next life.
    ++mLives;
    mExtraLifeEarned = true;
    mNextExtraLife = NextExtraLifeAfter(mDifficulty, mNextExtraLife);
}

void Player::SetScore(int score)
{
    mScore = score;
    // Awards nothing; the next threshold is the first strictly above the score.
    mNextExtraLife = NextExtraLifeAfter(mDifficulty, score);
}

void Player::SetState(int state)
{
    // Read before mState changes: entering EATEN from FLOOR_REACHED keeps y, while any other state
    // lifts the cloud by 25.
    const double drop = mState == FLOOR_REACHED ? 0.0 : 25.0;
    mState = state;
    switch (state) {
    case FLOOR_REACHED:
        mReadyForWave = false;
        break;
    case DESCENDING:
        if (mApp)
            mApp->Assets().PlaySound(SOUND_DIVERENTERS);
        mX = 30.0;
        mY = 0.0;
        mHoseFrame = 0;
        mBaseY = 0.0;
        mFrameCount = 8;
        mFrameDelay = 22;
        mWidth = DIVER_WIDTH;
        mHeight = AppImageHeight(IMAGE_DIVER_IDLE);
        break;
    case EATEN: {
        mFrameDelay = 4;
        mY -= drop;
        mDeathCycles = 0;
        // The cloud starts left of the diver; Paint draws the beaten diver 48 pixels right of it.
        mX = -25.0;
        mFrame = 0;
        mAlpha = 255;
        Image* cloud = AppImage(IMAGE_RUMBLECLOUD);
        // One cel of the strip.
        mWidth = cloud ? cloud->GetWidth() / RUMBLE_CELS : 0;
        mHeight = cloud ? cloud->GetHeight() : 0;
        mFrameCount = RUMBLE_CELS;
        break;
    }
    case RISING: {
        Image* beaten = AppImage(IMAGE_DIVER_BEATEN);
        mWidth = beaten ? beaten->GetWidth() : 0;
        mHeight = beaten ? beaten->GetHeight() : 0;
        mY = mBaseY;
        mX = 21.0;
        // Song 0 restarts unless a boss is on the board.
        if (mApp && (!mApp->GetBoard() || !mApp->GetBoard()->mBoss))
            mApp->PlaySong(0);
        break;
    }
    case HIT_BY_SHOT:
        mX = 21.0;
        break;
    case TALLY:
    case BOSS_BEATEN:
        if (mApp)
            mApp->PlaySong(46);
        break;
    default:
        break;
    }
}

void Player::Update()
{
    if (mState == GAME_OVER)
        return;
    ++mUpdateCount;

    // In these states the frame freezes.
    const bool still = mState == FLOOR_REACHED || mState == TREASURE_WORD || mState == TALLY ||
                       mState == LEVEL_COMPLETE || mState == BOSS_BEATEN || mState == BOSS_TALLY;
    // The frame advances every mFrameDelay updates. In EATEN each wrap to 0 counts one death
    // cycle.
    if (mFrameDelay > 0 && mUpdateCount % mFrameDelay == 0 && !still) {
        if (++mFrame >= mFrameCount) {
            mFrame = 0;
            if (mState == EATEN)
                ++mDeathCycles;
        }
    }

    // Every 22 updates the hose frame bounces without repeating its ends: 0 to 7, then 6 down to
    // 0, then 1 up again.
    if (mUpdateCount % 22 == 0) {
        if (mHoseRising) {
            if (++mHoseFrame >= HOSE_FRAMES) {
                mHoseFrame = HOSE_FRAMES - 2;
                mHoseRising = false;
            }
        } else if (--mHoseFrame < 0) {
            mHoseFrame = 1;
            mHoseRising = true;
        }
    }

    switch (mState) {
    case DESCENDING:
        // mBaseY tracks y so the hose follows the diver down.
        mBaseY = mY;
        if (mY >= READY_Y) {
            mReadyForWave = true;
            SetState(PLAYING);
        } else {
            // 2 pixels per update while above the top background's height, then 1.
            mY += mY <= AppImageHeight(IMAGE_TOPBACKGROUND) ? 2.0 : 1.0;
        }
        break;
    case EATEN:
        // After 4 cloud cycles the alpha drops by 8 per update. From 255 it takes 16 updates to
        // reach 127, and at 128 or below the diver starts rising.
        if (mDeathCycles >= 4) {
            mAlpha = mAlpha > 8 ? mAlpha - 8 : 0;
            if (mAlpha <= 128)
                SetState(RISING);
        }
        break;
    case RISING:
        // The fade continues from where EATEN left it, stopping at 0, while the diver rises mVelY
        // per update.
        mAlpha = mAlpha > 8 ? mAlpha - 8 : 0;
        mBaseY -= mVelY;
        mY = mBaseY;
        break;
    case FLOOR_REACHED:
    case BOSS_TALLY:
        // Half a pixel per update until SINK_LIMIT_Y.
        if (mY < SINK_LIMIT_Y) {
            mY += 0.5;
            mBaseY += 0.5;
        }
        break;
    default:
        break;
    }

    if (mZapperFiring) {
        // The beam moves 10 pixels per update; without a host, the screen counts as 640 wide.
        mBeamX += 10.0;
        const int width = mApp ? mApp->ScreenWidth() : 640;
        if (mBeamX >= width) {
            mZapperFiring = false;
            // Back in front of the diver, ready for the next shot.
            mBeamX = mWidth + mX;
        }
    }
}

void Player::Draw(Graphics* g)
{
    if (mState == GAME_OVER)
        return;
    GameObject::Draw(g);
    Paint(g, nullptr);
}

void Player::DrawnBoxes(std::vector<Rect>& boxes)
{
    // Nothing in GAME_OVER, matching Draw.
    if (mState != GAME_OVER)
        Paint(nullptr, &boxes);
}

void Player::Paint(Graphics* g, std::vector<Rect>* boxes)
{
    // An inactive diver neither draws nor reports boxes.
    if (!mActive)
        return;
    // One image at a place: drawn, or its box given.
    const auto image = [&](Image* picture, int x, int y, const Rect* cel = nullptr) {
        if (picture == nullptr)
            return;
        // A cel's box has the cel's size, not the whole strip's.
        if (boxes != nullptr)
            boxes->push_back(cel ? Rect(x, y, cel->width, cel->height)
                                 : Rect(x, y, picture->GetWidth(), picture->GetHeight()));
        // With no Graphics only boxes are gathered.
        if (g == nullptr)
            return;
        if (cel)
            g->DrawImage(picture, x, y, *cel);
        else
            g->DrawImage(picture, x, y);
    };

    // Two hose segments stacked upward from mBaseY, both showing the cel at mHoseFrame.
    if (Image* hose = AppImage(IMAGE_UPPER_HOSE)) {
        const int h = hose->GetHeight();
        const Rect cel(HOSE_CEL_WIDTH * mHoseFrame, 0, HOSE_CEL_WIDTH, h);
        image(hose, 40, int(mBaseY - h + 3), &cel);
        image(hose, 40, int(mBaseY - 2 * h + 3), &cel);
    }

    // The drawn place is the logical one (GameObject::Draw takes it).
    const int x = int(mX);
    const int y = int(mY);
    if (mState == EATEN) {
        image(AppImage(IMAGE_DIVER_BEATEN), int(mX + 48), int(mY + 5));
        if (Image* cloud = AppImage(IMAGE_RUMBLECLOUD)) {
            const Rect cel(mFrame * mWidth, 0, mWidth, mHeight);
            if (g != nullptr) {
                // The colorize flag and colour are saved and restored so that later drawing is
                // unaffected by the cloud's alpha.
                const bool colorize = g->GetColorizeImages();
                const Color color = g->GetColor();
                g->SetColorizeImages(true);
                g->SetColor(Color(255, 255, 255, mAlpha));
                image(cloud, x, y, &cel);
                g->SetColorizeImages(colorize);
                g->SetColor(color);
            } else {
                image(cloud, x, y, &cel);
            }
        }
    } else if (mState == RISING || mState == HIT_BY_SHOT) {
        image(AppImage(IMAGE_DIVER_BEATEN), x, y);
    } else if (Image* diver = AppImage(IMAGE_DIVER_IDLE)) {
        const Rect cel(mFrame * mWidth, 0, mWidth, mHeight);
        image(diver, x, y, &cel);
    }

    // The beam is drawn along the top of the field at mBeamX.
    if (mZapperFiring)
        image(AppImage(IMAGE_EMPWAVE), int(mBeamX), 0);
}

} // namespace Zant

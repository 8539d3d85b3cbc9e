// Level start: the depth ruler, the floor and scenery positions, the abyss start
// depth and the values a run carries from one level to the next.
#include <cstring>

#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "game/common/BTTimer.h"
#include "game/play/Board.h"
#include "game/play/Player.h"
#include "framework/app/ZantApp.h"
#include "framework/util/MersenneTwister.h"
#include "game/assets/GameAssets.h"
#include "game/play/BoardHost.h"

namespace Zant {

// Sets up a level from its configuration. It sets the scroll speed and the charge interval, takes
// away lives in abyss mode, and turns the diver downward. It then rebuilds the depth ruler and
// places the floor and the three scenery layers from the ocean depth.
void Board::StartLevel(Config* config)
{
    mConfig = config;
    const LevelSettings& settings = config->GetLevelSettings();
    mScrollSpeed = settings.DiverSpeed;
    // Taken from the level's own configuration: the application's may not be loaded
    // yet when the board is built.
    mZapperChargeInterval = config->IsAbyssMode() ? 1250 : 2500;
    if (config->IsAbyssMode()) {
        mPlayer->mLives = 0;
        mPlayer->mNoExtraLives = true;
    }
    mPlayer->SetVelY(1.0);
    mOceanDepth = settings.OceanDepth;

    // The font height, or 0 with no font, pushes the ruler and the floor down by the same amount,
    // so the two stay lined up.
    const int f = mAssets.mFontMyriad12Bold ? mAssets.mFontMyriad12Bold->GetHeight() : 0;
    for (DepthMark* mark : mDepthMarks)
        delete mark;
    mDepthMarks.clear();
    // Builds marks 0 to 59, each PIXELS_PER_FOOT below the last, starting under the lead-in. A
    // null from MakeDepthMark is skipped.
    for (int i = 0; i < 60; ++i)
        if (DepthMark* mark = MakeDepthMark(i, f + mLeadInHeight + PIXELS_PER_FOOT * i))
            mDepthMarks.push_back(mark);

    // An ocean depth of -1 means the level has no floor, so the floor and every layer get -1.
    if (mOceanDepth == -1) {
        mFloorY = -1.0;
        for (double& layer : mLayerY)
            layer = -1.0;
    } else {
        Image* floor = mAssets.GetImage(IMAGE_OCEANFLOOR);
        // Places the floor image so that its bottom sits at ten pixels per foot of depth. With f
        // 14, depth 50, a 200-pixel image and a lead-in of 300, d = 14 + 300 + 300 = 614, and the
        // layers sit at 884, 734 and 584.
        const double d = f + (mOceanDepth * 10 - (floor ? floor->GetHeight() : 0)) + mLeadInHeight;
        mFloorY = d;
        mLayerY[0] = d + 270;
        mLayerY[1] = d + 120;
        mLayerY[2] = d - 30;
    }
}

void Board::SetAbyssDepth(int feet)
{
    mStartDepth = mStageDepth = mAbyssDepth = feet;
    mPlayer->mCharge = ReadAdValue(feet);

    for (DepthMark* mark : mDepthMarks)
        delete mark;
    mDepthMarks.clear();
    double y = 0.0;
    // Lays out the 48 marks from 32 feet above the start to 15 below it. The start's own mark sits
    // 32 × PIXELS_PER_FOOT down the field.
    for (int n = feet - 32; n <= feet + 15; ++n, y += PIXELS_PER_FOOT)
        if (DepthMark* mark = MakeDepthMark(n, y))
            mDepthMarks.push_back(mark);
    // The marks in the field show from the first frame; the others fade in as they rise.
    for (DepthMark* mark : mDepthMarks)
        mark->mAlpha = DepthMarkInField(*mark, 0) ? 255 : 0;

    // Advances the configuration one level for each started 200 feet: 200 feet gives 1, 201 gives
    // 2 and 450 gives 3. A depth of 0 advances none.
    if (feet > 0 && mConfig)
        for (int i = 0; i < (feet - 1) / 200 + 1; ++i)
            mConfig->NextLevel();
    mScrollDistance = mLeadInHeight + 1;
    // Adds one boss step for each full 1000 feet, so 2500 adds 2. An exact multiple such as 3000
    // also raises the thousand-feet mark.
    if (feet / 1000 > 0) {
        mAbyssBoss += feet / 1000;
        if (feet % 1000 == 0)
            mThousandFeetMark = true;
    }
    StoreAbyssBoss(mAbyssBoss);
}

void Board::SetLevelValues(std::array<int, NUM_LEVEL_RESULTS> values)
{
    double charge = 0.0;
    // The charge travels as a double split bitwise over two int slots, starting at
    // RESULT_CHARGE_LOW, the same way GetLevelResults writes it.
    static_assert(sizeof(charge) == 2 * sizeof(int));
    std::memcpy(&charge, &values[RESULT_CHARGE_LOW], sizeof(charge));
    mPlayer->mCharge = charge;
    mPlayer->mLevelIndex = values[RESULT_LEVEL];
    mPlayer->mLives = values[RESULT_LIVES];
    mAccuracyBadge->mStreak = values[RESULT_ACCURACY_STREAK];
    mPausedTime = values[RESULT_PAUSED_TIME];
    mAccurateLevels = values[RESULT_ACCURATE_LEVELS];
    mPlayer->SetScore(values[RESULT_SCORE]);
    // Taken after the score and lives are restored, so the level's gains are measured from the
    // carried-in values.
    mLevelStartScore = mPlayer->mScore;
    mLevelStartLives = mPlayer->mLives;
}

void Board::GetLevelResults(std::array<int, NUM_LEVEL_RESULTS>& out)
{
    // The play time is the game clock at the moment of this call.
    mLevelTime = mGameClock->GetElapsed();
    // Zeroing first leaves every slot that is not written below at 0.
    mLevelResults.fill(0);
    mLevelResults[RESULT_SCORE] = mPlayer->mScore;
    mLevelResults[RESULT_LEVEL] = mPlayer->mLevelIndex;
    std::memcpy(&mLevelResults[RESULT_CHARGE_LOW], &mPlayer->mCharge, sizeof(double));
    mLevelResults[RESULT_LIVES] = mPlayer->mLives;
    mLevelResults[RESULT_ACCURACY_STREAK] = mAccuracyBadge->mStreak;
    mLevelResults[RESULT_ACCURATE_LEVELS] = mAccurateLevels;
    mLevelResults[RESULT_PAUSED_TIME] = mPausedTime;
    mLevelResults[RESULT_PLAY_TIME] = mLevelTime;
    mLevelResults[RESULT_CORRECT_LETTERS] = mAccuracyHits;
    mLevelResults[RESULT_TYPOS] = mAccuracyMisses;
    out = mLevelResults;
}

} // namespace Zant

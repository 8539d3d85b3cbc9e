// One update of the board: fades and counters, the Dozav Odaziz charge and sweep,
// the descent and level end, the next wave and every creature and decoration.
#include <algorithm>

#include "game/creatures/BackgroundFish.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/Clam.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/Shark.h"
#include "game/common/BTTimer.h"
#include "game/play/Board.h"
#include "game/play/BonusText.h"
#include "game/play/Bubble.h"
#include "game/play/Player.h"
#include "game/common/Simulation.h"
#include "framework/app/ZantApp.h"
#include "framework/util/MersenneTwister.h"
#include "game/assets/GameAssets.h"
#include "game/play/BoardHost.h"

namespace Zant {

namespace {

// The intro alpha at which Update shows the level hint. Because the alpha falls by 2 at a time, it
// only meets this value when its starting value has the same parity.
constexpr int HINT_ALPHA_MOMENT = 117;
// Checked only before a school is added, and a school can hold up to four fish, so the count can
// pass this limit by up to three.
constexpr int MAX_BACKGROUND_FISH = 8;
// Both the refill and the drain step. It takes 100 steps to go from empty to full or from full to
// empty.
constexpr double CHARGE_STEP = 0.01;
// The opening fade of the board: gone after about half a second.
constexpr int FADE_STEP = 5;
// The depth ruler's labels take the field's left edge up to here.
constexpr int RULER_COLUMN = 40;

const char* const ZAPPER_HINT_TEXT =
    "Your \"Dozav Odaziz\" is now ready to use! Press the ENTER key on your keyboard to fire it and blast the "
    "enemies away!\n\n";

// Deletes and removes the entries a test picks, keeping the order of the rest.
template <typename T, typename Pred>
void DeleteWhere(std::vector<T*>& list, Pred pred)
{
    // Stable partition moves the kept entries to the front in their order and leaves the removed
    // ones at the tail, where they are deleted before being erased.
    auto keep = std::stable_partition(list.begin(), list.end(), [&](T* item) { return !pred(item); });
    for (auto it = keep; it != list.end(); ++it)
        delete *it;
    list.erase(keep, list.end());
}

} // namespace

void Board::Update()
{
    ++mCallCount;
    // Runs before the paused and disabled return, so the level-end space gate follows the phase
    // even while the board is paused.
    WatchLevelEndKeys();
    if (mDisabled || mPaused)
        return;
    Widget::Update();
    const int tick = mUpdateCnt;
    StepIntroHintHold();

    // Work for the first update only: the entry sound, the reached level, the saved run and the
    // stored abyss boss. A running simulation may end the update here.
    if (mFirstUpdate) {
        mFirstUpdate = false;
        mAssets.PlaySound(SOUND_DIVERENTERS);
        if (mConfig && mConfig->GetLevel() > 0)
            MarkLevelReached(mConfig->GetLevel());
        SaveRunProgress();
        mAbyssBoss = LoadAbyssBoss();
        if (Simulation().IsOn() && SimulationLevelStart())
            return;
    }
    if (Simulation().IsOn() && SimulationTypeStep())
        return;
    mFadeAlpha = std::max(0, mFadeAlpha - FADE_STEP);

    mHeader->Step();

    // On odd ticks the intro alpha falls by 2. The level hint and its timer start when the alpha
    // passes HINT_ALPHA_MOMENT.
    if (mIntroAlpha > 0 && tick % 2 == 1) {
        if (mIntroAlpha == HINT_ALPHA_MOMENT) {
            mApp->SelectGameCursor(0);
            ShowLevelHint();
            mHintAlpha = IntroDone() ? 255 : 0;
            mHintTimer->SetDisabled(false);
            mHintTimer->Reset();
        }
        mIntroAlpha = std::max(0, mIntroAlpha - 2);
    }

    // On even ticks the bob value moves 0.004 between 4 and 5 and turns at each end: 250 even
    // ticks, or 500 updates, per sweep.
    if (tick % 2 == 0) {
        mBobValue += mBobRising ? 0.004 : -0.004;
        if (mBobValue >= 5.0) {
            mBobValue = 5.0;
            mBobRising = false;
        } else if (mBobValue <= 4.0) {
            mBobValue = 4.0;
            mBobRising = true;
        }
        ++mHalfTick;
        if (tick % 4 == 0)
            ++mQuarterTick;
    }

    // Level complete returns before the charge, the creatures and the decorations, so only the
    // level-complete logic runs.
    if (mPlayer->mState == Player::LEVEL_COMPLETE) {
        // The field is frozen, but the sea under the veil keeps its wave.
        if (mEffectsOn)
            MarkDirty();
        UpdateLevelComplete();
        return;
    }

    UpdateCharge();

    // The flash fades 8 per update, so from 255 it is gone after 32 updates.
    mZapperAlpha = std::max(0, mZapperAlpha - 8);
    if (mZapperFiring) {
        // Firing drains one step per update, so a full charge lasts 100 updates. Firing stops and
        // the charge is clamped at 0.
        mPlayer->mCharge -= CHARGE_STEP;
        if (mPlayer->mCharge <= 0.0) {
            mPlayer->mCharge = 0.0;
            mZapperFiring = false;
        }
    }

    UpdateBackgroundFish();

    // A boss that is present and not in state 3 turns normal play into the boss fight and holds
    // back the next wave.
    if (mPlayer->mState == Player::PLAYING && mBoss != nullptr && BossState() != 3) {
        mPlayer->SetState(Player::BOSS_FIGHT);
        mPlayer->SetReadyForWave(false);
    }

    UpdateDescent();
    UpdateLevelEnd();
    mPlayer->Update();
    if (mBoss != nullptr) {
        UpdateBossObject();
        UpdateBoss(mBoss);
    }

    // One point per 8 units scrolled. The mark moves to the current distance, so with the mark at
    // 0, a distance of 9.5 gives 1 point and the next point comes at 17.5.
    if (mScrollDistance - mScrollPointMark >= 8.0) {
        mPlayer->AddScore(1);
        mScrollPointMark = mScrollDistance;
    }

    // The hit flash fades only before the intro is done, 2 per update.
    if (!IntroDone() && mHitFlash) {
        mHitFlashAlpha -= 2;
        if (mHitFlashAlpha <= 0) {
            mHitFlashAlpha = 0;
            mHitFlash = false;
        }
    }

    UpdateNextWave();

    // The beam's X is truncated and moved 16 to the right. Creatures at or left of this line are
    // swept while the zapper fires.
    const double beamLine = static_cast<int>(mPlayer->mBeamX) + 16.0;
    UpdateSwimmers(mSharks, beamLine, &Board::UpdateSharks);
    UpdateSwimmers(mPiranhas, beamLine, &Board::UpdatePiranhas);

    for (size_t i = 0; i < mClams.size(); ++i) {
        mClams[i]->Update();
        UpdateClams(mClams[i]);
    }

    UpdateRisers(beamLine);
    UpdateDecorations();
    MarkDirty();
    // Last: leaving the game-over dialog ends the game, and this board with it.
    if (mSimulatedGameOverDue) {
        mSimulatedGameOverDue = false;
        SimulationGameOver();
    }
}

// Below full charge, each elapsed interval (1250 in abyss mode, 2500 otherwise) adds one step and
// restarts the timer, and special levels never charge. At full charge, the zapper hint is shown
// once, when the wave is cleared and no other hint is showing.
void Board::UpdateCharge()
{
    const bool special = mConfig != nullptr && mConfig->IsSpecialLevel();
    double& charge = mPlayer->mCharge;
    if (charge < 1.0) {
        if (mZapperTimer->GetElapsed() >= mZapperChargeInterval && !special) {
            charge = std::min(1.0, charge + CHARGE_STEP);
            mZapperTimer->Reset();
        }
        return;
    }
    const int phase = mPlayer->mState;
    if (mWaveCleared && !IsBossSceneReached() && mIntroAlpha < 5 && ZapperHintDue() && !special && mHintAlpha == 0 &&
        (phase == Player::PLAYING || phase == Player::DESCENDING)) {
        ShowHint("HINT", ZAPPER_HINT_TEXT);
        SetZapperHintDue(false);
    }
}

void Board::UpdateBackgroundFish()
{
    // Every 400 updates a school of 0 to 4 fish is added. The first fish is the leader and the
    // others are built from it.
    if (mUpdateCnt % 400 == 0 && mBackgroundFish.size() < MAX_BACKGROUND_FISH) {
        const int count = static_cast<int>(mApp->GetGameRandom().Next() % 5);
        BackgroundFish* leader = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* fish = leader ? new BackgroundFish(mApp, *leader) : new BackgroundFish(mApp);
            if (leader == nullptr)
                leader = fish;
            mBackgroundFish.push_back(fish);
        }
    }
    for (BackgroundFish* fish : mBackgroundFish)
        fish->Update();
    // Fish are removed once they swim past the right edge.
    DeleteWhere(mBackgroundFish, [this](BackgroundFish* fish) { return fish->mX > mWidth; });
}

// Two ways to start waves. The normal one waits for the descent. The second serves a special last
// wave once no enemy list is active and the player is not ready for a wave.
void Board::UpdateNextWave()
{
    if (!mWaveCleared)
        return;
    const bool descentAllows = mHeight <= mFloorY || mOceanDepth == -1;
    if (!mBossDefeated && mPlayer->mState == Player::PLAYING && descentAllows && mBoss == nullptr &&
        (!IntroDone() || mScrollDistance > mLeadInHeight / 2))
        SpawnWaves();
    if (mWaveCleared && !mBossDefeated && mPlayer->mState == Player::PLAYING && !mPlayer->mReadyForWave &&
        mBoss == nullptr && mConfig != nullptr && mConfig->IsLastWaveSpecial() && CountActiveEnemyLists() == 0)
        SpawnWaves();
}

// Steps the creatures by index. When the handler returns true, it has taken the creature out of
// slot i, so i is not advanced.
template <typename T>
void Board::UpdateSwimmers(std::vector<T*>& list, double beamLine, bool (Board::*handler)(T*))
{
    const int phase = mPlayer->mState;
    size_t i = 0;
    while (i < list.size()) {
        T* creature = list[i];
        if (!creature->mActive) {
            // Once the player is eaten, waiting piranhas are released whether or not there is
            // room.
            const bool piranhaRush = std::is_same_v<T, Piranha> && phase == Player::EATEN;
            if (CheckCreatureRoom(creature) || piranhaRush)
                creature->SetReleased(true);
        } else {
            // The sweep scores and kills only creatures in state 0 that are left of the beam line.
            // It sends them to state 5 with a completed-word event.
            if (mPlayer->mZapperFiring && creature->mX <= beamLine && creature->mState == 0) {
                mPlayer->AddScore(creature->mPointValue);
                creature->mZapped = true;
                creature->DetachLeader();
                creature->SetState(5);
                creature->PushEvent(EVENT_WORD_COMPLETED);
                mApp->PlaySong(0);
            }
            UpdateDangerMusic(creature, creature->IsInPlay());
        }
        // A creature in state 1 at the diver turns away at 2.3 once the player's alpha drops below
        // 129.
        if (creature->mAtDiver && creature->mState == 1 && mPlayer->mAlpha < 129) {
            creature->mAtDiver = false;
            creature->SetVelX(2.3);
        }
        if ((phase == Player::RISING || phase == Player::EATEN) && creature->mState != 1)
            creature->SetState(4);

        creature->Update();
        if ((this->*handler)(creature))
            continue; // the next creature now stands at i
        if (creature->mState == 3 && !creature->mMoved) {
            // Dying creatures go to the front of the list so that they are drawn behind.
            creature->mMoved = true;
            // Moves slot i to the front and shifts the earlier, already-updated slots up one.
            // After ++i, the next slot is the first creature not yet updated. mMoved keeps each
            // creature from moving more than once.
            std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
                        list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        ++i;
    }
}

// Bonus creatures rise from below. A released one starts just under the bottom edge, and a swept
// one scores a flat 200 and goes to state 3.
void Board::UpdateRisers(double beamLine)
{
    size_t i = 0;
    while (i < mBonusCreatures.size()) {
        BonusCreature* creature = mBonusCreatures[i];
        if (!creature->mActive) {
            if (CheckCreatureRoom(creature)) {
                creature->SetReleased(true);
                creature->SetY(mHeight + creature->GetHeight());
            }
        } else if (mPlayer->mZapperFiring && creature->mX <= beamLine && creature->mY < mHeight &&
                   creature->mState == 0) {
            mPlayer->AddScore(200);
            creature->mZapped = true;
            creature->SetState(3);
            creature->PushEvent(EVENT_WORD_COMPLETED);
            mApp->PlaySong(0);
        }
        creature->Update();
        // As in UpdateSwimmers, a true return means the creature at i was removed.
        if (!UpdateBonusCreatures(creature))
            ++i;
    }
}

void Board::UpdateDecorations()
{
    // Every 100 updates a bubble starts at the bottom of the screen at a random X.
    if (mUpdateCnt % 100 == 0) {
        const int width = mApp->ScreenWidth();
        int x = static_cast<int>(mApp->GetGameRandom().Next() % width);
        // In the abyss they rise clear of the depth ruler down the left edge, whose
        // labels they would pass over.
        if (IsAbyss() && width > RULER_COLUMN)
            x = RULER_COLUMN + x * (width - RULER_COLUMN) / width;
        AddBubble(x, mApp->ScreenHeight());
    }
    for (Bubble* bubble : mBubbles)
        bubble->Update();
    // Bubbles are removed once they are 20 pixels above the top.
    DeleteWhere(mBubbles, [](Bubble* bubble) { return bubble->mY <= -20.0; });

    FadeDepthMarks();
    StackBonusTexts();
    for (BonusText* text : mBonusTexts)
        text->Update();
    DeleteWhere(mBonusTexts, [](BonusText* text) { return text->mState == BonusText::DONE; });

    AccuracyBadge& badge = *mAccuracyBadge;
    // The badge rises 1 pixel and fades each update. While its alpha is below 129, the wave timer
    // restarts on every update, so it counts from the badge's last update.
    if (badge.mActive) {
        badge.mY -= 1.0;
        badge.mAlpha -= BADGE_FADE_STEP;
        if (badge.mAlpha < 129) {
            mWaveTimer->SetDisabled(false);
            mWaveTimer->Reset();
        }
        if (badge.mAlpha <= 0) {
            badge.mAlpha = 0;
            badge.mActive = false;
            badge.mWavePoints = 0;
            badge.mImage = nullptr;
        }
    }

    // A message stays at full alpha for about 2000 on its timer, then fades 2 per update.
    if (!mMessageText.empty() && mMessageAlpha > 0 && mMessageTimer->GetElapsed() > 1999)
        mMessageAlpha = std::max(0, mMessageAlpha - 2);
}

} // namespace Zant

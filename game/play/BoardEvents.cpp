// The creatures' events as the board answers them each update: finished words are
// scored, the diver is caught, creatures scatter or burst, cleared waves are noticed
// and removed creatures deleted.
#include <algorithm>

#include "game/creatures/BonusCreature.h"
#include "game/creatures/Clam.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/Shark.h"
#include "game/common/BTTimer.h"
#include "game/play/Board.h"
#include "game/play/WordTime.h"
#include "game/play/Player.h"
#include "framework/app/ZantApp.h"
#include "framework/util/MersenneTwister.h"
#include "game/assets/GameAssets.h"
#include "game/play/BoardHost.h"

namespace Zant {

namespace {

// Formats the floating score label; for example, 150 gives "+150 PTS".
std::string PointsText(int points) { return "+" + std::to_string(points) + " PTS"; }

// Returns true only for a shark or piranha whose IsInPlay holds; any other creature type counts as
// not in play.
bool InPlay(Enemy* creature)
{
    if (auto* shark = dynamic_cast<Shark*>(creature))
        return shark->IsInPlay();
    if (auto* piranha = dynamic_cast<Piranha*>(creature))
        return piranha->IsInPlay();
    return false;
}

} // namespace

// Outside the abyss, scores are unchanged. Inside, the depth is divided by 600 with a floor of 2,
// so depth 1800 gives max(2, 3) = 3, and any depth under 1800 still gives 2.
int Board::AbyssMultiplier() const { return IsAbyss() ? std::max(2, mAbyssDepth / 600) : 1; }

// Returns false and deletes nothing when the creature is not in this list, so a creature is
// deleted only through the list that holds it.
template <typename T>
bool Board::RemoveCreature(std::vector<T*>& list, T* creature)
{
    auto it = std::find(list.begin(), list.end(), creature);
    if (it == list.end())
        return false;
    list.erase(it);
    delete creature;
    return true;
}

template <typename T>
void Board::CheckWaveCleared(std::vector<T*>& list, bool sharks)
{
    // Any member not locked in state 3 means the wave is still alive, so the method returns before
    // marking anything.
    for (T* other : list) {
        if (!other->IsLockedInState3())
            return;
        // For sharks, one that is in state 3 and still has a pending death-animation event also
        // keeps the wave open.
        if (sharks && other->HasEvent(EVENT_DEATH_ANIM_DONE) && other->mState == 3)
            return;
    }
    mWaveCleared = true;
    // Dropping every member's pending death event stops the others from running this check again
    // for the same wave.
    for (T* other : list)
        other->RemoveEvent(EVENT_DEATH_ANIM_DONE);
    // The timer and bonus handling below run only when CountActiveEnemyLists reports exactly one
    // list.
    if (CountActiveEnemyLists() != 1)
        return;
    mWaveCleared = true;
    // If the zapper was not used and the accuracy badge is inactive, the wave timer is disabled
    // and the accuracy bonus is awarded; otherwise the timer is re-enabled and reset.
    if (!mZapperUsed && !mAccuracyBadge->mActive) {
        mWaveTimer->SetDisabled(true);
        AwardWaveAccuracyBonus();
    } else {
        mWaveTimer->SetDisabled(false);
        mWaveTimer->Reset();
    }
    // A cleared shark wave ends the intro if it has not ended yet, and marks the player ready for
    // a wave.
    if (sharks && !IntroDone()) {
        SetIntroDone();
        mPlayer->SetReadyForWave(true);
    }
}

void Board::ScoreWord(Enemy* creature, bool shark)
{
    // For example, a 50-point creature at abyss depth 1800 is worth 150.
    const int value = creature->mPointValue * AbyssMultiplier();
    // A word typed to its end has its typing time, the zapper used or not; one the
    // beam swept was not typed, and its time is none.
    if (shark && creature == mLockedEnemy)
        mTypingTime += TypedWordTime(mWordTimer->GetElapsed(), static_cast<int>(mTypedText.size()));
    mAccuracyBadge->mWavePoints += value;
    mPlayer->AddScore(value);
    creature->SetState(5);
    // The kill is counted only if the creature is no longer in play after SetState(5): kind 0 for
    // sharks, 1 for piranhas, with true passed when mOceanDepth is -1.
    if (!InPlay(creature))
        CountKill(shark ? 0 : 1, mOceanDepth == -1);
    AddBonusText(PointsText(value), int(creature->mX), int(creature->mY), nullptr);
    ResetMultiplier();

    // While a song other than 0 plays, it switches back to song 0 only when no in-play creature of
    // the same kind is at x 160 or less.
    if (mApp->CurrentSong() != 0) {
        bool danger = false;
        if (shark)
            danger = std::any_of(mSharks.begin(), mSharks.end(),
                                 [](Shark* s) { return s->IsInPlay() && int(s->mX) <= 160; });
        else
            danger = std::any_of(mPiranhas.begin(), mPiranhas.end(),
                                 [](Piranha* p) { return p->IsInPlay() && int(p->mX) <= 160; });
        if (!danger)
            mApp->PlaySong(0);
    }
    // The lock is cleared last, after the typing time above has read the typed text's length.
    if (creature == mLockedEnemy)
        ClearLock();
}

// Handles events for both sharks and piranhas; the flag picks which list the scatter and wave
// checks act on.
void Board::HandleSwimmerEvent(Enemy* creature, int event, bool shark)
{
    switch (event) {
    case EVENT_WORD_COMPLETED:
        ScoreWord(creature, shark);
        break;
    case EVENT_REACHED_DIVER:
        // A diver already eaten or rising is not set to eaten again, so repeated reach events do
        // not restart that state.
        if (mPlayer->mState != Player::EATEN && mPlayer->mState != Player::RISING)
            mPlayer->SetState(Player::EATEN);
        break;
    case EVENT_TURNED_AT_EDGE:
        // The turning creature takes the diver's current height.
        creature->SetY(mPlayer->mY);
        break;
    case EVENT_PASSED_DIVER:
        // When one creature passes the diver, the rest are sent to state 4: in-play sharks, or
        // piranhas still in state 0.
        if (shark) {
            for (Shark* other : mSharks)
                if (other != creature && other->IsInPlay())
                    other->SetState(4);
        } else {
            for (Piranha* other : mPiranhas)
                if (other != creature && other->mState == 0)
                    other->SetState(4);
        }
        break;
    case EVENT_CAME_CLOSE: {
        MersenneTwister& random = mApp->GetGameRandom();
        // Thirty bubbles are spread over a box 40 wide and 10 tall, starting 15 below the
        // creature's position.
        for (int i = 0; i < 30; ++i) {
            const int r1 = static_cast<int>(random.Next() % 10);
            const int r2 = static_cast<int>(random.Next() % 40);
            AddBubble(int(creature->mX + r2), int(creature->mY + r1 + 15.0));
        }
        mAssets.PlaySound(SOUND_DIVERENTERS);
        break;
    }
    case EVENT_DEATH_ANIM_DONE:
        if (shark)
            CheckWaveCleared(mSharks, true);
        else
            CheckWaveCleared(mPiranhas, false);
        break;
    default:
        break;
    }
}

bool Board::UpdateSharks(Shark* shark)
{
    // Events are drained until EVENT_NONE. A removal ends the loop at once because the shark is
    // deleted, and the caller learns this from the true result.
    for (int event = shark->PopEvent(); event != EVENT_NONE; event = shark->PopEvent()) {
        if (event == EVENT_REMOVE_ME) {
            // A locked shark drops its pending completion event and the lock before it is deleted.
            if (shark == mLockedEnemy) {
                shark->RemoveEvent(EVENT_WORD_COMPLETED);
                ClearLock();
            }
            return RemoveCreature(mSharks, shark);
        }
        HandleSwimmerEvent(shark, event, true);
    }
    return false;
}

bool Board::UpdatePiranhas(Piranha* piranha)
{
    for (int event = piranha->PopEvent(); event != EVENT_NONE; event = piranha->PopEvent()) {
        if (event == EVENT_REMOVE_ME) {
            // The pending completion event is dropped whether or not this piranha holds the lock.
            piranha->RemoveEvent(EVENT_WORD_COMPLETED);
            // A lock left on a piranha would point at a deleted creature.
            if (piranha == mLockedEnemy)
                ClearLock();
            return RemoveCreature(mPiranhas, piranha);
        }
        HandleSwimmerEvent(piranha, event, false);
    }
    return false;
}

bool Board::UpdateBonusCreatures(BonusCreature* creature)
{
    for (int event = creature->PopEvent(); event != EVENT_NONE; event = creature->PopEvent()) {
        switch (event) {
        case EVENT_WORD_COMPLETED: {
            if (creature == mLockedEnemy)
                mTypingTime += TypedWordTime(mWordTimer->GetElapsed(), static_cast<int>(mTypedText.size()));
            // The kill count rises before use, so the nth bonus kill scores 200 × n × multiplier;
            // the third kill at multiplier 2 scores 1200. The tone played is n steps past
            // SOUND_TONE1, stopping at 12.
            const int n = ++mBonusKills;
            const int value = 200 * n * AbyssMultiplier();
            mAssets.PlaySound(std::min(SOUND_TONE1 + n, SOUND_TONE1 + 12));
            mAccuracyBadge->mWavePoints += value;
            mPlayer->AddScore(value);
            // A creature already dying is not set to dying again.
            if (creature->mState != BonusCreature::DYING)
                creature->SetState(BonusCreature::DYING);
            if (creature == mLockedEnemy)
                ClearLock();
            // Each bonus kill adds 0.01 to the charge, which is capped at 1.0.
            mPlayer->mCharge = std::min(1.0, mPlayer->mCharge + 0.01);
            AddBonusText(PointsText(value), int(creature->mX), int(creature->mY), nullptr);
            break;
        }
        case EVENT_REMOVE_ME:
            if (creature == mLockedEnemy) {
                creature->RemoveEvent(EVENT_WORD_COMPLETED);
                // The typed letters go with the lock: left behind they would be
                // matched against the next creature's word.
                ClearLock();
            }
            return RemoveCreature(mBonusCreatures, creature);
        case EVENT_DEATH_ANIM_DONE:
            // A creature whose death animation has finished can no longer be typed, so its lock is
            // released before the wave check.
            if (creature == mLockedEnemy)
                ClearLock();
            CheckWaveCleared(mBonusCreatures, false);
            break;
        default:
            break;
        }
    }
    return false;
}

bool Board::UpdateClams(Clam* clam)
{
    for (int event = clam->PopEvent(); event != EVENT_NONE; event = clam->PopEvent()) {
        switch (event) {
        // A closed clam goes on to show its letter.
        case EVENT_CLAM_CLOSED:
            clam->SetState(Clam::SHOWING_LETTER);
            break;
        case EVENT_CLAM_OPENING:
            // The key handler scores a match when the clam is typed; this only scores
            // a match it has not seen.
            if (mOpenClam != nullptr && mOpenClam != clam && mOpenClam->mContent == clam->mContent)
                ScorePearlMatch(clam);
            break;
        case EVENT_CLAM_OPENED:
            // Content 0 is a miss: the bad sound plays, this clam closes, and any other open clam
            // closes too, leaving no open clam.
            if (clam->mContent == 0) {
                mAssets.PlaySound(SOUND_BAD);
                clam->SetState(Clam::CLOSING);
                if (mOpenClam != nullptr) {
                    mOpenClam->SetState(Clam::CLOSING);
                    mOpenClam = nullptr;
                }
            } else if (mPearlMatches == 2) {
                AwardSecretItem();
            }
            break;
        default:
            break;
        }
    }
    // Clams are never removed here, so the result is always false.
    return false;
}

} // namespace Zant

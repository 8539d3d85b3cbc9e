// The board's rules during play: the counted pause, the letter lock, the room a
// waiting creature needs, the bonus-wave layout, clam letters, the secret item, the
// message line, the danger music and the board's widget operations.
#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Rect.h"
#include "framework/sound/SoundInstance.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/Clam.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/ProjectileBoss.h"
#include "game/creatures/Shark.h"
#include "game/common/BTTimer.h"
#include "game/play/Board.h"
#include "game/play/Player.h"
#include "game/play/StatusBar.h"
#include "framework/app/ZantApp.h"
#include "framework/util/MersenneTwister.h"
#include "game/assets/GameAssets.h"
#include "game/play/BoardHost.h"

namespace Zant {

namespace {

constexpr int CONTINUE_LINK_ID = 300;
constexpr int MUSIC_DANGER = 37;
constexpr int MUSIC_NEAR_DIVER = 43;
// The first of the four secret-item images of the image table.
constexpr int IMAGE_SECRET_ITEM_FIRST = 191;

} // namespace

// Pause adds each paused stretch to the mPausedTotal of these six timers; mPauseTimer,
// mZapperTimer and mLastTimer are not among them.
std::array<BTTimer*, 6> Board::GameTimers() const
{
    return {mGameClock, mWaveTimer, mWordTimer, mHintTimer, mMessageTimer, mTallyTimer};
}

// Abyss mode reports -1 in place of the app's difficulty, so callers can tell it apart from any
// difficulty the app gives.
int Board::Difficulty() const
{
    if (mConfig != nullptr && mConfig->IsAbyssMode())
        return -1;
    return mApp->Difficulty();
}

bool Board::IsAbyss() const { return mConfig != nullptr && mConfig->IsAbyssMode(); }

// Without a configuration this gives -1, which matches none of the wave kinds, so the tests in
// CheckCreatureRoom treat it as having room.
int Board::WaveKindInPlay() const { return mConfig ? mConfig->GetPrevWaveKind() : -1; }

// TryLockEnemy expects the letter at the index mTypedText.size(), so the lock and the typed text
// are cleared together to keep that index in step with the creature.
void Board::ClearLock()
{
    mLockedEnemy = nullptr;
    mTypedText.clear();
}

// ---- Pause

void Board::Pause(bool pause)
{
    // Pauses are counted: each Pause(true) raises mPauseCount, and play resumes only when as many
    // Pause(false) calls bring it back to zero.
    if (pause) {
        mApp->SelectGameCursor(0);
        const int phase = mPlayer->mState;
        const bool special = mConfig != nullptr && mConfig->IsSpecialLevel();
        // During a special level's tally the continue link hides while paused; the resume branch
        // shows it again under the same conditions.
        if (phase == Player::TALLY && special) {
            if (mLevelDonePanel)
                mLevelDonePanel->SetVisible(false);
        } else if (phase == Player::LEVEL_COMPLETE || phase == Player::BOSS_TALLY) {
            // The level-complete and boss-tally phases refuse the pause before the count rises, so
            // a later resume can drive the count below zero; the clamp at the end holds it at
            // zero.
            return;
        }
        // Only the first of several nested pauses resets the pause timer, so its elapsed time
        // covers the whole stretch up to the last resume.
        if (!mPaused)
            mPauseTimer->Reset();
        mPaused = true;
        if (mPauseCount == 0 && mApp->AmbienceLoop())
            mApp->AmbienceLoop()->SetVolume(0.0);
        ++mPauseCount;
        if (mApp->GetStatusBar()) {
            mApp->GetStatusBar()->HideTips();
            mApp->GetStatusBar()->ShowReadyTip(false);
        }
        MarkDirty();
        return;
    }

    // Only the resume that brings the count back to zero unmutes the ambience and hands the paused
    // length on.
    if (--mPauseCount == 0) {
        if (mConfig != nullptr && mConfig->IsSpecialLevel() && mPlayer->mState == Player::TALLY && mLevelDonePanel)
            mLevelDonePanel->SetVisible(true);
        if (mApp->AmbienceLoop())
            mApp->AmbienceLoop()->SetVolume(1.0);
        mPlayer->SetReleased(true);
        mPaused = false;
        // The paused length goes into mPausedTotal of each of the six game timers and into the
        // boss's paused time. For example, a pause of 1500 ms adds 1500 to each of them.
        const int length = mPauseTimer->GetElapsed();
        mPausedTime += length;
        for (BTTimer* timer : GameTimers())
            timer->mPausedTotal += length;
        if (mBoss)
            mBoss->AddPausedTime(length);
        if (mApp->GetStatusBar()) {
            mApp->GetStatusBar()->ShowReadyTip(true);
            mApp->GetStatusBar()->MouseLeave();
        }
    }
    if (mPauseCount < 0)
        mPauseCount = 0;
}

// ---- Letter lock

bool Board::TryLockEnemy(char letter, Enemy* creature)
{
    if (creature->mState != 0 && creature->mState != 6)
        return false;
    // The next letter expected is the one at the count typed so far. For example, with "SH" typed
    // on "SHARK", index 2 must be 'A'.
    const size_t index = mTypedText.size();
    // A stale typed count can run past the word: no letter there to match.
    if (index >= creature->mWord.size() || creature->mWord[index] != letter)
        return false;
    // Picking one of the three typing sounds spends a draw from the shared game random, so typing
    // shifts every later draw in the sequence.
    mAssets.PlaySound(SOUND_TYPE + static_cast<int>(mApp->GetGameRandom().Next() % 3));
    mLockedEnemy = creature;
    creature->TypeLetter();
    mTypedText += letter;
    // On shark and piranha waves each correct letter moves the creature by the wave's knock-back;
    // a bonus wave gets none.
    if (mConfig != nullptr && mConfig->GetPrevWaveKind() != WAVE_BONUS)
        creature->SetX(creature->mX + mConfig->GetPrevWaveKnockBack());
    return true;
}

// ---- Room test

namespace {

// The width a creature still needs for the words it carries after this one.
int ReservedWordWidth(Enemy* creature, int letterWidth)
{
    // Only creatures that cast to BlackShark reserve room; for every other creature the width is
    // zero.
    auto* black = dynamic_cast<BlackShark*>(creature);
    if (black == nullptr)
        return 0;
    const int type = creature->mEnemyType;
    int extra = 0;
    // A black or red shark that still has a second word reserves its current word plus one letter.
    // A red shark with a third word adds its second word plus one letter. For example, "EEL" with
    // 10-pixel letters reserves (3+1)*10 = 40.
    if ((type == ENEMY_BLACK || type == ENEMY_BLACK_STEALTH || type == ENEMY_RED || type == ENEMY_RED_STEALTH) &&
        !black->mSecondWord.empty())
        extra += int(creature->mWord.size() + 1) * letterWidth;
    if (type == ENEMY_RED || type == ENEMY_RED_STEALTH)
        if (auto* red = dynamic_cast<RedShark*>(creature); red && !red->mThirdWord.empty())
            extra += int(black->mSecondWord.size() + 1) * letterWidth;
    return extra;
}

} // namespace

bool Board::CheckCreatureRoom(Enemy* creature)
{
    // The wave the creature belongs to is the one in play: the configuration's current
    // wave is already the next one.
    const int kind = WaveKindInPlay();
    // For sharks and piranhas, room just means having come in from the right: a creature with mX
    // beyond mWidth is still waiting.
    if (kind == WAVE_SHARKS || kind == WAVE_PIRANHAS)
        return !(creature->mX > mWidth);
    if (kind != WAVE_BONUS)
        return true;

    // A bonus creature is tested at its starting place, one creature height below the board's
    // bottom edge.
    const double startY = mHeight + creature->GetHeight();
    Rect box(int(creature->mX), int(startY), creature->GetWidth(), creature->GetHeight());
    Font* clamFont = mAssets.GetClamFont();
    const int letterWidth = clamFont ? clamFont->StringWidth("A") : 0;
    for (BonusCreature* other : mBonusCreatures) {
        if (other == creature || !other->mActive)
            continue;
        // The other creature's box is widened by the room its later words need, so words that grow
        // do not run into the newcomer.
        const Rect otherBox(int(other->mX), int(other->mY), other->GetWidth() + ReservedWordWidth(other, letterWidth),
                            other->GetHeight());
        if (box.Intersects(otherBox))
            return false;
        // With the box slid to the other's x, the second test passes only when the two boxes share
        // vertical space; they were therefore apart only sideways.
        box.x = otherBox.x;
        if (!box.Intersects(otherBox))
            continue;
        const double dv = creature->mVelY - other->mVelY;
        // Equal vertical speeds never close the gap, so that pair is skipped rather than divided
        // by zero.
        if (dv == 0.0)
            continue;
        // t is the time in which the speed difference closes the gap between the start line and
        // the other's lower edge. The creature is refused if startY - mVelY*t then exceeds 35.
        const double t = ((other->mY + other->GetHeight()) - startY) / dv;
        if (startY - creature->mVelY * t > 35.0)
            return false;
    }
    return true;
}

// ---- Bonus layout

void Board::PlaceBonusCreatures(int first)
{
    // A negative start index is treated as zero.
    if (first < 0)
        first = 0;
    MersenneTwister& random = mApp->GetGameRandom();
    random.Next(); // drawn and not used: the draw sequence depends on it
    // Groups hold four or five creatures, decided by one bit of a draw.
    int groupSize = 4 + int(random.Next() & 1);
    int row = 0;
    int k = 0;
    double baseX = 0.0;
    double baseY = 0.0;
    for (int i = first; i < int(mBonusCreatures.size()); ++i) {
        BonusCreature* creature = mBonusCreatures[i];
        // Each group starts again at the diver's right edge, one row lower. The row advances
        // whenever i > 0, so a call with first > 0 starts at row 1. For example, with first 0 and
        // a group of 4, creature 4 opens row 1 at y = height + 25 + mHeight.
        if (k % groupSize == 0) {
            k = 0;
            if (i > 0) {
                groupSize = 4 + int(random.Next() & 1);
                ++row;
            }
            baseX = mPlayer->mX + mPlayer->GetWidth();
            baseY = creature->GetHeight() * row + 25 + mHeight;
        }
        // Within a group, x advances by the creature's width plus 0 to 29, and y varies by 0 to
        // 24.
        creature->SetX(baseX);
        creature->SetY(baseY + random.Next() % 25);
        baseX += creature->GetWidth();
        baseX += random.Next() % 30;
        creature->SetReleased(true);
        ++k;
    }
}

// ---- Clam letters and the secret item

std::string Board::PickFreeClamLetter()
{
    // With every letter on a clam there is none to give.
    if (mClams.size() >= 26) {
        // The letters on all clams are gathered; only when every letter from A to Z appears among
        // them is the empty word returned.
        std::string letters;
        for (Clam* clam : mClams)
            letters += clam->mWord;
        bool allUsed = true;
        for (char c = 'A'; c <= 'Z' && allUsed; ++c)
            allUsed = letters.find(c) != std::string::npos;
        if (allUsed)
            return "";
    }
    MersenneTwister& random = mApp->GetGameRandom();
    // Letters are drawn until one matches no clam's word. The number of draws varies, and it
    // shifts the shared random sequence.
    for (;;) {
        const std::string candidate(1, char('A' + random.Next() % 26));
        const bool taken = std::any_of(mClams.begin(), mClams.end(),
                                       [&](Clam* clam) { return clam->mWord == candidate; });
        if (!taken)
            return candidate;
    }
}

void Board::AwardSecretItem()
{
    mPlayer->SetState(Player::TALLY);
    ShowContinueLink();
    MarkSecretItemFound(mConfig ? mConfig->GetLevel() : 0);
    const unsigned r = mApp->GetGameRandom().Next();
    // The low two bits choose one of the four secret items, which are counted and shown from
    // consecutive images.
    const int item = int(r & 3);
    CountSecretItem(item);
    mSecretItemImage = mAssets.GetImage(IMAGE_SECRET_ITEM_FIRST + item);
    SaveProfile(false);
    mAssets.PlaySound(SOUND_WINGEM);
    mLevelTime = mGameClock->GetElapsed();
    for (Clam* clam : mClams)
        clam->SetState(3);
}

// ---- Message line, boss scene, danger music

void Board::ShowMessage(const std::string& text)
{
    // Each message restarts the message timer and shows at full strength.
    mMessageText = text;
    mMessageTimer->Reset();
    mMessageAlpha = 255;
}

bool Board::IsBossSceneReached()
{
    // The boss scene needs a configuration whose last wave is special, no zapper firing, the diver
    // in play, scrolling past the lead-in, and a level not past the fixed ones.
    return mConfig != nullptr && mConfig->IsLastWaveSpecial() && !mPlayer->mZapperFiring &&
           mPlayer->mState == Player::PLAYING && mScrollDistance > mLeadInHeight && !mConfig->IsPastFixedLevels();
}

void Board::UpdateDangerMusic(Enemy* creature, bool active)
{
    if (!active)
        return;
    const int song = mApp->CurrentSong();
    // A creature at x 160 or less switches to the danger music unless it or the near-diver music
    // is already playing. The call then returns, so a creature already at x 10 gets the danger
    // music first and the near-diver music only on a later call.
    if (creature->mX <= 160.0 && song != MUSIC_DANGER && song != MUSIC_NEAR_DIVER) {
        mApp->PlaySong(MUSIC_DANGER);
        return;
    }
    if (creature->mX <= 15.0 && song != MUSIC_NEAR_DIVER)
        mApp->PlaySong(MUSIC_NEAR_DIVER);
}

int Board::CountActiveEnemyLists() const
{
    // Counts how many of the three creature lists are non-empty, from 0 to 3.
    return int(!mSharks.empty()) + int(!mPiranhas.empty()) + int(!mBonusCreatures.empty());
}

// ---- Widget operations

void Board::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // The continue link is made only on the first add and kept for later adds. Every add registers
    // it again and leaves it disabled.
    if (mLevelDonePanel == nullptr) {
        auto* link = new HyperlinkWidget(CONTINUE_LINK_ID, mApp->Framework());
        link->SetVisible(false);
        Font* font = mAssets.mFontMyriad14Bold;
        link->SetFont(font);
        link->mColor = Color(0, 255, 0);
        link->mOverColor = Color(255, 255, 255);
        link->mLabel = "Press space bar to continue";
        link->SetDisabled(true);
        mLevelDonePanel = link;
        PlaceContinueLink(LINK_GAP);
    }
    manager->AddWidget(mLevelDonePanel);
    mLevelDonePanel->mDoFinger = true;
    mLevelDonePanel->SetDisabled(true);
    // Timers are added as widgets only if the manager does not already hold them, so repeated adds
    // never register one twice.
    for (BTTimer* timer : {mPauseTimer, mWaveTimer, mWordTimer, mHintTimer, mMessageTimer, mTallyTimer, mGameClock,
                           mZapperTimer, mLastTimer})
        if (!manager->HasWidget(timer))
            manager->AddWidget(timer);
}

void Board::PlaceContinueLink(int gap)
{
    if (mLevelDonePanel == nullptr)
        return;
    Font* font = mLevelDonePanel->mFont;
    // The link is its label's size plus 10 pixels each way, centred on the screen, with its bottom
    // gap pixels above the play area's bottom. For example, a 190-wide label on an 800 screen
    // gives a 200-wide link at x 300.
    const int width = (font ? font->StringWidth(mLevelDonePanel->mLabel) : 0) + 10;
    const int height = (font ? font->GetHeight() : 0) + 10;
    mLevelDonePanel->Resize(mApp->ScreenWidth() / 2 - width / 2, mPlayAreaBottom - gap - height, width, height);
}

void Board::PlaceContinueLinkUnder(int panelBottom)
{
    if (mLevelDonePanel == nullptr)
        return;
    // As low as the field lets it stand, down to the status bar's edge, so that
    // it does not cross the panel's lower edge.
    const int room = mPlayAreaBottom - panelBottom - LINK_CLEARANCE - mLevelDonePanel->mHeight;
    // The gap stays between 0 and LINK_GAP, whatever room is left below the panel.
    PlaceContinueLink(std::clamp(room, 0, LINK_GAP));
}

void Board::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mLevelDonePanel && manager->HasWidget(mLevelDonePanel))
        manager->RemoveWidget(mLevelDonePanel);
    for (BTTimer* timer : Timers())
        if (manager->HasWidget(timer))
            manager->RemoveWidget(timer);
}

void Board::SetVisible(bool visible)
{
    Widget::SetVisible(visible);
    // Only on the level-complete screen does the continue link follow the board's visibility;
    // SetDisabled below does the same for its enablement.
    if (mPlayer->mState == Player::LEVEL_COMPLETE && mLevelDonePanel)
        mLevelDonePanel->SetVisible(visible);
    if (visible) {
        // A game clock stopped while the board was hidden is enabled and restarted when the board
        // shows again.
        if (mGameClock->mStopped) {
            mGameClock->SetDisabled(false);
            mGameClock->Reset();
        }
        if (mWidgetManager)
            mWidgetManager->SetFocus(this);
        if (SoundInstance* ambience = mApp->AmbienceLoop()) {
            // The loop starts and stops wherever it is, and the pause mutes it: a
            // short fade keeps each of these from clicking.
            constexpr double AMBIENCE_FADE_SECONDS = 0.01;
            ambience->SetFade(AMBIENCE_FADE_SECONDS);
            ambience->Play(true, false);
        }
    } else if (mApp->AmbienceLoop()) {
        mApp->AmbienceLoop()->Stop();
    }
}

void Board::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (mPlayer->mState == Player::LEVEL_COMPLETE && mLevelDonePanel)
        mLevelDonePanel->SetDisabled(disabled);
}

void Board::MouseMove(int x, int y)
{
    mApp->SelectGameCursor(0);
    StatusBar* bar = mApp->GetStatusBar();
    if (bar == nullptr)
        return;
    const int phase = mPlayer->mState;
    const bool quietPhase = phase == Player::FLOOR_REACHED || phase == Player::TREASURE_WORD ||
                            phase == Player::TALLY || phase == Player::LEVEL_COMPLETE ||
                            phase == Player::GAME_OVER || phase == Player::BOSS_TALLY;
    // The status bar reacts to the pointer only below the play area, left of x 371, while not
    // paused and outside the end-of-level and game-over phases.
    if (y > mPlayAreaBottom && x < 371 && !mPaused && !quietPhase)
        bar->MouseEnter();
    else
        bar->MouseLeave();
}

// ---- The "EXTRA LIFE!" pulse

void BoardHeader::Step()
{
    if (!mPlayer->mExtraLifeEarned)
        return;
    // The alpha climbs and falls by 2 each step between 0 and 255, so one pulse takes about 256
    // steps.
    if (mRising) {
        mAlpha += 2;
        if (mAlpha > 254) {
            mAlpha = 255;
            mRising = false;
        }
    } else {
        mAlpha -= 2;
        if (mAlpha < 1) {
            mAlpha = 0;
            mRising = true;
            // Each return to zero counts one pulse. The fourth pulse clears the extra-life flag,
            // which stops the pulse until another extra life is earned.
            if (++mPulseCount > 3) {
                mPlayer->mExtraLifeEarned = false;
                mPulseCount = 0;
                mAlpha = 0;
                mRising = true;
            }
        }
    }
    if (mApp->GetBoard())
        mApp->GetBoard()->MarkDirty();
}

} // namespace Zant

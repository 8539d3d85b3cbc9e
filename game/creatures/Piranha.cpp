/*
 * Implements the piranha family's behaviour frame by frame. Each kind's constructor fills four
 * image slots and picks how its letter is drawn. SetState swaps the strip and frame size for a new
 * state, and Update advances the cels, moves the fish according to its state and runs the shock
 * blink that leads into the death strip. The letter is laid out only while the fish swims or
 * flees. WhitePiranha turns a completed word into its second word and swims again while a letter
 * remains. The stealth kinds run the visible form's SetState and Update first and then call the
 * shared stealth helpers, so that order matters.
 */
#include "game/creatures/Piranha.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/util/MersenneTwister.h"
#include "game/creatures/CreatureMaps.h"
#include "framework/util/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/assets/GameAssets.h"
#include "game/creatures/CreatureHost.h"

namespace Zant {

// ---- Piranha

Piranha::Piranha(CreatureHost* app, Player* player) : Enemy(app), mPlayer(player)
{
    // The slots are filled before the frame size is taken, so SetFrameSizeFrom reads the swim
    // strip and splits it into 20 cels.
    SetSlotImages(IMAGE_PIRANHA_BASIC_SWIM, IMAGE_PIRANHASHOCK, IMAGE_PIRANHA_BASIC_DEATH, MAP_PLAIN);
    mFrameDelay = 5;
    mFrameCount = SWIM_CELS;
    SetFrameSizeFrom(GetImage(SLOT_SWIM), SWIM_CELS);
    // Demos expect the runtime library's generator here, not the game's.
    mFrame = RuntimeRand() % SWIM_CELS;
    mState = SWIMMING;
    SetCurrentSlot(SLOT_SWIM);
    // A dark letter over bodies of every colour, its own and those it swims past:
    // a white rim keeps it readable on the dark ones.
    mWordFont = app->Assets().LightOutlinedFont(app->Assets().GetPiranhaFont());
    mWordColor = Color(0, 0, 0);
    mTextOffsetY = 6;
    mTextOffsetX = 0;
    // mSrcX is the left edge of the current cel within the strip. With a 40-pixel cel, frame 7
    // gives 280. It is recomputed after every change of frame or frame size.
    mSrcX = mFrame * mWidth;
}

void Piranha::SetSlotImages(int swim, int shock, int death, int mapType)
{
    SetImage(SLOT_SWIM, mAssets.GetImage(swim));
    SetImage(SLOT_SHOCK, mAssets.GetImage(shock));
    SetImage(SLOT_DEATH, mAssets.GetImage(death));
    // The mirrored slot comes from the piranha image map by mapType rather than from the image
    // table, so each colour's turned strip follows its own map.
    SetImage(SLOT_MIRRORED, mAssets.GetPiranhaImage(mapType, VARIANT_MIRRORED));
}

// Only an active piranha in SWIMMING counts; turned, fleeing, blinking and dying ones do not.
bool Piranha::IsInPlay() { return mState == SWIMMING && mActive; }

void Piranha::SetState(int state)
{
    // The early return leaves mState, mFrame and the current image untouched.
    if (state == 6)
        return; // piranhas have no hurt flash
    mState = state;
    // Every state except SWIMMING restarts its strip at cel 0, so a swimming fish keeps its random
    // phase.
    if (state != SWIMMING)
        mFrame = 0;
    switch (state) {
    case DYING:
        SetCurrentSlot(SLOT_DEATH);
        SetFrameSizeFrom(mCurImage, DEATH_CELS);
        // The death strip has ten cels whichever way the piranha got here.
        mFrameCount = DEATH_CELS;
        mFrameDelay = 5;
        mVelY = 1.5;
        break;
    case HIDDEN:
        mFrameCount = SWIM_CELS;
        SetFrameSizeFrom(mCurImage, SWIM_CELS);
        break;
    case BLINKING:
        // The shock image is fetched directly rather than through a slot, and SetFrameSizeFrom
        // with one cel treats the whole image as a single frame.
        mCurImage = mAssets.GetImage(IMAGE_PIRANHASHOCK);
        mBlinkOn = true;
        mBlinkPeriod = 7;
        mBlinkCount = 6;
        if (!mZapped)
            mAssets.PlaySound(SOUND_PIRANHADIES1);
        SetFrameSizeFrom(mCurImage, 1);
        break;
    case TURNED:
        SetCurrentSlot(SLOT_MIRRORED);
        break;
    case FLEEING:
        SetCurrentSlot(SLOT_SWIM);
        break;
    default:
        break;
    }
    // Because mFrame was zeroed above, this is 0 for every state except SWIMMING.
    mSrcX = mFrame * mWidth;
}

void Piranha::Update()
{
    Enemy::Update();

    AdvanceCels(DEATH_CELS);
    mSrcX = mFrame * mWidth;

    const int screenWidth = ScreenWidth();
    switch (mState) {
    case SWIMMING:
        // Inside the first 40 pixels the speed grows by 0.05 per update, so a speed of 1.0 becomes
        // 1.5 after ten updates there.
        if (mX < 40.0)
            mVelX += 0.05;
        EaseEntrySpeed(mEntrySpeed, 0.03);
        // Once the fish is fully past the left edge (x below minus its width) it turns and returns
        // without moving this update.
        if (mX < -mWidth) {
            TurnAtLeftEdge(TURNED, SLOT_MIRRORED, SWIM_CELS);
            return;
        }
        // Swimming moves left, so a positive mVelX is subtracted.
        mX -= mVelX;
        break;
    case TURNED:
        // mAtDiver freezes a turned fish once it has reached the diver.
        if (!mAtDiver) {
            mX += mVelX;
            // The bite sound plays once, when x first reaches 0. The reached-diver event waits
            // until x is at least 20, and the two flags keep both of them one-shot.
            if (mX >= 0.0 && !mReachedDiver) {
                if (!mBiteSoundPlayed) {
                    mAssets.PlaySound(SOUND_PLAYERDIES);
                    mBiteSoundPlayed = true;
                }
                if (mX >= 20.0) {
                    PushEvent(EVENT_REACHED_DIVER);
                    mReachedDiver = true;
                    mAtDiver = true;
                }
            }
            if (mX >= screenWidth)
                PushEvent(EVENT_REMOVE_ME);
        }
        break;
    case DYING:
        RiseWhileDead();
        break;
    case FLEEING:
        FleeLeft(0.075);
        break;
    case BLINKING:
        if (mBlinkCount > 0) {
            StepBlink();
            // Frame sizes come from the image shown, so a kind whose shock or swim
            // cels differ in size never reads outside them.
            if (mBlinkOn) {
                // The shock phase forces cel 0, so the swim cels restart from the first cel after
                // each flash.
                mFrame = 0;
                SetCurrentSlot(SLOT_SHOCK);
                SetFrameSizeFrom(mCurImage, 1);
                mSrcX = 0;
            } else {
                SetCurrentSlot(SLOT_SWIM);
                SetFrameSizeFrom(mCurImage, SWIM_CELS);
                mSrcX = mFrame * mWidth;
            }
        } else {
            mVelY = 1.0;
            mFrameDelay = 3;
            mFrameCount = DEATH_CELS;
            // Once the blinks are used up, the piranha enters DYING, which swaps in the death
            // strip.
            SetState(DYING);
        }
        break;
    default:
        break;
    }
}

void Piranha::DrawBody(Graphics* g)
{
    if (!mActive || mState == HIDDEN)
        return;
    GameObject::Draw(g);
    if (mCurImage)
        g->DrawImage(mCurImage, static_cast<int>(mDrawX), static_cast<int>(mDrawY), Rect(mSrcX, 0, mWidth, mHeight));
}

// The same colour is passed for both runs. LayOutWord is virtual, so the stealth kinds lay their
// letter out with a zero offset.
void Piranha::DrawWord(Graphics* g) { DrawWordRuns(g, LayOutWord(mDrawX, mDrawY), mWordColor, mWordColor); }

WordRuns Piranha::PiranhaWordRuns(double x, double y, int textOffsetX)
{
    WordRuns runs;
    // Returning empty runs hides the letter while the fish is turned, hidden, blinking or dying,
    // while the board is paused, or when there is no font.
    if (!mActive || (mState != SWIMMING && mState != FLEEING) || IsBoardPaused() || mWordFont == nullptr)
        return runs;
    // The letter is placed at x plus half the body width, plus the offset, minus half the word's
    // width, minus 5. A 60-wide body, zero offset and a 10-wide letter give x+20. The baseline
    // sits 28 below y plus mTextOffsetY.
    runs.Add(mWord, mWordFont, static_cast<int>(x + mWidth / 2 + textOffsetX - (mWordFont->StringWidth(mWord) >> 1) - 5.0),
             static_cast<int>(y + mTextOffsetY + 28.0), false);
    return runs;
}


// ---- RedPiranha

RedPiranha::RedPiranha(CreatureHost* app, Player* player) : Enemy(app), Piranha(app, player)
{
    // This replaces the slots set by Piranha's constructor. The swim slot and its frame size are
    // then chosen again, since the new strip may have other dimensions.
    SetSlotImages(IMAGE_GUMBO_SWIM, IMAGE_GUMBO_SHOCK, IMAGE_GUMBO_DIE, MAP_RED);
    // A white letter on a red body: outlined, as red is too near white to read.
    mWordFont = mAssets.OutlinedFont(mAssets.GetPiranhaFont());
    mWordColor = Color(255, 255, 255);
    mTextOffsetY = 5;
    mTextOffsetX = 4;
    SetCurrentSlot(SLOT_SWIM);
    SetFrameSizeFrom(mCurImage, SWIM_CELS);
    // The random frame chosen by the base constructor is kept, and only its source x is
    // recomputed.
    mSrcX = mFrame * mWidth;
}

// ---- WhitePiranha

WhitePiranha::WhitePiranha(CreatureHost* app, Player* player) : Enemy(app), Piranha(app, player)
{
    // The shock image stays the shared one, while swim, death and mirrored come from the white
    // set.
    SetSlotImages(IMAGE_PIRANHA_WHITE_SWIM, IMAGE_PIRANHASHOCK, IMAGE_PIRANHA_WHITE_DEATH, MAP_WHITE);
    SetCurrentSlot(SLOT_SWIM);
    SetFrameSizeFrom(mCurImage, SWIM_CELS);
    mSrcX = mFrame * mWidth;
}

bool WhitePiranha::IsInPlay()
{
    // Besides swimming, the fish counts in play in any state once its word is empty and it was not
    // zapped.
    if (mState == SWIMMING)
        return true;
    return mWord.empty() && !mZapped;
}

void WhitePiranha::SetState(int state)
{
    Piranha::SetState(state);
    // The base SetState has already switched to the death strip. While a letter remains, this
    // undoes that and swims on with a fresh random phase from the game's generator. A zapped fish
    // dies anyway.
    if (state == DYING && !mWord.empty() && !mZapped) {
        // A letter is left: the piranha swims again instead of dying.
        mFrameDelay = 5;
        mVelY = 0.0;
        mState = SWIMMING;
        mFrameCount = SWIM_CELS;
        mFrame = NextGameRandom() % SWIM_CELS;
        SetCurrentSlot(SLOT_SWIM);
        SetFrameSizeFrom(mCurImage, SWIM_CELS);
        mSrcX = mFrame * mWidth;
    }
}

void WhitePiranha::TypeLetter()
{
    // A single call completes the whole word. The first call swaps in the second word and resets
    // the typed count. The next call clears the word and detaches the fish from its leader and
    // follower. The point value is refreshed only when a word remains.
    PushEvent(EVENT_WORD_COMPLETED);
    if (!mSecondWord.empty()) {
        mWord = mSecondWord;
        mTypedCount = 0;
        mSecondWord.clear();
    } else {
        DetachLeader();
        ReleaseFollower();
        mWord.clear();
    }
    if (!mWord.empty())
        mPointValue = GetPointValue();
}

// ---- StealthPiranha

StealthPiranha::StealthPiranha(CreatureHost* app, Player* player) : Enemy(app), Piranha(app, player)
{
    // The stealth piranha starts hidden at alpha 50, entering at speed 4.0 and aiming for 1.6. Its
    // first image comes from the stealth table.
    SetStealthImages(MAP_STEALTH, MAP_PLAIN);
    mVelX = 4.0;
    mTargetSpeed = 1.6;
    mStealthAlpha = 50;
    mStealthed = true;
    mCurImage = mStealthImages[SLOT_SWIM];
}

void StealthPiranha::SetStealthImages(int stealthType, int visibleType)
{
    mStealthImages[SLOT_SWIM] = mAssets.GetPiranhaImage(stealthType, VARIANT_SWIM);
    mStealthImages[SLOT_DEATH] = mAssets.GetPiranhaImage(stealthType, VARIANT_DEATH);
    // The mirrored slot uses the visible type, so a turned stealth piranha shows the visible map's
    // strip.
    mStealthImages[SLOT_MIRRORED] = mAssets.GetPiranhaImage(visibleType, VARIANT_MIRRORED);
}

void StealthPiranha::SetStopped(bool hidden)
{
    ShowStealthed(*this, hidden);
}

void StealthPiranha::SetVelX(double v)
{
    // Speed changes go through the stealth helper rather than being written straight into mVelX.
    SetStealthSpeed(*this, v);
}

void StealthPiranha::ChooseStealthImage(int requested, bool resize)
{
    const int cels = ChooseStealthStrip(*this, requested);
    // The frame size is taken again only when asked to and when the helper reports a positive cel
    // count.
    if (resize && cels > 0)
        SetFrameSizeFrom(mCurImage, cels);
    mSrcX = mFrame * mWidth;
}

void StealthPiranha::SetState(int state)
{
    Piranha::SetState(state);
    // The base SetState runs first. Its frame size stays as it is, and only the image is chosen
    // again.
    ChooseStealthImage(state, false);
}

void StealthPiranha::UpdateStealth()
{
    UpdateStealthOf(*this);
}

void StealthPiranha::Update()
{
    // The visible form moves and animates first, then the stealth state is updated on the result.
    Piranha::Update();
    UpdateStealth();
}

void StealthPiranha::DrawWord(Graphics* g)
{
    // While stealthed, the letter is drawn faint at mStealthAlpha.
    const Color pen = mStealthed ? Faint(mWordColor, mStealthAlpha) : mWordColor;
    DrawWordRuns(g, LayOutWord(mDrawX, mDrawY), pen, pen);
}

// ---- StealthWhitePiranha

StealthWhitePiranha::StealthWhitePiranha(CreatureHost* app, Player* player)
    : Enemy(app), Piranha(app, player), StealthPiranha(app, player), WhitePiranha(app, player)
{
    SetStealthImages(MAP_WHITE_STEALTH, MAP_WHITE);
    mCurImage = mStealthImages[SLOT_SWIM];
}

void StealthWhitePiranha::SetState(int state)
{
    WhitePiranha::SetState(state);
    // This runs after WhitePiranha::SetState, which may switch the fish back to the swim strip.
    // The frame size is therefore taken again from whichever stealth image is chosen.
    ChooseStealthImage(state, true);
}

} // namespace Zant

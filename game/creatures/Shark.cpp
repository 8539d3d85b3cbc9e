/*
 * Builds the three plain shark kinds and runs their lives update by update. Each shark keeps five
 * image slots and switches its current image among them as its state changes. Update moves it left
 * toward the diver, turns it at the left edge, flashes it, blinks it when hit, then lets it rise
 * dead or flee. SetState does each state's one-time setup and Update does the per-update steps.
 * mSrcX is recomputed after every frame or strip change, because drawing cuts the cel at it.
 * BlackShark and RedShark hold reserve words that replace a finished one, and a BlackShark with a
 * word left swims on instead of dying.
 */
#include "game/creatures/Shark.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/creatures/CreatureMaps.h"
#include "framework/util/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/assets/GameAssets.h"
#include "game/creatures/CreatureHost.h"

namespace Zant {

// ---- Shark

Shark::Shark(CreatureHost* app) : Enemy(app)
{
    SetSlotImages(IMAGE_SHARK_BASIC_SWIM, IMAGE_SHARKSHOCK, IMAGE_SHARK_BASIC_DEATH, MAP_PLAIN);
    mFrameDelay = 8;
    mFrameCount = SWIM_CELS;
    // A random starting cel out of the 20 keeps sharks made together from swimming in step; mSrcX
    // below is that cel's left edge, e.g. frame 3 of 40-pixel cels starts at 120.
    mFrame = NextGameRandom() % SWIM_CELS;
    SetFrameSizeFrom(GetImage(SLOT_SWIM), SWIM_CELS);
    mTextOffsetY = 0;
    mTextOffsetX = 11;
    mTypedColor = Color(255, 255, 100);
    mWordColor = Color(0, 0, 0);
    mState = SWIMMING;
    SetCurrentSlot(SLOT_SWIM);
    mSrcX = mFrame * mWidth;
}

// Slots 0 to 2 come straight from image ids; the mirrored and red strips come from the shark image
// map for the given map type, so each kind passes its own type.
void Shark::SetSlotImages(int swim, int shock, int death, int mapType)
{
    SetImage(SLOT_SWIM, mAssets.GetImage(swim));
    SetImage(SLOT_SHOCK, mAssets.GetImage(shock));
    SetImage(SLOT_DEATH, mAssets.GetImage(death));
    SetImage(SLOT_MIRRORED, mAssets.GetSharkImage(mapType, VARIANT_MIRRORED));
    SetImage(SLOT_RED, mAssets.GetSharkImage(mapType, VARIANT_RED));
}

bool Shark::IsInPlay() { return mState == SWIMMING || mState == FLASHING; }

void Shark::Update()
{
    Enemy::Update();

    // While blinking the strip alternates between a one-cel shock image and the swim strip, so
    // cels are not advanced here.
    if (mState != BLINKING) {
        AdvanceCels(DEATH_CELS);
        mSrcX = mFrame * mWidth;
    }

    // Velocities are written directly: the stealth sharks turn SetVelX into a target.
    const int screenWidth = ScreenWidth();
    switch (mState) {
    case SWIMMING:
    case FLASHING:
        if (mX <= 40.0)
            mVelX += 0.05; // close to the diver they speed up
        EaseEntrySpeed(mEntrySpeed, 0.009);
        mX -= mVelX;
        // Once wholly past the left edge (mX at or below minus its width) the shark turns to come
        // back from the left, and nothing more happens this update.
        if (mX <= -mWidth) {
            TurnAtLeftEdge(TURNED, SLOT_MIRRORED, SWIM_CELS);
            return;
        }
        // Every mFlashPeriod updates the flag toggles and one count is used. With SetState's
        // period 5 and count 10 the shark alternates swim and red strips for about 50 updates, and
        // the tenth toggle returns it to SWIMMING instead of switching strips.
        if (mFlashCount > 0 && mFlashPeriod > 0 && mUpdateCount % mFlashPeriod == 0) {
            mFlashOn = !mFlashOn;
            if (--mFlashCount == 0) {
                SetState(SWIMMING);
                return;
            }
            SetCurrentSlot(mFlashOn ? SLOT_RED : SLOT_SWIM);
        }
        break;
    case TURNED:
        // Swims right until mX reaches -70. There, once, it plays the sound, reports reaching the
        // diver and stops, because mAtDiver now skips this block. Only a shark with mReachedDiver
        // already set and mAtDiver clear swims on to the right edge and asks for removal.
        if (!mAtDiver) {
            mX += mVelX;
            if (mX >= -70.0 && !mReachedDiver) {
                if (!mAttackSoundPlayed) {
                    mAssets.PlaySound(SOUND_PLAYERDIES);
                    mAttackSoundPlayed = true;
                }
                PushEvent(EVENT_REACHED_DIVER);
                mReachedDiver = true;
                mAtDiver = true;
            }
            if (mX >= screenWidth)
                PushEvent(EVENT_REMOVE_ME);
        }
        break;
    case BLINKING:
        if (mBlinkCount < 1) {
            mVelY = 1.0;
            mFrameDelay = 4;
            mFrameCount = DEATH_CELS;
            SetState(DYING);
            return;
        }
        StepBlink();
        // Strip and frame size change together: the shock image is one cel and the swim strip 20,
        // and a mismatched size would cut the wrong part of the image.
        if (mBlinkOn) {
            SetCurrentSlot(SLOT_SHOCK);
            SetFrameSizeFrom(mCurImage, 1);
        } else {
            SetCurrentSlot(SLOT_SWIM);
            SetFrameSizeFrom(mCurImage, SWIM_CELS);
        }
        break;
    case DYING:
        RiseWhileDead(); // the dead shark rises belly-up
        break;
    case FLEEING:
        FleeLeft(0.2);
        break;
    default:
        break;
    }
}

void Shark::SetState(int state)
{
    // FLASHING is taken only from SWIMMING or FLASHING (a second call restarts the flash), and a
    // fleeing shark ignores BLINKING.
    if (state == FLASHING && mState != SWIMMING && mState != FLASHING)
        return;
    if (state == BLINKING && mState == FLEEING)
        return;
    mState = state;
    // Every state but SWIMMING starts its strip at cel 0, so a shark set back to swimming keeps
    // its place in the swim animation.
    if (state != SWIMMING)
        mFrame = 0;
    switch (state) {
    case SWIMMING:
        SetCurrentSlot(SLOT_SWIM);
        break;
    case FLASHING:
        mFlashOn = true;
        mFlashPeriod = 5;
        mFlashCount = 10;
        SetCurrentSlot(SLOT_SWIM);
        break;
    case BLINKING:
        mSrcX = 0;
        mBlinkOn = true;
        mBlinkPeriod = 7;
        mBlinkCount = 6;
        if (!mZapped)
            mAssets.PlaySound(SOUND_SHARKDIES);
        SetFrameSizeFrom(GetImage(SLOT_SHOCK), 1);
        SetCurrentSlot(SLOT_SHOCK);
        break;
    case DYING:
        SetFrameSizeFrom(GetImage(SLOT_DEATH), DEATH_CELS);
        // The death strip has six cels whichever way the shark got here.
        mFrameCount = DEATH_CELS;
        mFrameDelay = 6;
        mVelY = 1.5;
        SetCurrentSlot(SLOT_DEATH);
        break;
    case TURNED:
        SetFrameSizeFrom(GetImage(SLOT_MIRRORED), SWIM_CELS);
        SetCurrentSlot(SLOT_MIRRORED);
        break;
    case FLEEING:
        SetCurrentSlot(SLOT_SWIM);
        break;
    default:
        break;
    }
    // Outside their states the flash and blink counters are cleared, so Update's steps for them do
    // nothing; BLINKING keeps the flash count.
    if (state != FLASHING && state != BLINKING) {
        mFlashOn = false;
        mFlashCount = 0;
    }
    if (state != BLINKING) {
        mBlinkOn = false;
        mBlinkCount = 0;
    }
    // This comes last because the cases above may change both the frame and the cel width.
    mSrcX = mFrame * mWidth;
}

void Shark::DrawBody(Graphics* g)
{
    // Drawn after the base object's own drawing, cut from the current strip at mSrcX with the
    // current frame size.
    if (!mActive)
        return;
    GameObject::Draw(g);
    if (mCurImage)
        g->DrawImage(mCurImage, static_cast<int>(mDrawX), static_cast<int>(mDrawY), Rect(mSrcX, 0, mWidth, mHeight));
}

void Shark::DrawSharkWord(Graphics* g, const Color& wordColor, const Color& typedColor)
{
    DrawWordRuns(g, LayOutWord(mDrawX, mDrawY), wordColor, typedColor);
}

void Shark::DrawWord(Graphics* g) { DrawSharkWord(g, mWordColor, mTypedColor); }

WordRuns Shark::LayOutWord(double x, double y)
{
    // Callers get an empty layout while the shark is inactive, while the board is paused, or in
    // TURNED, BLINKING or DYING, which ShowsWord leaves out.
    if (!mActive || !ShowsWord() || IsBoardPaused())
        return {};
    return SharkWordRuns(x, y);
}

// ---- BlackShark

BlackShark::BlackShark(CreatureHost* app) : Enemy(app), Shark(app)
{
    // Enemy is a virtual base, so this most derived constructor builds it; the images and offsets
    // the Shark constructor set are then replaced by this kind's.
    SetSlotImages(IMAGE_SHARK_RED_SWIM, IMAGE_SHARK_RED_SHOCK, IMAGE_SHARK_RED_DEATH, MAP_TWO_WORDS);
    mTextOffsetY = 4;
    mTextOffsetX = 0;
    SetCurrentSlot(SLOT_SWIM);
    SetFrameSizeFrom(GetImage(SLOT_SWIM), SWIM_CELS);
    mSrcX = mFrame * mWidth;
}

bool BlackShark::IsInPlay()
{
    if (mState == SWIMMING || mState == FLASHING)
        return true;
    // Outside the swimming states the shark still counts as in play once all its words are typed,
    // unless it was zapped.
    return mWord.empty() && !mZapped;
}

void BlackShark::SetState(int state)
{
    if (state == FLASHING && mState != SWIMMING && mState != FLASHING)
        return;
    if (state == BLINKING && mState == FLEEING)
        return;
    // BLINKING is set up here without Shark::SetState. The sound tells a hit with a word left
    // (hurt) from the last one (dies), and the flash counters stay as they were.
    if (state == BLINKING) {
        mState = BLINKING;
        mFrame = 0;
        SetCurrentSlot(SLOT_SHOCK);
        mBlinkOn = true;
        mBlinkPeriod = 7;
        mBlinkCount = 6;
        if (!mZapped)
            mAssets.PlaySound(mWord.empty() ? SOUND_SHARKDIES : SOUND_SHARKHURT);
        SetFrameSizeFrom(GetImage(SLOT_SHOCK), 1);
        mSrcX = 0;
        return;
    }
    Shark::SetState(state);
    switch (state) {
    case FLASHING:
    case FLEEING:
        SetCurrentSlot(SLOT_SWIM);
        break;
    case TURNED:
        SetCurrentSlot(SLOT_MIRRORED);
        break;
    case DYING:
        SetCurrentSlot(SLOT_DEATH);
        // Shark::SetState has already set up dying. A shark with a word left that was not zapped
        // goes back to swimming at a random cel, with no vertical speed and a frame delay of 11.
        if (!mWord.empty() && !mZapped) {
            // A word is left: the shark comes back swimming instead of dying.
            mFrameDelay = 11;
            mVelY = 0.0;
            mState = SWIMMING;
            mFrameCount = SWIM_CELS;
            mFrame = NextGameRandom() % SWIM_CELS;
            SetCurrentSlot(SLOT_SWIM);
            SetFrameSizeFrom(GetImage(SLOT_SWIM), SWIM_CELS);
        }
        break;
    default:
        break;
    }
    mSrcX = mFrame * mWidth;
}

void BlackShark::TypeLetterWithReserves(std::initializer_list<std::string*> reserves)
{
    // Once every word is typed, further letters are ignored.
    if (mWord.empty())
        return;
    ++mTypedCount;
    // With reserves second and third, where second is empty and third holds a word, finishing the
    // current word skips the empty one, takes the third word with the count at 0 and empties the
    // third so it is not used twice.
    if (mTypedCount == static_cast<int>(mWord.size())) {
        mPointValue = GetPointValue();
        PushEvent(EVENT_WORD_COMPLETED);
        std::string* next = nullptr;
        for (std::string* reserve : reserves) {
            if (!reserve->empty()) {
                next = reserve;
                break;
            }
        }
        if (next == nullptr) {
            // The last word: the count stays at its length.
            mWord.clear();
            mTypedPart.clear();
            mRemainingPart.clear();
            // With no word left the shark leaves its group, and SplitWord is skipped.
            DetachLeader();
            ReleaseFollower();
            return;
        }
        mWord = *next;
        mTypedCount = 0;
        next->clear();
    }
    // Runs after every counted letter, including right after a new word moved in with none of it
    // typed.
    SplitWord();
}

void BlackShark::TypeLetter() { TypeLetterWithReserves({&mSecondWord}); }

// ---- RedShark

RedShark::RedShark(CreatureHost* app) : Enemy(app), Shark(app), BlackShark(app)
{
    // RedShark's constructor runs after BlackShark's, so these images, offsets and colours are the
    // ones it keeps.
    SetSlotImages(IMAGE_SHARK_BLACK_SWIM, IMAGE_SHARK_BLACK_SHOCK, IMAGE_SHARK_BLACK_DEATH, MAP_THREE_WORDS);
    mTextOffsetY = 1;
    mTextOffsetX = 4;
    mTypedColor = Color(255, 255, 255);
    mWordColor = Color(0, 0, 0);
    SetCurrentSlot(SLOT_SWIM);
    SetFrameSizeFrom(GetImage(SLOT_SWIM), SWIM_CELS);
    mSrcX = mFrame * mWidth;
}

void RedShark::TypeLetter() { TypeLetterWithReserves({&mSecondWord, &mThirdWord}); }

} // namespace Zant

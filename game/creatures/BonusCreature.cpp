/*
 * Sets up and runs the bonus jellyfish. The constructor starts it rising on a random swim cel.
 * Update moves it up by mVelY each tick, steps its animation and retires it once it rises out of
 * sight. SetState swaps in the death strip and its cel count. The draw methods paint the body and
 * lay out the word through LayOutWord. That method fills mTypedText and mRestText, and the runs it
 * returns point into them, so the runs stay valid only until the next layout.
 */
#include "game/creatures/BonusCreature.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/util/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/assets/GameAssets.h"
#include "game/creatures/CreatureHost.h"

namespace Zant {

BonusCreature::BonusCreature(CreatureHost* app) : Enemy(app)
{
    mState = RISING;
    mFrameCount = SWIM_CELS;
    // A random start cel, 0 to 19.
    mFrame = NextGameRandom() % SWIM_CELS;
    mFrameDelay = 6;
    SetImage(SLOT_SWIM, app->Assets().GetImage(IMAGE_BONUS_CREATURE_SWIM));
    SetImage(SLOT_DEATH, app->Assets().GetImage(IMAGE_BONUS_CREATURE_DEATH));
    SetFrameSizeFrom(GetImage(SLOT_SWIM), SWIM_CELS);
    mVelX = 0.0;
    mCurImage = GetImage(SLOT_SWIM);
    mWordFont = app->Assets().LightOutlinedFont(app->Assets().GetBonusFont());
    mTypedFont = app->Assets().GetBonusFont();
    mTypedColor = Color(235, 0, 0);
    mStealthed = false;
    // The source x selects the current cel in the horizontal strip: cel 5 starts at 5 * mWidth.
    mSrcX = mFrame * mWidth;
}

void BonusCreature::SetVelY(double v)
{
    mVelY = v;
    mDriftSpeed = v * 0.25;
}

void BonusCreature::SetState(int state)
{
    mState = state;
    if (state == DYING) {
        mCurImage = GetImage(SLOT_DEATH);
        mSrcX = 0;
        // A zapped jellyfish dies silently; only one killed otherwise plays the sound.
        if (!mZapped)
            mAssets.PlaySound(SOUND_JELLYFISH);
        mFrame = 0;
        mFrameDelay = 3;
        mFrameCount = DEATH_CELS;
        SetFrameSizeFrom(mCurImage, DEATH_CELS);
        // The death strip is wider and taller: keep it centred on the body.
        mX -= 12.0;
        mY -= 20.0;
    } else if (state == RISING) {
        mCurImage = GetImage(SLOT_SWIM);
    }
    // On DYING the frame was just reset, so this yields 0; on RISING it re-selects the current
    // swim cel.
    mSrcX = mFrame * mWidth;
}

void BonusCreature::Update()
{
    ++mUpdateCount;
    if (!mActive)
        return;
    // When AdvanceCels reports the animation finished, the creature asks to be removed.
    if (AdvanceCels(DEATH_CELS))
        PushEvent(EVENT_REMOVE_ME);
    mSrcX = mFrame * mWidth;
    // A positive mVelY moves it up the screen.
    mY -= mVelY;
    Image* swim = GetImage(SLOT_SWIM);
    // It counts as escaped once its top is above minus the swim image's height, i.e. fully off the
    // top. With no swim image the threshold is 0.
    if (mState == RISING && mY < -(swim ? swim->GetHeight() : 0)) {
        // Escaped above the screen: gone without a sound.
        mState = DYING;
        mFrame = 0;
        mDeathAnimDone = true;
        PushEvent(EVENT_DEATH_ANIM_DONE);
        PushEvent(EVENT_REMOVE_ME);
    }
}

void BonusCreature::DrawBody(Graphics* g)
{
    if (!mActive)
        return;
    GameObject::Draw(g);
    if (mCurImage)
        g->DrawImage(mCurImage, static_cast<int>(mDrawX), static_cast<int>(mDrawY), Rect(mSrcX, 0, mWidth, mHeight));
}

void BonusCreature::DrawWord(Graphics* g) { DrawWordRuns(g, LayOutWord(mDrawX, mDrawY), mWordColor, mTypedColor); }

WordRuns BonusCreature::LayOutWord(double x, double y)
{
    WordRuns runs;
    if (!mActive || mState != RISING || IsBoardPaused() || !mWordFont || !mTypedFont)
        return runs;
    // Each piece is shifted 5 px left of the centred position. For a word 60 px wide, halfWord is
    // 30 and the untyped word starts at cx - 35.
    const double cx = x + mWidth / 2 + 4;
    const int baseline = static_cast<int>(y + mHeight / 2 - 14.0);
    const int halfWord = mWordFont->StringWidth(mWord) >> 1;
    if (mTypedCount <= 0) {
        runs.Add(mWord, mWordFont, static_cast<int>(cx - halfWord - 5.0), baseline, false);
        return runs;
    }
    // Clamping to the word length keeps the two assign calls in range; a full count leaves
    // mRestText empty.
    const size_t typed = std::min<size_t>(size_t(mTypedCount), mWord.size());
    mTypedText.assign(mWord, 0, typed);
    mRestText.assign(mWord, typed, std::string::npos);
    runs.Add(mTypedText, mTypedFont, static_cast<int>(cx - (mTypedFont->StringWidth(mWord) >> 1) - 5.0), baseline,
             true);
    runs.Add(mRestText, mWordFont, static_cast<int>(cx + mWordFont->StringWidth(mTypedText) - halfWord - 5.0),
             baseline, false);
    return runs;
}

} // namespace Zant

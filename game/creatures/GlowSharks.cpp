/*
 * Draws the two glowing sharks and runs the toxic shark's letter shuffling. Each shark's DrawBody
 * gathers its glow and body strips and hands them to DrawGlowing, which picks a pair by state and
 * lays the glow additively under the body. The toxic shark owns a timer that it registers with the
 * host's widget manager. Its Update shuffles the untyped letters once that timer passes an
 * interval chosen from the difficulty, and each typed letter sets that interval again.
 */
#include "game/creatures/GlowSharks.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/creatures/CreatureMaps.h"
#include "game/common/BTTimer.h"
#include "framework/util/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/assets/GameAssets.h"
#include "game/creatures/CreatureHost.h"

namespace Zant {

namespace {

// The glow strips' cels are this much larger than the body's, centred on it.
constexpr int GLOW_MARGIN = 10;

} // namespace

// ---- The glowing draw

void Shark::DrawGlowing(Graphics* g, const GlowImages& look)
{
    if (!mActive)
        return;
    GameObject::Draw(g);

    Image* glow = look.glowSwim;
    Image* body = look.bodySwim;
    bool wholeBody = false;
    // Swimming and fleeing keep the swim strips; a state not listed here draws nothing.
    switch (mState) {
    case SWIMMING:
    case FLEEING:
        break;
    case TURNED:
        glow = look.glowMirrored;
        body = look.bodyMirrored;
        break;
    case DYING:
        glow = look.glowDeath;
        body = look.bodyDeath;
        break;
    // While the blink is on, the shock image is drawn whole with no glow; while it is off, the
    // swim strips stay.
    case BLINKING:
        if (mBlinkOn) {
            glow = nullptr;
            body = look.shock;
            wholeBody = true;
        }
        break;
    case FLASHING:
        if (mFlashOn) {
            glow = nullptr;
            body = GetImage(SLOT_RED);
        }
        break;
    default:
        return;
    }

    const int x = static_cast<int>(mDrawX);
    const int y = static_cast<int>(mDrawY);
    if (glow != nullptr) {
        // Each glow cel is GLOW_MARGIN larger on every side: a 100x50 body at frame 2 cuts the
        // 120x70 cel at x 240 and draws it 10 pixels up and left. The mode is set back to normal
        // so that the body is not added too.
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        const int glowWidth = mWidth + 2 * GLOW_MARGIN;
        const int glowHeight = mHeight + 2 * GLOW_MARGIN;
        g->DrawImage(glow, static_cast<int>(mDrawX - GLOW_MARGIN), static_cast<int>(mDrawY - GLOW_MARGIN),
                     Rect(mFrame * glowWidth, 0, glowWidth, glowHeight));
        g->SetDrawMode(DRAWMODE_NORMAL);
    }
    if (body != nullptr) {
        if (wholeBody)
            g->DrawImage(body, x, y);
        else
            g->DrawImage(body, x, y, Rect(mSrcX, 0, mWidth, mHeight));
    }
}

// ---- ToxicShark

ToxicShark::ToxicShark(CreatureHost* app) : Enemy(app), Shark(app)
{
    mTypedColor = Color(255, 255, 255);
    mWordColor = Color(0, 0, 0);
    mTextOffsetX = 7;
    SetImage(SLOT_SWIM, app->Assets().GetSharkImage(MAP_TOXIC, VARIANT_SWIM));
    SetImage(SLOT_DEATH, app->Assets().GetSharkImage(MAP_TOXIC, VARIANT_DEATH));
    SetImage(SLOT_RED, app->Assets().GetSharkImage(MAP_TOXIC, VARIANT_RED));
    SetImage(SLOT_MIRRORED, app->Assets().mToxicSwimMirror);
    SetCurrentSlot(SLOT_SWIM);
    SetFrameSizeFrom(GetImage(SLOT_SWIM), SWIM_CELS);
    mSrcX = mFrame * mWidth;

    mMutateTimer = new BTTimer();
    if (app->Widgets())
        app->Widgets()->AddWidget(mMutateTimer);
}

ToxicShark::~ToxicShark()
{
    // The manager must not update a timer that is gone.
    if (mMutateTimer->mWidgetManager)
        mMutateTimer->mWidgetManager->RemoveWidget(mMutateTimer);
    delete mMutateTimer;
}

// Harder levels shuffle sooner. Abyss mode (-1) falls to the default of 1500, which lies between
// levels 3 and 4.
int ToxicShark::MutateIntervalFor(int difficulty)
{
    switch (difficulty) {
    case 0:
        return 2500;
    case 1:
    case 2:
        return 2000;
    case 3:
        return 1700;
    case 4:
        return 1300;
    default:
        return 1500;
    }
}

void ToxicShark::TypeLetter()
{
    Enemy::TypeLetter();
    // Each typed letter sets the interval from the current difficulty; the timer itself is not
    // reset here.
    mMutateInterval = MutateIntervalFor(mApp->Difficulty());
}

void ToxicShark::MutateLetters()
{
    const int length = static_cast<int>(mWord.size());
    const int untyped = length - mTypedCount;
    // With one untyped letter or none, nothing moves, but the timer below is still reset.
    if (untyped > 1) {
        // The first letter picks the target on the board: it never moves.
        const int start = mTypedCount > 0 ? mTypedCount : 1;
        // With "SHARK" and two letters typed, start is 2 and "ARK" is shuffled, giving for example
        // "SHKAR". With none typed, start is 1, so "S" stays. Each pick takes one letter and
        // erases it, so every letter appears once.
        std::string left = mWord.substr(start, untyped);
        std::string shuffled;
        while (!left.empty()) {
            const size_t pick = static_cast<size_t>(NextGameRandom()) % left.size();
            shuffled += left[pick];
            left.erase(pick, 1);
        }
        // Only the letters from start on change, so SplitWord rebuilds the same typed part.
        mWord = mWord.substr(0, start) + shuffled;
        SplitWord();
    }
    mMutateTimer->Reset();
}

void ToxicShark::Update()
{
    Shark::Update();
    // Letters shuffle only while the shark swims, not while it turns, flees, blinks or dies.
    if (!mWord.empty() && mState == SWIMMING && mMutateTimer->GetElapsed() >= mMutateInterval)
        MutateLetters();
}

void ToxicShark::DrawBody(Graphics* g)
{
    GlowImages look;
    look.glowSwim = mAssets.GetImage(IMAGE_TOXIC_GLOW_SWIM);
    look.bodySwim = mAssets.GetImage(IMAGE_TOXIC_BASIC_SWIM);
    look.glowMirrored = mAssets.mToxicGlowMirror;
    look.bodyMirrored = mAssets.mToxicSwimMirror;
    look.glowDeath = mAssets.GetImage(IMAGE_TOXIC_GLOW_DEATH);
    look.bodyDeath = mAssets.GetImage(IMAGE_TOXIC_BASIC_DEATH);
    look.shock = mAssets.GetImage(IMAGE_TOXIC_BASIC_SHOCK);
    DrawGlowing(g, look);
}

// ---- GhostShark

GhostShark::GhostShark(CreatureHost* app) : Enemy(app), Shark(app)
{
    mTypedColor = Color(235, 0, 0);
    mWordColor = Color(0, 0, 0);
    SetImage(SLOT_MIRRORED, app->Assets().mGhostSwimMirror);
    SetImage(SLOT_RED, app->Assets().GetSharkImage(MAP_PLAIN, VARIANT_RED));
}

void GhostShark::DrawBody(Graphics* g)
{
    GlowImages look;
    look.glowSwim = mAssets.GetImage(IMAGE_SHARK_GHOST_GLOW_SWIM);
    look.bodySwim = mAssets.GetImage(IMAGE_SHARK_GHOST_SWIM);
    look.glowMirrored = mAssets.mGhostGlowMirror;
    look.bodyMirrored = mAssets.mGhostSwimMirror;
    look.glowDeath = mAssets.GetImage(IMAGE_SHARK_GHOST_GLOW_DEATH);
    look.bodyDeath = mAssets.GetImage(IMAGE_SHARK_GHOST_DEATH);
    look.shock = mAssets.GetImage(IMAGE_SHARKSHOCK);
    DrawGlowing(g, look);
}

} // namespace Zant

/*
 * Runs a boss that swims in from the right edge, waits, and then fights by firing volleys of shots
 * that each carry a word. ProjectileBoss owns its shots and a fire timer registered with the
 * widget manager. Each Update advances every shot, drains its events through HandleShotEvents and
 * deletes the shots that ask to go, then advances the animation and steps through the states
 * SWIMMING_IN, WAITING, FIGHTING, HIT and DYING. TorpedoBoss takes its images, part strip, row
 * offsets and abyss tuning from a BossKind table, pings on a second timer, fires into up to three
 * rows, and spawns rising explosions while dying. Timers are removed from their manager before
 * deletion, and the board forgets a shot before it is freed.
 */
#include "game/creatures/ProjectileBoss.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/common/BTTimer.h"
#include "game/common/Config.h"
#include "framework/util/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/assets/GameAssets.h"
#include "game/creatures/CreatureHost.h"

namespace Zant {

namespace {

// The timer is registered only when a widget manager exists. The caller owns it and must free it
// through RemoveTimer.
BTTimer* AddTimer(CreatureHost* app)
{
    auto* timer = new BTTimer();
    if (app->Widgets())
        app->Widgets()->AddWidget(timer);
    return timer;
}

// The manager must not keep updating a timer that is gone.
void RemoveTimer(BTTimer*& timer)
{
    if (timer == nullptr)
        return;
    // Removal goes through the timer's own mWidgetManager, so a timer that was never added is
    // simply deleted. Nulling the reference makes a second call do nothing.
    if (timer->mWidgetManager)
        timer->mWidgetManager->RemoveWidget(timer);
    delete timer;
    timer = nullptr;
}

// A missing image counts as zero height, so layout arithmetic carries on without it.
int ImageHeight(Image* image) { return image ? image->GetHeight() : 0; }

} // namespace

// ---- ProjectileBoss

ProjectileBoss::ProjectileBoss(CreatureHost* app, Player* player, Config* config)
    : Enemy(app), mPlayer(player), mConfig(config)
{
    mState = SWIMMING_IN;
    mAlpha = 255;
    mFireTimer = AddTimer(app);
    // The fire timer stays disabled until WAITING enables and resets it.
    mFireTimer->SetDisabled(true);
    mHealth = mMaxHealth = 100;
    // Health defaults to 100. Abyss mode fixes an 800 ms fire delay, 200 health and a bob speed of
    // 0.2. Otherwise the first wave enemy in the config supplies these values, and with neither,
    // the class defaults stand.
    if (IsAbyss()) {
        mTimeToFire = 800.0;
        mHealth = mMaxHealth = 200;
        mBobSpeed = 0.2;
    } else if (const ConfigEnemy* entry = config ? config->GetWaveEnemy(0) : nullptr) {
        mTimeToFire = entry->TimeToFire;
        mHealth = mMaxHealth = entry->Health;
        mBobSpeed = entry->BobSpeed;
    }
    // Strafing starts at the bob speed, so the sweep across matches the bob up and down.
    mStrafeSpeed = mBobSpeed;
    mVelX = ENTRY_SPEED;
    PushEvent(EVENT_BOSS_CREATED);
}

ProjectileBoss::~ProjectileBoss()
{
    // Shots are deleted from the back, so each erase shifts nothing. Each still goes through
    // DeleteShot, so the board drops any lock on it.
    RemoveTimer(mFireTimer);
    while (!mShots.empty())
        DeleteShot(mShots.size() - 1);
}

void ProjectileBoss::AddPausedTime(int ms)
{
    // Paused time goes into the fire timer's mPausedTotal. TorpedoBoss adds the same amount to its
    // sound timer.
    if (mFireTimer)
        mFireTimer->mPausedTotal += ms;
}

bool ProjectileBoss::IsAbyss() const { return mConfig != nullptr && mConfig->IsAbyssMode(); }

void ProjectileBoss::DeleteShot(size_t index)
{
    Projectile* shot = mShots[index];
    mShots.erase(mShots.begin() + static_cast<std::ptrdiff_t>(index));
    // The board reads its locked creature on the next key and on a shot's leaving;
    // a lock on this shot would point at freed memory, so the board lets go first.
    if (CreatureBoard* board = mApp->GetCreatureBoard())
        board->ForgetShot(shot);
    delete shot;
}

void ProjectileBoss::Move()
{
    // The direction flips only after the move has left the range. With mMaxY at 400 and a speed of
    // 0.2, y reaches 400.2 before the speed becomes -0.2.
    mY += mBobSpeed;
    if (mY < mMinY || mY > mMaxY)
        mBobSpeed = -mBobSpeed;
    // Horizontal strafing happens only in FIGHTING. Here the bounds are checked before the move,
    // unlike the bob above.
    if (mState == FIGHTING) {
        if (mX < mMinX || mX > mMaxX)
            mStrafeSpeed = -mStrafeSpeed;
        mX += mStrafeSpeed;
    }
}

void ProjectileBoss::Update()
{
    Enemy::Update();
    // The index advances only when the shot is kept, because an erase moves the next shot into
    // slot i.
    for (size_t i = 0; i < mShots.size();) {
        mShots[i]->Update();
        if (HandleShotEvents(mShots[i]))
            DeleteShot(i);
        else
            ++i;
    }

    // Kinds that give no delay animate every fifth update rather than divide by zero.
    if (mFrameDelay <= 0)
        mFrameDelay = 5;
    // Short-circuiting increments mFrame only on every mFrameDelay-th update. With a delay of 5
    // and 8 cels, one cycle takes 40 updates. In DYING, the wrap to cel 0 marks the death
    // animation as done.
    if (mUpdateCount % mFrameDelay == 0 && ++mFrame >= mFrameCount) {
        mFrame = 0;
        if (mState == DYING)
            mDeathAnimDone = true;
    }

    switch (mState) {
    case SWIMMING_IN:
        Move();
        // Move only bobs here, since it is not FIGHTING. The boss then slides left by mVelX until
        // it is clamped at mMinX.
        mX -= mVelX;
        if (mX <= mMinX) {
            mX = mMinX;
            SetState(WAITING);
        }
        break;
    case WAITING:
        Move();
        // WAITING began with a reset of the fire timer, so the wait lasts WAIT_MS from entry.
        if (mFireTimer->GetElapsed() > WAIT_MS)
            SetState(FIGHTING);
        break;
    case HIT:
        Move();
        // A hit boss keeps bobbing and resumes FIGHTING only once the diver is in the boss fight.
        if (mPlayer && mApp->IsDiverInBossFight(mPlayer))
            SetState(FIGHTING);
        break;
    case DYING:
        // The dying boss rises 0.5 per update. The removal event is pushed once, when the boss is
        // fully above the top.
        mY -= 0.5;
        if (mY <= -mHeight && !mRemoveQueued) {
            mRemoveQueued = true;
            PushEvent(EVENT_REMOVE_ME);
        }
        break;
    default:
        break;
    }
}

void ProjectileBoss::SetState(int state)
{
    // A hit that leaves health below 1 becomes DYING instead. Health 10 minus damage 10 leaves 0,
    // and the boss dies.
    if (state == HIT && mHealth < 1) {
        SetState(DYING);
        return;
    }
    Enemy::SetState(state);
    switch (state) {
    case WAITING:
        mFireTimer->SetDisabled(false);
        mFireTimer->Reset();
        break;
    case FIGHTING:
        mFireTimer->Reset();
        PushEvent(EVENT_FIGHT_STARTED);
        break;
    case DYING:
        PushEvent(EVENT_BOSS_KILLED);
        for (Projectile* shot : mShots) {
            if (shot->mState != Projectile::EXPLODING) {
                // Shots not yet exploding are almost stopped with a tiny positive speed.
                // HandleShotEvents forwards EVENT_DEATH_ANIM_DONE only from shots moving left, so
                // these shots do not push it.
                shot->SetVelX(0.00001);
                shot->SetState(Projectile::EXPLODING);
            }
        }
        break;
    default:
        break;
    }
}

// ---- TorpedoBoss

const BossKind TorpedoBoss::KIND = {
    .bodyImage = IMAGE_BOSS_TORPEDO,
    .deathImage = IMAGE_BOSS_TORPEDO_DEATH,
    .partImage = IMAGE_BOSS_TORPEDO_ROTOR,
    .partCellWidth = 22,
    .partX = 227,
    .partY = 54,
    .bodyCels = 8,
    .rowOffsets = {65, 101, 135},
    .abyssTuning = &TorpedoBoss::AbyssTuning,
};

// The default boss is the shared KIND table passed to the general constructor.
TorpedoBoss::TorpedoBoss(CreatureHost* app, Player* player, Config* config) : TorpedoBoss(app, player, config, KIND) {}

TorpedoBoss::TorpedoBoss(CreatureHost* app, Player* player, Config* config, const BossKind& kind)
    : ProjectileBoss(app, player, config), mKind(&kind)
{
    // The body goes into slot 0 and the death image into slot 2; DrawBoss reads them back from
    // those slots.
    SetImage(0, app->Assets().GetImage(kind.bodyImage));
    SetImage(2, app->Assets().GetImage(kind.deathImage));
    mCurImage = GetImage(0);
    SetFrameSizeFrom(GetImage(0), 0);
    mFrameDelay = 5;
    mFrameCount = kind.bodyCels;

    mSoundTimer = AddTimer(app);
    mSoundTimer->Reset();
    if (!kind.periodicSound)
        mSoundTimer->SetDisabled(true);

    if (kind.partImage != 0) {
        mPartImage = app->Assets().GetImage(kind.partImage);
        mPartCellWidth = kind.partCellWidth;
        mPartX = kind.partX;
        mPartY = kind.partY;
        // The part strip's cel count is its width over the cell width, at least 1. An 88-wide
        // strip with 22-wide cells gives 4 cels. The guard keeps a zero cell width out of the
        // division.
        if (mPartImage && mPartCellWidth > 0)
            mPartCels = std::max(1, mPartImage->GetWidth() / mPartCellWidth);
    }

    const int screenWidth = app->ScreenWidth();
    // The lowest y leaves room for the body, the status bar image and a 50-pixel margin. A 600
    // screen, a 150 body and a 40 bar give 360.
    const int lowest = app->ScreenHeight() - mHeight - ImageHeight(app->Assets().GetImage(IMAGE_STATUSBARX)) - 50;
    mMinX = screenWidth - kind.minXFromRight;
    // A negative xSpan means half the body width. Below, a negative minY means 110 above the
    // lowest y.
    mMaxX = mMinX + (kind.xSpan < 0 ? mWidth / 2 : kind.xSpan);
    mMaxY = lowest;
    mMinY = kind.minY < 0 ? lowest - 110 : kind.minY;
    // The boss starts at the right edge, at its lowest y, and swims in to mMinX.
    mX = screenWidth;
    mY = mMaxY;
    std::copy(std::begin(kind.rowOffsets), std::end(kind.rowOffsets), mRowOffsets);

    if (IsAbyss()) {
        // In abyss mode the missile count is fixed at 2 to 3, while speeds, word range and health
        // come from the kind's tuning function for the board's current depth.
        const BossAbyssTuning tuning = kind.abyssTuning(app->GetBoardAbyssDepth());
        mMinMissiles = 2;
        mMaxMissiles = 3;
        mMinMissileSpeed = tuning.minMissileSpeed;
        mMaxMissileSpeed = tuning.maxMissileSpeed;
        mMinWord = tuning.minWord;
        mMaxWord = tuning.maxWord;
        mHealth = mMaxHealth = tuning.health;
    } else if (const ConfigEnemy* entry = config ? config->GetWaveEnemy(0) : nullptr) {
        mMinMissiles = entry->MinMissiles;
        mMaxMissiles = entry->MaxMissiles;
        mMinMissileSpeed = entry->MinMissileSpeed;
        mMaxMissileSpeed = entry->MaxMissileSpeed;
    }
}

TorpedoBoss::~TorpedoBoss() { RemoveTimer(mSoundTimer); }

void TorpedoBoss::AddPausedTime(int ms)
{
    ProjectileBoss::AddPausedTime(ms);
    if (mSoundTimer)
        mSoundTimer->mPausedTotal += ms;
}

std::string TorpedoBoss::GetShotWord(int minDiff, int maxDiff) { return mApp->GetShotWord(minDiff, maxDiff); }

// Every torpedo starts 100 pixels left of the boss, already released.
Projectile* TorpedoBoss::CreateShot() { return Launch(new Torpedo(mApp, this, mPlayer)); }

Projectile* TorpedoBoss::Launch(Projectile* shot)
{
    shot->SetX(mX - 100.0);
    shot->SetReleased(true);
    return shot;
}

// Faster shots animate faster. Speed 0.45 gives a delay of 4, and exactly 0.3 gives 6, since the
// comparisons are strict.
int TorpedoBoss::ShotFrameDelay(double speed)
{
    if (speed > 0.5)
        return 3;
    if (speed > 0.4)
        return 4;
    if (speed > 0.3)
        return 5;
    return 6;
}

int TorpedoBoss::CountFlyingShots() const
{
    return static_cast<int>(
        std::count_if(mShots.begin(), mShots.end(), [](const Projectile* s) { return s->mState == Projectile::FLYING; }));
}

// True while any of the three rows is free.
bool TorpedoBoss::HasFreeRow() const { return std::find(std::begin(mRowTaken), std::end(mRowTaken), false) != std::end(mRowTaken); }

void TorpedoBoss::FreeRow(const Projectile* shot)
{
    // Rows are stored as 1 to 3. Any other value, such as 0 for a shot never placed, frees
    // nothing.
    if (shot->mRow >= 1 && shot->mRow <= 3)
        mRowTaken[shot->mRow - 1] = false;
}

bool TorpedoBoss::HandleShotEvents(Projectile* shot)
{
    // All pending events are drained. Only EVENT_REMOVE_ME returns true, and it stops the drain at
    // once.
    for (int event = shot->PopEvent(); event != EVENT_NONE; event = shot->PopEvent()) {
        switch (event) {
        case EVENT_SHOT_HIT_DIVER:
            if (!IsDying()) {
                PushEvent(EVENT_SHOT_HIT_DIVER);
                // When one shot hits the diver, every other shot is set to fall.
                for (Projectile* other : mShots)
                    if (other != shot)
                        other->SetState(Projectile::FALLING);
            }
            break;
        case EVENT_SHOT_HIT_BOSS:
            if (!IsDying()) {
                // SetState(HIT) turns into DYING when this damage leaves health below 1.
                mHealth -= shot->mDamage;
                SetState(HIT);
            }
            break;
        case EVENT_REMOVE_ME:
            FreeRow(shot);
            return true;
        case EVENT_WORD_COMPLETED:
            // Once EVENT_BOSS_KILLED is pending, later completed words are ignored, so no shot
            // turns back at a dead boss.
            if (!IsDying() && !HasEvent(EVENT_BOSS_KILLED)) {
                PushEvent(EVENT_WORD_COMPLETED);
                FreeRow(shot);
                // A turned shot frees its row at once, so the next volley can fill it.
                shot->SetState(Projectile::TURNING);
            }
            break;
        case EVENT_SHOT_LEFT_SCREEN:
            PushEvent(EVENT_SHOT_LEFT_SCREEN);
            break;
        case EVENT_DEATH_ANIM_DONE:
            if (shot->mVelX < 0.0)
                PushEvent(EVENT_DEATH_ANIM_DONE);
            break;
        default:
            break;
        }
    }
    return false;
}

void TorpedoBoss::Update()
{
    ProjectileBoss::Update();
    // The part animates on the body's cadence. ProjectileBoss::Update has already replaced a zero
    // delay, so this modulo is never by zero.
    if (!IsDying() && mUpdateCount % mFrameDelay == 0 && ++mPartFrame >= mPartCels)
        mPartFrame = 0;

    if (IsDying()) {
        UpdateExplosions();
        return;
    }
    if (mSoundTimer->GetElapsed() > SOUND_MS) {
        mAssets.PlaySound(SOUND_SONARPING1);
        mSoundTimer->Reset();
    }
    if (mState == FIGHTING) {
        Move();
        TryVolley();
    }
}

void TorpedoBoss::UpdateExplosions()
{
    // Explosions advance one cel every 3 updates, rise 0.5 per update, and are erased after their
    // last cel.
    const bool step = mUpdateCount % 3 == 0;
    for (size_t i = 0; i < mExplosions.size();) {
        BossExplosion& e = mExplosions[i];
        if (step && ++e.frame > EXPLOSION_CELS - 1) {
            mExplosions.erase(mExplosions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        e.y -= 0.5;
        ++i;
    }
    // A new explosion spawns every 7 updates, and an explosion sound plays every 33.
    if (mUpdateCount % 7 == 0) {
        // Both spans may be empty (a boss at the right edge, or shorter than half an
        // explosion): the explosion then starts at the span's start.
        const int screenWidth = ScreenWidth();
        const int spanX = std::max(1, screenWidth - static_cast<int>(mMinX));
        const int spanY = std::max(1, mHeight - ImageHeight(mAssets.GetImage(IMAGE_SHOT_EXPLODE)) / 2);
        BossExplosion e;
        e.x = mMinX + NextGameRandom() % spanX;
        e.y = mY + NextGameRandom() % spanY;
        mExplosions.push_back(e);
    }
    if (mUpdateCount % 33 == 0)
        mAssets.PlaySound(SOUND_EXPLOSION);
}

void TorpedoBoss::TryVolley()
{
    if (mFireTimer->GetElapsed() < mTimeToFire || mPlayer == nullptr || !mApp->IsDiverInBossFight(mPlayer) ||
        !HasFreeRow())
        return;

    int minDiff = mMinWord;
    int maxDiff = mMaxWord;
    const bool abyss = IsAbyss();
    // Outside abyss mode, the word difficulty range comes from the config's last wave enemy. In
    // abyss mode it is the tuned mMinWord and mMaxWord.
    if (!abyss && mConfig) {
        if (const ConfigEnemy* last = mConfig->GetWaveEnemy(mConfig->GetWaveEnemyCount() - 1)) {
            minDiff = last->MinDiff;
            maxDiff = last->MaxDiff;
        }
    }
    const int depth = abyss ? mApp->GetBoardAbyssDepth() : 0;

    // The shot count tops the flying shots up to mMaxMissiles. PlaceShot may yield fewer when rows
    // are busy, and a count of zero or less fires nothing.
    const int count = mMaxMissiles - CountFlyingShots();
    bool first = true;
    for (int i = 0; i < count; ++i) {
        Projectile* shot = PlaceShot();
        if (shot == nullptr)
            break;
        if (first)
            mAssets.PlaySound(SOUND_TORPEDOLAUNCH);
        first = false;
        // Thirty bubbles are scattered over a 40 by 10 area near each new shot's right end.
        for (int b = 0; b < 30; ++b) {
            const int x = static_cast<int>(shot->mX + shot->mWidth - 20) + NextGameRandom() % 40;
            const int y = static_cast<int>(shot->mY) + NextGameRandom() % 10;
            if (CreatureBoard* board = mApp->GetCreatureBoard())
                board->AddBubble(x, y);
        }
        PushEvent(EVENT_VOLLEY_FIRED);
        // The speed is drawn in thousandths. A minimum of 0.3 and a maximum of 0.5 give a span of
        // 200 and speeds from 0.300 to 0.499. Abyss mode adds (depth / 1000 − 1) × 0.08 with
        // integer division, so depth 2500 adds 0.08 and depths below 1000 subtract 0.08.
        const int span = std::max(1, static_cast<int>((mMaxMissileSpeed - mMinMissileSpeed) * 1000));
        double speed = (NextGameRandom() % span) * 0.001 + mMinMissileSpeed;
        if (abyss)
            speed += (depth / 1000 - 1) * 0.08;
        shot->SetVelX(-speed);
        shot->SetLayer(ShotFrameDelay(speed));
        shot->SetWord(GetShotWord(minDiff, maxDiff));
        mShots.push_back(shot);
    }
    // The timer resets after every volley that passed the guard, even one that placed no shot.
    mFireTimer->Reset();
}

Projectile* TorpedoBoss::PlaceShot()
{
    // Rows are tried in order. A shot overlapping the box of any flying shot is discarded, and the
    // next row is tried.
    for (int row = 0; row < 3; ++row) {
        if (mRowTaken[row])
            continue;
        Projectile* shot = CreateShot();
        shot->SetY(mY + mRowOffsets[row]);
        const bool blocked = std::any_of(mShots.begin(), mShots.end(), [shot](const Projectile* other) {
            return other->mState == Projectile::FLYING && shot->mX < other->mX + other->mWidth &&
                   other->mX < shot->mX + shot->mWidth && shot->mY < other->mY + other->mHeight &&
                   other->mY < shot->mY + shot->mHeight;
        });
        if (blocked) {
            delete shot;
            continue;
        }
        // The row is marked taken, and mRow is stored 1-based for FreeRow.
        mRowTaken[row] = true;
        shot->mRow = row + 1;
        return shot;
    }
    return nullptr;
}

void TorpedoBoss::Draw(Graphics* g)
{
    GameObject::Draw(g);
    DrawBoss(g);
}

void TorpedoBoss::DrawBoss(Graphics* g)
{
    const int dx = static_cast<int>(mDrawX);
    const int dy = static_cast<int>(mDrawY);
    if (!IsDying()) {
        if (Image* body = GetImage(0))
            g->DrawImage(body, dx, dy);
        DrawParts(g);
    } else {
        if (Image* death = GetImage(2)) {
            // The death image is drawn tinted white at mAlpha, and colourising is switched off
            // again for the draws that follow.
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, mAlpha));
            g->DrawImage(death, dx, dy);
            g->SetColorizeImages(false);
        }
        if (Image* strip = mAssets.GetImage(IMAGE_SHOT_EXPLODE)) {
            // Each explosion cel is the strip's width divided by EXPLOSION_CELS.
            const int cell = strip->GetWidth() / EXPLOSION_CELS;
            for (const BossExplosion& e : mExplosions)
                g->DrawImage(strip, static_cast<int>(e.x), static_cast<int>(e.y),
                             Rect(e.frame * cell, 0, cell, strip->GetHeight()));
        }
    }
    // The shots' words are drawn with the other creatures' words, over every body:
    // a shot flying past another would cover its word.
    for (Projectile* shot : mShots)
        shot->DrawBody(g);
}

void TorpedoBoss::DrawParts(Graphics* g)
{
    // A cell height of 0 draws the part strip's full height.
    DrawPart(g, mPartImage, mPartFrame, mPartCellWidth, 0, mPartX, mPartY);
}

void TorpedoBoss::DrawPart(Graphics* g, Image* strip, int frame, int cellWidth, int cellHeight, int offsetX,
                           int offsetY)
{
    if (strip == nullptr)
        return;
    const int height = cellHeight > 0 ? cellHeight : strip->GetHeight();
    g->DrawImage(strip, static_cast<int>(mDrawX) + offsetX, static_cast<int>(mDrawY) + offsetY,
                 Rect(frame * cellWidth, 0, cellWidth, height));
}

} // namespace Zant

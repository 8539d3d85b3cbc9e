// One frame of a level: the sea, the surface scene, the ruler, the creatures, the
// diver and the boss, the bubbles, the scenery, the creatures' words, the opening
// hint, the points won, the accuracy badge, the phase screens, the boss's health
// bar, the pause overlay, the header strip with the message line, the zapper flash,
// the fade and the level banner.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/WavyImage3D.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "game/creatures/BackgroundFish.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/BossShot.h"
#include "game/creatures/Clam.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/ProjectileBoss.h"
#include "game/creatures/Shark.h"
#include "game/play/Board.h"
#include "game/play/BonusText.h"
#include "game/play/Bubble.h"
#include "game/play/GlassPlate.h"
#include "game/play/Player.h"
#include "game/play/Shutter.h"
#include "game/profile/UserProfile.h"
#include "framework/app/ZantApp.h"
#include "framework/util/MersenneTwister.h"
#include "game/assets/GameAssets.h"
#include "game/play/BoardHost.h"

namespace Zant {

namespace {

const Color WHITE(255, 255, 255);
const Color SECRET_ORANGE(253, 160, 61);
const Color PANEL_VALUE(255, 163, 36);
// The space between the air tank and its "FILLING UP AIR TANK!" line: the band's
// frame and glass start a pixel under the tank. The band reaches as far below.
constexpr int AIR_TANK_LINE_GAP = 1 + BAND_PAD_Y;
constexpr int AIR_TANK_BAND_BELOW = BAND_PAD_Y;
constexpr double SEA_HIDDEN_Y = -70.0;
// The depth ruler's marks stand this far in from the window's left edge: a dash's
// soft first column on the edge reads as a mark cut by it.
constexpr int RULER_INSET = 3;

// The index of an image of the table by its name; -1 when the table has none.
int ImageIndex(const char* name)
{
    for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
        if (std::strcmp(GameAssets::IMAGE_NAMES[i], name) == 0)
            return i;
    return -1;
}

// Image indices looked up once.
struct DrawImages {
    int mountain[3] = {ImageIndex("mountain1"), ImageIndex("mountain2"), ImageIndex("mountain3")};
    int sand = ImageIndex("sand");
    int coralshelf = ImageIndex("coralshelf");
    int scenery[6] = {ImageIndex("topbackground"),        ImageIndex("topbackground_volcano"),
                      ImageIndex("topbackground_shipwreck"), ImageIndex("topbackground_lighthouse"),
                      ImageIndex("topbackground_iceberg"),   ImageIndex("topbackground_storm")};
    int textovers = ImageIndex("textovers");
    int shipwreckbonus = ImageIndex("shipwreckbonus");
    int airgauge = ImageIndex("airgauge");
    int sonarBg = ImageIndex("sonar_bg");
    int sparkle = ImageIndex("sparkle_large");
    int bossMeter = ImageIndex("boss_meter");
    int bossMeterFill = ImageIndex("boss_meter_fill");
};

const DrawImages& Images()
{
    static const DrawImages images;
    return images;
}

// The scenery of a level by its number: plain, volcano, shipwreck, lighthouse,
// iceberg or storm.
int SceneryKind(int level)
{
    switch (level) {
    case 0: case 1: case 2: case 3: case 6:
        return 0;
    case 4: case 5: case 14: case 17: case 18: case 19: case 25:
        return 1;
    case 7: case 8: case 12: case 13: case 16: case 24: case 28:
        return 2;
    case 9: case 10: case 11: case 15: case 20: case 22: case 23: case 31:
        return 3;
    case 21: case 26: case 27: case 32:
        return 4;
    default:
        return 5;
    }
}

// Colourised drawing of an image in white at an alpha.
void DrawTinted(Graphics* g, Image* image, int x, int y, int alpha, const Rect* src = nullptr)
{
    if (image == nullptr)
        return;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    if (src)
        g->DrawImage(image, x, y, *src);
    else
        g->DrawImage(image, x, y);
    g->SetColorizeImages(false);
}

// A band of the field's design under a line centred on the field, where it crosses
// bright art (the diver's bubbles, the sand, the open sea); alpha is the line's own.
// The band reaches at most `below` rows under the baseline (room others keep clear of),
// and never up under the header band, which would cut its frame: a big font's
// ascent leaves room enough over its capitals.
Rect LineBand(Font* font, int fieldWidth, int baseline, const std::string& line, int below = INT_MAX)
{
    const int width = font->StringWidth(line) + 2 * BAND_PAD_X;
    const int top = std::max(Board::HEADER_HEIGHT + 1, baseline - font->GetAscent() - BAND_PAD_Y);
    const int bottom = baseline + std::min(below, font->GetDescent() + BAND_PAD_Y);
    return Rect(fieldWidth / 2 - width / 2, top, width, bottom - top);
}

void BandUnderLine(Graphics* g, Font* font, int fieldWidth, int baseline, const std::string& line, int below = INT_MAX)
{
    if (font != nullptr)
        DrawFieldBand(g, LineBand(font, fieldWidth, baseline, line, below));
}

} // namespace

Image* Board::AppImage(int index) const { return index >= 0 ? mAssets.GetImage(index) : nullptr; }

void Board::Draw(Graphics* g)
{
    ++mDrawCounters[0];
    SmoothValue(mSmoothed[0], mAccuracyBadge->mY);

    const bool special = mConfig != nullptr && mConfig->IsSpecialLevel();
    const OverlayPen pen{g, nullptr};
    DrawSea(g);
    DrawSurface(g, special);
    for (BackgroundFish* fish : mBackgroundFish)
        fish->Draw(g);
    DrawRuler(g);

    // What moves on the field is cut at the header band's edge, as at the window's:
    // drawn under the band, a creature's word fleeing upward or the points won would
    // be drawn over by it and its texts.
    Graphics fieldGraphics(*g);
    fieldGraphics.ClipRect(0, HEADER_HEIGHT, mWidth, mHeight - HEADER_HEIGHT);
    Graphics* field = &fieldGraphics;
    // A creature killed rises through the others as it dies: those without a word
    // on show go first, under every creature still to be typed, whatever its kind.
    for (const bool worded : {false, true}) {
        const auto drawn = [worded](Enemy* creature) {
            return (creature->LayOutWord(creature->mX, creature->mY).count > 0) == worded;
        };
        for (Piranha* piranha : mPiranhas)
            if (drawn(piranha))
                piranha->DrawBody(field);
        for (Shark* shark : mSharks)
            if (drawn(shark))
                shark->DrawBody(field);
        for (BonusCreature* creature : mBonusCreatures)
            if (drawn(creature))
                creature->DrawBody(field);
    }
    mPlayer->Draw(field);
    // The boss draws its own shots with it.
    if (mBoss)
        mBoss->Draw(field);
    for (Bubble* bubble : mBubbles)
        bubble->Draw(field);
    // The surface scenery veils the bodies only. As a level begins, a creature
    // fleeing the lost diver rises into it, and its water would veil the word the
    // player may still be typing; cut at the scenery's edge the word would vanish
    // in mid-word, while over the scenery it reads on its rim like anywhere else.
    DrawScenery(g);
    // The words ride over every body, the diver's fight and the bubbles: creatures
    // pass in front of one another, in a pile at the right edge as a group comes in,
    // and the word to be typed must still be read whole.
    // Where two words meet, the one being typed is drawn last and reads whole.
    Enemy* typed = nullptr;
    const auto word = [&](Enemy* creature) {
        if (creature == mLockedEnemy)
            typed = creature;
        else
            creature->DrawWord(field);
    };
    for (Piranha* piranha : mPiranhas)
        word(piranha);
    for (Shark* shark : mSharks)
        word(shark);
    for (BonusCreature* creature : mBonusCreatures)
        word(creature);
    if (mBoss)
        for (Projectile* shot : mBoss->GetShots())
            word(shot);
    if (typed != nullptr)
        typed->DrawWord(field);
    // Over the surface scene, whose water below the surface line lies over the field
    // as the level begins and would veil the hint.
    DrawIntroHint(pen);
    // The points won ride over the creatures, the bubbles and the scenery, which
    // would hide them (by the wreck a treasure word sends up a cloud of bubbles
    // where they rise); the panels drawn after them they keep clear of. Under the
    // pause's veil they are left out with the other texts of the field.
    if (FadingTextsShown())
        for (BonusText* text : mBonusTexts)
            text->Draw(field);
    DrawOverlays(pen, special);
    DrawPauseOverlay(g);
    mHeader->Draw(g);

    if (mZapperAlpha > 0) {
        g->SetColor(Color(255, 255, 255, mZapperAlpha));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    if (mFadeAlpha > 0) {
        g->SetColor(Color(0, 0, 0, mFadeAlpha));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    DrawBanner(pen, special);
}

void Board::DrawOverlays(const OverlayPen& pen, bool special)
{
    DrawBadge(pen);
    DrawPhaseScreen(pen, special);
    // The continue link writes green on whatever is under it: over the clam bed's
    // pale coral and rock that would not read.
    if (mLevelDonePanel != nullptr && mLevelDonePanel->mVisible) {
        const Rect link = mLevelDonePanel->GetRect();
        pen.Box(link);
        if (pen.g)
            DrawFramedBand(pen.g, link);
    }
    DrawBossHealth(pen);
}

void Board::SmoothValue(SmoothedValue& value, double truth)
{
    value.mChanges[value.mIndex] = truth - value.mLast;
    value.mIndex = (value.mIndex + 1) % 6;
    value.mLast = truth;
    double m = 0.0;
    for (double change : value.mChanges)
        m += change;
    m /= 6.0;
    const double next = value.mSmoothed + m;
    value.mSmoothed = std::abs(m) <= std::abs(next + m - truth) ? truth : next;
}

void Board::DrawSea(Graphics* g)
{
    Image* sea = mAssets.GetImage(IMAGE_WATER1);
    if (sea == nullptr)
        return;
    // Once the far rock layer has risen past this line the scenery hides the sea.
    const bool special = mConfig != nullptr && mConfig->IsSpecialLevel();
    if (mLayerY[2] <= SEA_HIDDEN_Y && !special)
        return;
    const bool wavy = mEffectsOn && mFadeAlpha <= 170;
    if (wavy && D3DTargetOf(*g) != nullptr) {
        DrawWavyImage3D(g);
        return;
    }
    for (const BackTile& tile : mBackLayer) {
        if (wavy)
            DrawWavyImage(g, sea, int(tile.mX), int(tile.mY));
        else
            g->DrawImage(sea, int(tile.mX), int(tile.mY));
    }
}

void Board::DrawWavyImage(Graphics* g, Image* image, int x, int y)
{
    const double a = mBobValue;
    const int rowWidth = static_cast<int>(640 + 2 * a);
    const int height = image->GetHeight();
    // Rows outside the board are left to the clipping.
    const int first = y < 0 ? -y : 0;
    const int last = std::min(height, mHeight - y);
    for (int r = first; r < last; ++r) {
        const double wave =
            mSinTable[((mHalfTick + r) >> 3) % SIN_TABLE_SIZE] + mSinTable[((mQuarterTick + r) >> 2) % SIN_TABLE_SIZE];
        const int sx = static_cast<int>(wave * a + 2 * a);
        g->DrawImage(image, x, y + r, Rect(sx, r, rowWidth, 1));
    }
}

void Board::DrawWavyImage3D(Graphics* g)
{
    D3DInterface* d3d = D3DTargetOf(*g);
    Image* sea = mAssets.GetImage(IMAGE_WATER1);
    if (d3d == nullptr || sea == nullptr)
        return;
    // The two copies stand where the software path draws them, so the sea scrolls
    // with the diver and stops with him, and switching modes moves nothing.
    const WaveMotion wave{mBobValue, mUpdateCnt};
    for (const BackTile& tile : mBackLayer)
        Zant::DrawWavyImage3D(*d3d, *g, sea, int(tile.mX), int(tile.mY), mWidth, wave, Color::White);
}

void Board::DrawSurface(Graphics* g, bool special)
{
    const double p = mFloorY;
    if (special) {
        if (Image* sand = AppImage(Images().sand))
            g->DrawImage(sand, 0, int(p));
        if (Image* shelf = AppImage(Images().coralshelf))
            g->DrawImage(shelf, 126, int(p));
        return;
    }
    if (p == -1.0 || p >= mHeight)
        return;
    for (int layer = 2; layer >= 0; --layer)
        if (Image* mountain = AppImage(Images().mountain[layer]))
            g->DrawImage(mountain, 0, int(mLayerY[layer]));
    if (Image* floor = mAssets.GetImage(IMAGE_OCEANFLOOR))
        g->DrawImage(floor, 0, int(p));
}

void Board::DrawRuler(Graphics* g)
{
    if (!IsAbyss())
        return;
    // Plain white on the deep sea: an outline could not lift the marks to 7:1
    // under the dimming of a paused board, while they read by themselves. A mark is
    // shown only whole in the field: the header band would be drawn over one rising
    // under it, the status bar over one coming up from beneath it. The ruler lies
    // behind the play: where a creature, the diver, a bubble, the points won or a
    // panel comes over a mark, the mark steps back rather than being drawn over.
    g->SetFont(mAssets.mFontMyriad12Bold);
    const std::vector<Rect>& covers = RulerCovers();
    for (DepthMark* mark : mDepthMarks) {
        if (mark->mX < 0)
            continue;
        if (mark->mAlpha > 0 && DepthMarkInField(*mark, 0) && !DepthMarkCovered(*mark, covers)) {
            // Fading in and out at the field's edges, a mark opens and closes.
            Font* font = mAssets.mFontMyriad12Bold;
            const int x = int(mark->mX) + RULER_INSET;
            const Rect box(x, int(mark->mY) - font->GetAscent(), font->StringWidth(mark->mLabel), font->GetHeight());
            if (ShutterShowsLine(box, mark->mAlpha, font, int(mark->mY))) {
                g->SetColor(WHITE);
                g->DrawString(mark->mLabel, x, int(mark->mY));
            }
        }
        if (mark->mY > mHeight)
            break;
    }
}

const std::vector<Rect>& Board::RulerCovers()
{
    // A creature's glow and a shot's trail and burst reach this far past its frame.
    constexpr int CREATURE_REACH = 32;
    constexpr int SHOT_REACH = 64;
    mRulerCovers.clear();
    const auto add = [&](const Rect& box, int reach) {
        if (box.width > 0 && box.height > 0)
            mRulerCovers.push_back(Rect(box.x - reach, box.y - reach, box.width + 2 * reach, box.height + 2 * reach));
    };
    const auto creature = [&](Enemy* c, int reach) {
        if (!c->mActive)
            return;
        add(Rect(int(c->mX), int(c->mY), c->mWidth, c->mHeight), reach);
        add(c->WordBox(), 0);
    };
    for (Piranha* piranha : mPiranhas)
        creature(piranha, CREATURE_REACH);
    for (Shark* shark : mSharks)
        creature(shark, CREATURE_REACH);
    for (BonusCreature* bonus : mBonusCreatures)
        creature(bonus, CREATURE_REACH);
    if (mBoss != nullptr) {
        creature(mBoss, CREATURE_REACH);
        for (Projectile* shot : mBoss->GetShots())
            creature(shot, SHOT_REACH);
    }
    mPlayer->DrawnBoxes(mRulerCovers);
    for (Bubble* bubble : mBubbles)
        if (Image* image = bubble->mImages[bubble->mFrame])
            add(Rect(int(bubble->mX), int(bubble->mY), image->GetWidth(), image->GetHeight()), 0);
    if (mScrollDistance <= mLeadInHeight) {
        const int kind = IsAbyss() || mConfig == nullptr ? 0 : SceneryKind(mConfig->GetLevel());
        if (Image* scenery = AppImage(Images().scenery[kind]))
            add(Rect(0, int(-mScrollDistance), scenery->GetWidth(), scenery->GetHeight()), 0);
    }
    for (BonusText* text : mBonusTexts) {
        add(text->DrawnBox(), 0);
        add(text->PlateBox(), 0);
    }
    const std::vector<Rect>& overlays = OverlayBoxes();
    mRulerCovers.insert(mRulerCovers.end(), overlays.begin(), overlays.end());
    return mRulerCovers;
}

bool Board::DepthMarkCovered(const DepthMark& mark, const std::vector<Rect>& covers) const
{
    Font* font = mAssets.mFontMyriad12Bold;
    if (font == nullptr)
        return false;
    const Rect box(int(mark.mX) + RULER_INSET, int(mark.mY) - font->GetAscent(), font->StringWidth(mark.mLabel),
                   font->GetHeight());
    return std::any_of(covers.begin(), covers.end(), [&](const Rect& c) { return c.Intersects(box); });
}

namespace {
const std::string HINT_FIRST = "Type the words on the sharks before they eat you!";
const std::string HINT_SECOND = "You have to finish a word before typing the next.";
} // namespace

Rect Board::IntroHintBand()
{
    // White over the open sea and the surface scene's light water: the two lines
    // share a band of the field's design.
    Font* font = mAssets.mFontMyriad14Bold;
    if (font == nullptr)
        return Rect();
    const int top = INTRO_HINT_Y - font->GetAscent() - BAND_PAD_Y;
    const int bottom = INTRO_HINT_Y + font->GetHeight() + font->GetDescent() + BAND_PAD_Y;
    const int width = std::max(font->StringWidth(HINT_FIRST), font->StringWidth(HINT_SECOND)) + 2 * BAND_PAD_X;
    return Rect(mWidth / 2 - width / 2, top, width, bottom - top);
}

bool Board::IntroHintGivesWay()
{
    // Told by the very code that draws the others, drawing nothing.
    mHintRivals.clear();
    const OverlayPen pen{nullptr, &mHintRivals};
    const bool special = mConfig != nullptr && mConfig->IsSpecialLevel();
    DrawOverlays(pen, special);
    DrawBanner(pen, special);
    const Rect band = IntroHintBand();
    if (std::any_of(mHintRivals.begin(), mHintRivals.end(), [&](const Rect& other) { return other.Intersects(band); }))
        return true;
    // A creature's word is what the player must read: the hint, which would be
    // drawn over it, waits until the words have left its band for a while.
    return mHintHeldFor > 0 || WordInIntroHintBand();
}

bool Board::WordInIntroHintBand()
{
    // Asked while the shared list of word boxes may be in use: each box on its own.
    const Rect band = IntroHintBand();
    const auto in = [&](Enemy* creature) { return creature->WordBox().Intersects(band); };
    if (std::any_of(mSharks.begin(), mSharks.end(), in) || std::any_of(mPiranhas.begin(), mPiranhas.end(), in) ||
        std::any_of(mBonusCreatures.begin(), mBonusCreatures.end(), in))
        return true;
    return mBoss != nullptr && std::any_of(mBoss->GetShots().begin(), mBoss->GetShots().end(), in);
}

void Board::StepIntroHintHold()
{
    // About half a second: long enough that a word bobbing on the band's edge or
    // creatures passing one after another keep the hint away, not blinking.
    constexpr int HOLD_UPDATES = 50;
    if (mHintAlpha > 0 && WordInIntroHintBand())
        mHintHeldFor = HOLD_UPDATES;
    else if (mHintHeldFor > 0)
        --mHintHeldFor;
}

void Board::DrawIntroHint(const OverlayPen& pen)
{
    const bool hideHints = mApp->CurrentProfile() != nullptr && !mApp->CurrentProfile()->mHintsOn;
    Font* font = mAssets.mFontMyriad14Bold;
    if (hideHints || mPlayer->mState != Player::PLAYING || mHintAlpha <= 0 || font == nullptr)
        return;
    if (IntroHintGivesWay())
        return;
    // Drawn under the points, which would hide it: they keep clear of its rows.
    const Rect band = IntroHintBand();
    pen.Box(Rect(0, band.y, mWidth, band.height));
    if (pen.g == nullptr || !FadingTextsShown())
        return;
    Graphics* g = pen.g;
    // As it fades, the band closes at full strength, its lines gone with it.
    Graphics frame(*g);
    DrawFieldBand(&frame, ShutterBand(band, mHintAlpha, HINT_FADE_STEP));
    if (!ShutterBandOpen(mHintAlpha, HINT_FADE_STEP))
        return;
    Graphics lines(*g);
    lines.SetFont(font);
    lines.SetColor(WHITE);
    DrawCenteredLine(&lines, INTRO_HINT_Y, HINT_FIRST);
    DrawCenteredLine(&lines, INTRO_HINT_Y + font->GetHeight(), HINT_SECOND);
}

void Board::DrawScenery(Graphics* g)
{
    if (mScrollDistance > mLeadInHeight)
        return;
    const int kind = IsAbyss() || mConfig == nullptr ? 0 : SceneryKind(mConfig->GetLevel());
    if (Image* scenery = AppImage(Images().scenery[kind]))
        g->DrawImage(scenery, 0, int(-mScrollDistance));
}

namespace {

// The smallest rectangle round both; an empty one adds nothing.
Rect Union(const Rect& a, const Rect& b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return Rect(left, top, int(std::max(a.Right(), b.Right())) - left, int(std::max(a.Bottom(), b.Bottom())) - top);
}

// A line of text with its baseline at y, centred in width.
Rect CentredLineBox(Font* font, const std::string& text, int width, int y)
{
    const int w = font->StringWidth(text);
    return Rect((width - w) / 2, y - font->GetAscent(), w, font->GetHeight());
}

} // namespace

void Board::BadgeLines(std::string& top, std::string& bottom) const
{
    const AccuracyBadge& badge = *mAccuracyBadge;
    char line[48];
    std::snprintf(line, sizeof line, "Accuracy: %d%%", badge.mAccuracy);
    top.assign(line);
    if (badge.mImage != nullptr && badge.mAccuracy == 0)
        top.clear();
    if (badge.mBonus == 0)
        std::snprintf(line, sizeof line, "Less than 95%%, no bonus");
    else
        std::snprintf(line, sizeof line, "Accuracy Bonus: %dpts", badge.mBonus);
    bottom.assign(line);
}

Board::BadgeLayout Board::LayOutBadge()
{
    BadgeLayout layout;
    const AccuracyBadge& badge = *mAccuracyBadge;
    Font* font = mAssets.mFontMyriad14Bold;
    if (!badge.mActive || font == nullptr)
        return layout;
    BadgeLines(mBadgeTop, mBadgeBottom);
    layout.font = font;
    // Over the open water, the surface's white sky and the creatures swimming in:
    // the lines and the medal share a band of the field's design.
    const auto band = [](const Rect& around) {
        return Rect(around.x - BAND_PAD_X, around.y - BAND_PAD_Y, around.width + 2 * BAND_PAD_X,
                    around.height + 2 * BAND_PAD_Y);
    };
    if (badge.mImage == nullptr) {
        layout.top = Rect(int(badge.mX), int(badge.mY) - font->GetAscent(), font->StringWidth(mBadgeTop),
                          font->GetHeight());
        layout.topBaseline = int(badge.mY);
        layout.band = band(layout.top);
        return layout;
    }
    const int width = font->StringWidth(mBadgeTop);
    layout.top = Rect(mApp->ScreenWidth() / 2 - width / 2, BADGE_Y - font->GetAscent(), width, font->GetHeight());
    layout.topBaseline = BADGE_Y;
    // The medal hangs under the whole line: its ribbon would take the descent of
    // "Accuracy".
    Image* medal = badge.mImage;
    layout.medal = Rect(layout.top.x + layout.top.width / 2 - medal->GetWidth() / 2, BADGE_Y + font->GetDescent(),
                        medal->GetWidth(), medal->GetHeight());
    layout.bottomBaseline = int(layout.medal.Bottom()) + 10;
    layout.bottom = CentredLineBox(font, mBadgeBottom, mWidth, layout.bottomBaseline);
    layout.band = band(Union(Union(layout.top, layout.medal), layout.bottom));
    return layout;
}



void Board::DrawBadge(const OverlayPen& pen)
{
    const AccuracyBadge& badge = *mAccuracyBadge;
    const BadgeLayout layout = LayOutBadge();
    if (layout.font == nullptr)
        return;
    pen.Box(layout.band);
    if (pen.g == nullptr)
        return;
    // As it fades, the band closes at full strength, its lines and the medal gone
    // with it: a medal cut by the closing frame would be a ribbon without its medal.
    Graphics frame(*pen.g);
    DrawFieldBand(&frame, ShutterBand(layout.band, badge.mAlpha, BADGE_FADE_STEP));
    if (!ShutterBandOpen(badge.mAlpha, BADGE_FADE_STEP))
        return;
    Graphics* g = pen.g;
    const bool lines = FadingTextsShown();
    g->SetFont(layout.font);
    g->SetColor(WHITE);
    if (lines)
        g->DrawString(mBadgeTop, layout.top.x, layout.topBaseline);
    if (badge.mImage == nullptr)
        return;
    g->DrawImage(badge.mImage, layout.medal.x, layout.medal.y);
    if (lines)
        DrawCenteredLine(g, layout.bottomBaseline, mBadgeBottom);
}

void Board::DrawPhaseScreen(const OverlayPen& pen, bool special)
{
    const int phase = mPlayer->mState;
    Graphics* g = pen.g;
    Font* message = mAssets.mFontMyriad14Bold;
    const int lineHeight = message ? message->GetHeight() : 0;
    // While paused, the lines are left out as the words on the creatures are: the
    // veil over the field dims them past reading, and only the pause's own lines
    // are to be read.
    const bool lines = g != nullptr && !mPaused;
    auto secretHeading = [&](bool pairsLine) {
        // The heading and its lines over the clam bed.
        const Rect title = SecretTitleBand(SECRET_TITLE_Y);
        pen.Box(Rect(0, title.y, mWidth, SECRET_LINE_Y + 2 * lineHeight - title.y));
        if (!lines)
            return;
        if (message == nullptr) {
            DrawSecretTitle(g, SECRET_TITLE_Y, 255);
            return;
        }
        static const std::string LINE = "Type the letter on a clam to open it before time runs out.";
        static const std::string PAIRS = "Match pairs of same colored pearls to win!";
        // White over the open sea: the title and its lines share one panel of the
        // field's design.
        const int bandBottom = SECRET_LINE_Y + (pairsLine ? lineHeight : 0) + message->GetDescent() + BAND_PAD_Y;
        Font* titleFont = mAssets.OutlinedFont(mAssets.mFontSwiss24);
        const int width = std::max(message->StringWidth(LINE),
                                   titleFont ? titleFont->StringWidth("SECRET BONUS LEVEL!") : 0) + 2 * BAND_PAD_X;
        DrawFieldBand(g, Rect(mWidth / 2 - width / 2, title.y, width, bandBottom - title.y));
        DrawSecretTitle(g, SECRET_TITLE_Y, 255, false);
        g->SetFont(message);
        g->SetColor(WHITE);
        DrawCenteredLine(g, SECRET_LINE_Y, LINE);
        if (pairsLine)
            DrawCenteredLine(g, SECRET_LINE_Y + lineHeight, PAIRS);
    };
    auto treasureHeading = [&] {
        // The wreck's banner and the line under it.
        pen.Box(Rect(0, SHIPWRECK_BANNER_Y, mWidth, TreasureLineBaseline() + TREASURE_LINE_ROOM - SHIPWRECK_BANNER_Y));
        if (g == nullptr)
            return;
        if (Image* banner = AppImage(Images().shipwreckbonus))
            g->DrawImage(banner, mWidth / 2 - banner->GetWidth() / 2, SHIPWRECK_BANNER_Y);
        if (!lines)
            return;
        // The line crosses the diver's bubbles, white on white in its middle: it
        // stands on glass of its own, like the other lines over the field.
        static const std::string LINE = "Type as many words as you can before your air runs out!";
        const int y = TreasureLineBaseline();
        BandUnderLine(g, message, mWidth, y, LINE, TREASURE_LINE_ROOM);
        g->SetFont(message);
        g->SetColor(WHITE);
        DrawCenteredLine(g, y, LINE);
    };

    if (phase == Player::TREASURE_WORD) {
        if (special) {
            secretHeading(true);
            DrawClams(pen);
        } else {
            treasureHeading();
            DrawTreasureWord(pen);
        }
        DrawAirTank(pen, false);
    } else if (phase == Player::FLOOR_REACHED && AirTankFilling()) {
        if (special) {
            secretHeading(false);
            DrawClams(pen);
        } else {
            treasureHeading();
        }
        DrawAirTank(pen, !mPaused);
    } else if (phase == Player::TALLY || phase == Player::BOSS_TALLY) {
        DrawTally(pen, special);
    } else if (phase == Player::LEVEL_COMPLETE && g != nullptr) {
        DrawLevelComplete(g);
    }
}

void Board::DrawClams(const OverlayPen& pen)
{
    // The clams with their letters.
    for (Clam* clam : mClams) {
        pen.Box(Rect(int(clam->mX), int(clam->mY), clam->GetWidth(), clam->GetHeight()));
        if (pen.g)
            clam->Draw(pen.g);
    }
}

bool Board::FadingTextsShown() const { return !mPaused; }

bool Board::AirTankFilling() const { return !mAccuracyBadge->mActive && mEndTimer > 0.0; }

const std::vector<Rect>& Board::OverlayBoxes()
{
    // The very code that draws them, drawing nothing.
    mOverlayBoxes.clear();
    const OverlayPen pen{nullptr, &mOverlayBoxes};
    const bool special = mConfig != nullptr && mConfig->IsSpecialLevel();
    DrawIntroHint(pen);
    DrawOverlays(pen, special);
    DrawBanner(pen, special);
    // The message line, where the header draws it.
    pen.Box(mHeader->LayOut().message);
    return mOverlayBoxes;
}

int Board::TreasureLineBaseline()
{
    Image* banner = AppImage(Images().shipwreckbonus);
    Font* message = mAssets.mFontMyriad14Bold;
    return (message ? message->GetHeight() : 0) + SHIPWRECK_BANNER_Y + (banner ? banner->GetHeight() : 0);
}

Rect Board::AirTankRect()
{
    Image* tank = AppImage(Images().airgauge);
    Font* message = mAssets.mFontMyriad14Bold;
    if (tank == nullptr)
        return Rect();
    const int x = mWidth / 2 - tank->GetWidth() / 2;
    int y = mHeight / 2 - tank->GetHeight() / 2 + 2 * (message ? message->GetHeight() : 0);
    if (mConfig != nullptr && mConfig->IsSpecialLevel() && !mClams.empty()) {
        // Our clams are taller than their rows are apart, so the grid reaches the
        // middle of the board: the tank and its line go above the top row instead.
        double top = mClams.front()->mY;
        for (const Clam* clam : mClams)
            top = std::min(top, clam->mY);
        // Room between the tank and the clams for the tank's line.
        const int lineRoom = AIR_TANK_LINE_GAP + (message ? message->GetHeight() : 0) + AIR_TANK_BAND_BELOW;
        y = std::min(y, static_cast<int>(top) - tank->GetHeight() - lineRoom);
    }
    return Rect(x, y, tank->GetWidth(), tank->GetHeight());
}

void Board::DrawAirTank(const OverlayPen& pen, bool filling)
{
    Image* tank = AppImage(Images().airgauge);
    Font* message = mAssets.mFontMyriad14Bold;
    if (tank == nullptr)
        return;
    const Rect place = AirTankRect();
    const int x = place.x;
    const int y = place.y;
    // The gauge and the room of the line under it while it fills.
    const int bandTop = y + place.height + 1;
    const int bandBottom =
        y + place.height + AIR_TANK_LINE_GAP + (message ? message->GetHeight() : 0) + AIR_TANK_BAND_BELOW;
    pen.Box(Rect(x, y, place.width, bandBottom - y));
    Graphics* g = pen.g;
    if (g == nullptr)
        return;
    g->DrawImage(tank, x, y);
    g->SetColor(Color(0, 255, 0, mPulseAlpha));
    g->FillRect(x + 19, y + 7, static_cast<int>(mEndTimer), 15);
    if (filling && message != nullptr) {
        static const std::string LINE = "FILLING UP AIR TANK!";
        // White over the sea bed: on a band of the field's design just under the
        // tank. Its letters start a few pixels under the tank, not on its lower edge.
        const int width = message->StringWidth(LINE) + 2 * BAND_PAD_X;
        const int centre = x + tank->GetWidth() / 2;
        DrawFieldBand(g, Rect(centre - width / 2, bandTop, width, bandBottom - bandTop));
        g->SetFont(message);
        g->SetColor(WHITE);
        g->DrawString(LINE, centre - message->StringWidth(LINE) / 2,
                      y + tank->GetHeight() + AIR_TANK_LINE_GAP + message->GetAscent());
    }
}

Rect Board::TreasurePanelBox()
{
    // Its width follows the word; the floating points keep clear of its whole row,
    // whichever word comes next.
    Font* word = mAssets.GetTypedFont();
    if (word == nullptr)
        return Rect();
    // A measure first: a font readies its layers (the rim among them) as it first
    // measures or draws, and its height counts them only from then on.
    word->StringWidth("W");
    const int lineHeight = word->GetHeight();
    const int top = mPlayAreaBottom - 4 * lineHeight - word->GetAscent() - BAND_PAD_Y;
    return Rect(0, top, mWidth, mPlayAreaBottom - 2 * lineHeight + word->GetDescent() + BAND_PAD_Y - top);
}

void Board::DrawTreasureWord(const OverlayPen& pen)
{
    // The word font in its dark rim: the word and its value are white, green and
    // gold letters over the sea bed, which a light rim would swallow.
    Font* word = mAssets.GetTypedFont();
    if (word == nullptr)
        return;
    // Its width follows the word; the floating points keep clear of its whole row,
    // whichever word comes next.
    const Rect band = TreasurePanelBox();
    pen.Box(band);
    Graphics* g = pen.g;
    if (mTreasureWord.empty() || mPaused || g == nullptr)
        return;
    const int wordWidth = word->StringWidth(mTreasureWord);
    const int lineHeight = word->GetHeight();
    const std::string value = "Word value: " + std::to_string(GetTreasureWordValue()) + " pts";
    const int valueY = mPlayAreaBottom - 4 * lineHeight;
    const int y = mPlayAreaBottom - 2 * lineHeight;
    // The two lines stand over the rocks and the sea bed, as light as the gold in
    // places: they share a band, like a label on the find.
    const int plateWidth = std::max(wordWidth, word->StringWidth(value)) + 2 * BAND_PAD_X;
    DrawFieldBand(g, Rect(mWidth / 2 - plateWidth / 2, band.y, plateWidth, band.height));
    g->SetFont(word);
    g->SetColor(Color(255, 194, 0));
    DrawCenteredLine(g, valueY, value);
    const std::string typed = mTreasureWord.substr(0, std::min<size_t>(mTreasureTyped, mTreasureWord.size()));
    const std::string rest = mTreasureWord.substr(typed.size());
    int x = mWidth / 2 - wordWidth / 2;
    g->SetColor(Color(0, 230, 0));
    g->DrawString(typed, x, y);
    x += word->StringWidth(typed);
    g->SetColor(WHITE);
    g->DrawString(rest, x, y);
}



std::string Board::TreasureFoundLine(const std::string& gemName, const std::string& treasureName)
{
    return "the " + gemName + " " + treasureName + "!";
}

void Board::DrawTally(const OverlayPen& pen, bool special)
{
    Font* panel = mAssets.mFontMyriad28Bold;
    if (panel == nullptr)
        return;
    Graphics* g = pen.g;
    // Centred down the field, the lines' widths follow the find's name: the floating
    // points keep clear of their whole rows.
    if (special) {
        const int top = TALLY_SECRET_Y - panel->GetAscent() - BAND_PAD_Y;
        int bottom = TALLY_SECRET_Y + panel->GetDescent() + BAND_PAD_Y;
        if (mPearlMatches > 0 && mSecretItemImage != nullptr)
            bottom = std::max(bottom, TALLY_SECRET_ITEM_Y + mSecretItemImage->GetHeight());
        pen.Box(Rect(0, top, mWidth, bottom - top));
        if (g != nullptr) {
            const std::string line = mPearlMatches <= 0 ? "Time's up! Try again next time to uncover secret items."
                                                        : "You found a secret item!";
            // White over the open sea above the clam bed: on a band of the field's
            // design, left out under the pause's veil with the field's other texts.
            if (FadingTextsShown()) {
                BandUnderLine(g, panel, mWidth, TALLY_SECRET_Y, line);
                g->SetFont(panel);
                g->SetColor(WHITE);
                DrawCenteredLine(g, TALLY_SECRET_Y, line);
            }
            if (mPearlMatches > 0 && mSecretItemImage)
                g->DrawImage(mSecretItemImage, mWidth / 2 - mSecretItemImage->GetWidth() / 2, TALLY_SECRET_ITEM_Y);
        }
        DrawClams(pen);
        return;
    }
    // The lines stand over the sea bed's rocks and water: each in a dark outline.
    Font* outlined = mAssets.OutlinedFont(panel);
    if (outlined == nullptr)
        outlined = panel;
    // A measure first: the rim counts in the font's height only once it is readied.
    outlined->StringWidth("W");
    const int a = panel->GetAscent();
    Image* treasure = mAssets.GetImage(mApp->TreasureImage());
    const int th = treasure ? treasure->GetHeight() : 0;
    // The lines under the treasure stand a whole line apart: a step of the ascent
    // alone would lay each line's descent and rim over the next one's letters.
    const int step = outlined->GetHeight();
    const int lines = mPlayer->mState == Player::BOSS_TALLY ? 4 : 5;
    const int first = th + a + TALLY_LINES_Y;
    const int last = first + (lines - 2) * step;
    const int top = TALLY_TITLE_Y - outlined->GetAscent() - BAND_PAD_Y;
    const int bottom = last + outlined->GetDescent() + BAND_PAD_Y;
    pen.Box(Rect(0, top, mWidth, bottom - top));
    if (g == nullptr)
        return;
    // As the tally fades, the pictures fade; at its end the band closes at full
    // strength, all it holds gone with it at once.
    Graphics frame(*g);
    const auto line = [&](int y, const std::string& text) { DrawCenteredLine(g, y, text); };
    const int alpha = mTallyCountdown;
    const Color white = WHITE;
    const std::string name = TreasureFoundLine(mApp->GemName(), mApp->GetTreasureName());
    const std::string points = "+" + std::to_string(GetLevelBonusPoints()) + " pts";
    const bool boss = mPlayer->mState == Player::BOSS_TALLY;
    const std::string words = "Bonus words: " + std::to_string(mTreasureWordsDone);
    const std::string bonus =
        "Bonus points: " + std::to_string(boss ? GetDifficultyBonusPoints() : mTreasurePoints);
    // The find, its name and its points cross the pale water by the wreck, where
    // the green would fade: one panel of the field's design holds them all, as wide
    // as its widest line, and closes with them.
    int width = treasure ? treasure->GetWidth() : 0;
    for (const std::string* line : {&name, &points, &words, &bonus})
        if (line != &words || !boss)
            width = std::max(width, outlined->StringWidth(*line));
    width = std::max(width, outlined->StringWidth("You found")) + 2 * BAND_PAD_X;
    DrawFieldBand(&frame, ShutterBand(Rect(mWidth / 2 - width / 2, top, width, bottom - top), mTallyCountdown,
                                      TALLY_FADE_STEP));
    if (!ShutterBandOpen(mTallyCountdown, TALLY_FADE_STEP))
        return;
    // Under the pause's veil the lines are left out, as the creatures' words are:
    // only the pause's own lines are there to be read.
    const bool shown = FadingTextsShown();
    g->SetFont(outlined);
    g->SetColor(white);
    if (shown)
        line(TALLY_TITLE_Y, "You found");
    const int tx = treasure ? mWidth / 2 - treasure->GetWidth() / 2 : mWidth / 2;
    const int ty = a + TALLY_TITLE_Y;
    if (treasure && mTreasureGlow)
        DrawTinted(g, treasure, tx, ty, alpha);
    else if (treasure)
        g->DrawImage(treasure, tx, ty);
    if (Image* sparkle = AppImage(Images().sparkle)) {
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        for (const TreasureSparkle& s : mTreasureShow) {
            const Rect cel(s.mFrame * 40, 0, 40, sparkle->GetHeight());
            DrawTinted(g, sparkle, tx + s.mOffsetX, ty + s.mOffsetY, alpha, &cel);
        }
        g->SetDrawMode(DRAWMODE_NORMAL);
    }
    if (!shown)
        return;
    g->SetColor(white);
    line(first, name);
    g->SetColor(Color(0, 255, 0));
    line(first + step, points);
    g->SetColor(white);
    if (boss) {
        line(first + 2 * step, bonus);
    } else {
        line(first + 2 * step, words);
        line(first + 3 * step, bonus);
    }
}

int Board::LevelDonePanelBottom()
{
    Image* panelImage = AppImage(Images().sonarBg);
    return LEVEL_DONE_PANEL_Y + (panelImage ? panelImage->GetHeight() : 0);
}

void Board::DrawLevelComplete(Graphics* g)
{
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(0, HEADER_HEIGHT, mWidth, mHeight - HEADER_HEIGHT);
    Image* panelImage = AppImage(Images().sonarBg);
    const int p = 320 - (panelImage ? panelImage->GetWidth() / 2 : 0);
    const int places[4][2] = {{p + 182, 50}, {p + 182, 205}, {p + 27, 205}, {p + 27, 50}};
    if (mDoneAlpha != 255) {
        for (int i = 0; i < 4; ++i)
            DrawTinted(g, mDoneImages[i], places[i][0], places[i][1], mDoneAlpha);
        return;
    }
    if (panelImage)
        g->DrawImage(panelImage, p, LEVEL_DONE_PANEL_Y);
    // The sweep's beam passes under the lines: over them it would hide their letters.
    for (int i = 0; i < 4; ++i)
        if (mDoneImages[i])
            g->DrawImage(mDoneImages[i], places[i][0], places[i][1]);
    // The lines stand on one band of the field's design laid over the sonar: the
    // sweep's bright green wedge passes under its dark glass, so the orange values
    // read on the glass at every angle of the beam, as they could not on the wedge.
    Font* plain = mAssets.mFontMyriad28Bold;
    Font* panel = mAssets.OutlinedFont(plain);
    if (panel == nullptr)
        return;
    Font* bonus = mOceanDepth != -1 ? mAssets.OutlinedFont(mAssets.mFontMyriad14Bold) : nullptr;
    // Every line is centred on the sonar disc, whose width narrows away from its middle.
    const int centre = p + (panelImage ? panelImage->GetWidth() / 2 : 0);
    const int step = plain->GetAscent();
    // A line of the panel: its parts in their colours, on a baseline.
    struct Part {
        std::string text;
        Color color;
        std::string after = ""; // room kept after it, not drawn
    };
    struct Line {
        Font* font;
        int y;
        std::vector<Part> parts;
    };
    std::vector<Line> lines;
    int y = 123 + step;
    lines.push_back({panel, y, {{"Level Complete!", PANEL_VALUE}}});
    auto labelled = [&](const std::string& label, const std::string& value) {
        y += step;
        lines.push_back({panel, y, {{label, WHITE, " "}, {value, PANEL_VALUE}}});
    };
    // A level can end with nothing measured: a piranha's letter and some bosses' shots
    // are neither in the speed nor in the accuracy. It then has no figures, rather
    // than a 0 and a 0% that tell a faultless typist he typed nothing right.
    const int wpm = GetAdjustedWpm();
    labelled("Adjusted WPM:", wpm < 0 || mTypingTime <= 0 ? "N/A" : std::to_string(wpm));
    const int typed = mAccuracyHits + mAccuracyMisses;
    const int accuracy = typed == 0 ? 0 : static_cast<int>(double(mAccuracyHits) / typed * 100.0);
    labelled("Accuracy:", typed == 0 ? "N/A" : std::to_string(accuracy) + "%");
    if (mOceanDepth != -1) {
        // Pale sea green, outlined like the other lines, in the face of the field's
        // message lines: the bonus font's letters (6 pixels to an x) are too small to
        // read here.
        // The small lines take a small line's room, so the rank lines stay near the
        // middle. A measure first: the rim counts in the height once it is readied.
        if (bonus)
            bonus->StringWidth("W");
        const int smallStep = bonus ? bonus->GetHeight() : step;
        auto small = [&](const std::string& text) {
            y += smallStep;
            lines.push_back({bonus, y, {{text, Color(170, 250, 215)}}});
        };
        if (accuracy >= 95) {
            small("Accuracy Bonus +" + std::to_string(GetLevelAccuracyBonus()) + " points ");
            if (mAccurateLevels > 1)
                small("95% or higher accuracy " + std::to_string(mAccurateLevels) + " times");
        } else {
            // Drawn as it stands: the percent sign is part of the text.
            small("Get over 94% accuracy for bonus");
        }
    }
    labelled("RANK:", GetRankTitle(mPlayer->mScore));
    y += step;
    const int next = GetNextRankScore(mPlayer->mScore);
    lines.push_back(
        {panel, y, {{next < 0 ? "Top rank achieved!!!" : "Next rank at " + std::to_string(next) + " points", WHITE}}});

    const auto lineWidth = [](const Line& line) {
        int width = 0;
        for (const Part& part : line.parts)
            width += line.font ? line.font->StringWidth(part.text + part.after) : 0;
        return width;
    };
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, lineWidth(line));
    const int top = lines.front().y - panel->GetAscent() - BAND_PAD_Y;
    const int bottom = lines.back().y + panel->GetDescent() + BAND_PAD_Y;
    const int width = widest + 2 * BAND_PAD_X;
    DrawFieldBand(g, Rect(centre - width / 2, top, width, bottom - top));
    for (const Line& line : lines) {
        if (line.font == nullptr)
            continue;
        g->SetFont(line.font);
        int x = centre - lineWidth(line) / 2;
        for (const Part& part : line.parts) {
            g->SetColor(part.color);
            g->DrawString(part.text, x, line.y);
            x += line.font->StringWidth(part.text + part.after);
        }
    }
}

void Board::DrawBossHealth(const OverlayPen& pen)
{
    if (mBoss == nullptr || mBoss->GetHealth() <= 0)
        return;
    Graphics* g = pen.g;
    if (Image* frame = AppImage(Images().bossMeter)) {
        pen.Box(Rect(BOSS_METER_X, BOSS_METER_Y, frame->GetWidth(), frame->GetHeight()));
        if (g != nullptr)
            g->DrawImage(frame, BOSS_METER_X, BOSS_METER_Y);
    }
    Image* fill = AppImage(Images().bossMeterFill);
    const int full = mBoss->GetMaxHealth();
    if (g == nullptr || fill == nullptr || full <= 0)
        return;
    const int width = static_cast<int>(double(mBoss->GetHealth()) / full * 294.0);
    g->DrawImage(fill, 160, 48, Rect(0, 0, std::min({width, 294, fill->GetWidth()}), 20));
}

void Board::DrawPauseOverlay(Graphics* g)
{
    if (!mPaused)
        return;
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(0, HEADER_HEIGHT, mWidth, mHeight - HEADER_HEIGHT);
    if (mApp->OpenDialogCount() > 0 || mPlayer->mState == Player::GAME_OVER)
        return;
    Font* title = mAssets.mFontSwiss24;
    Font* message = mAssets.mFontMyriad14Bold;
    Font* panel = mAssets.mFontMyriad28Bold;
    if (title == nullptr || message == nullptr)
        return;
    const std::string line =
        SpacePauses() ? "Press space or click the pause button to continue" : "Click the pause button to continue";
    const int titleY = mHeight / 2;
    const int lineY = titleY + (panel ? panel->GetHeight() : 0);
    // Half-dark, the field still shows through: the air gauge or a clam under
    // the line would take its grey. The two lines share a band of the field's design.
    const int width = std::max(title->StringWidth("PAUSED"), message->StringWidth(line)) + 2 * BAND_PAD_X;
    const int top = titleY - title->GetAscent() - BAND_PAD_Y;
    DrawFieldBand(g, Rect(mWidth / 2 - width / 2, top, width, lineY + message->GetDescent() + BAND_PAD_Y - top));
    g->SetFont(title);
    g->SetColor(WHITE);
    DrawCenteredLine(g, titleY, "PAUSED");
    g->SetFont(message);
    g->SetColor(Color(200, 200, 200));
    DrawCenteredLine(g, lineY, line);
}

Rect Board::IntroBannerBox(bool special)
{
    if (!special)
        return Rect(mWidth / 2 - 200, (mHeight - 24) / 2 - 25, 400, 50);
    return SecretTitleBand(mHeight / 2);
}

Rect Board::SecretTitleBand(int y)
{
    Font* font = mAssets.OutlinedFont(mAssets.mFontSwiss24);
    if (font == nullptr)
        return Rect();
    const int top = y - font->GetAscent() - BAND_PAD_Y;
    return Rect(0, top, mWidth, y + font->GetDescent() + BAND_PAD_Y - top);
}

void Board::DrawBanner(const OverlayPen& pen, bool special)
{
    // A wave cleared while the banner still fades (the opening words typed fast):
    // the banner gives way to the wave's badge, whose lines it would cross.
    if (mIntroAlpha <= 0 || mPaused || mAccuracyBadge->mActive)
        return;
    const Rect place = IntroBannerBox(special);
    pen.Box(place);
    if (pen.g == nullptr)
        return;
    if (!special) {
        const Rect cel(0, 0, place.width, place.height);
        DrawTinted(pen.g, AppImage(Images().textovers), place.x, place.y, mIntroAlpha, &cel);
        return;
    }
    DrawSecretTitle(pen.g, mHeight / 2, mIntroAlpha);
}

void Board::DrawSecretTitle(Graphics* g, int y, int alpha, bool ownBand)
{
    // Its orange is nearly as light as the open sea: a dark rim keeps the letters
    // off it, and a band of the field's design the rim off the water.
    // As it fades, band and title close at full strength.
    Font* font = mAssets.OutlinedFont(mAssets.mFontSwiss24);
    if (font == nullptr)
        return;
    const Rect band = LineBand(font, mWidth, y, "SECRET BONUS LEVEL!");
    if (ownBand) {
        Graphics frame(*g);
        DrawFieldBand(&frame, ShutterBand(band, alpha, INTRO_FADE_STEP));
    }
    if (!ShutterBandOpen(alpha, INTRO_FADE_STEP))
        return;
    Graphics title(*g);
    title.SetFont(font);
    title.SetColor(SECRET_ORANGE);
    DrawCenteredLine(&title, y, "SECRET BONUS LEVEL!");
}

namespace {
// Room between the header's texts and the window's edges.
constexpr int HEADER_MARGIN = 5;
// The room kept between two texts of the header: the gap its level's line leaves
// between the level and the score.
const char* const HEADER_GAP = "     ";
} // namespace

BoardHeader::Shown BoardHeader::ShownNow() const
{
    Shown shown;
    Board* board = mApp->GetBoard();
    shown.font = mFont;
    shown.width = mApp->ScreenWidth();
    shown.lives = mPlayer->mLives;
    shown.level = mPlayer->mLevelIndex;
    shown.score = mPlayer->mScore;
    shown.extraLife = mPlayer->mExtraLifeEarned;
    shown.board = board != nullptr;
    if (board != nullptr) {
        shown.abyss = board->IsAbyss();
        shown.depth = board->mAbyssDepth;
    }
    return shown;
}

const BoardHeader::Layout& BoardHeader::LayOut()
{
    Shown shown = ShownNow();
    Board* board = mApp->GetBoard();
    const bool message = board != nullptr && !board->mMessageText.empty() && board->mMessageAlpha > 0;
    // Compared in place: the message is copied only when it changed.
    const bool same = mLaidOut && shown.font == mShown.font && shown.width == mShown.width &&
                      shown.lives == mShown.lives && shown.level == mShown.level && shown.score == mShown.score &&
                      shown.depth == mShown.depth && shown.abyss == mShown.abyss &&
                      shown.extraLife == mShown.extraLife && shown.board == mShown.board &&
                      (message ? board->mMessageText == mShown.message : mShown.message.empty());
    if (same)
        return mLayout;
    if (message)
        shown.message = board->mMessageText;
    mShown = std::move(shown);
    mLaidOut = true;
    mLayout = MakeLayout();
    return mLayout;
}

BoardHeader::Layout BoardHeader::MakeLayout() const
{
    Layout layout;
    Board* board = mApp->GetBoard();
    if (mFont == nullptr || board == nullptr)
        return layout;
    const int width = mApp->ScreenWidth();
    layout.baseline = mFont->GetAscent() + 2;
    layout.lives = mPlayer->mLives < 0 ? "Game Over!" : "Lives left: " + std::to_string(mPlayer->mLives);
    // The lives and the level's line stand as far in from either end of the band.
    layout.livesX = width - HEADER_MARGIN - mFont->StringWidth(layout.lives);
    const std::string level = std::to_string(mPlayer->mLevelIndex + 1);
    const std::string score = std::to_string(mPlayer->mScore);
    if (board->IsAbyss()) {
        const std::string depth = std::to_string(board->mAbyssDepth);
        layout.level = "^FFFFFF^LEVEL: ^C8C8C8^Abyss     ^C8C8C8^Depth: ^FFFFFF^" + depth + " ^C8C8C8^feet     ^FFFFFF^" +
                       score + " ^C8C8C8^Points";
        layout.shown = "LEVEL: Abyss     Depth: " + depth + " feet     " + score + " Points";
    } else {
        layout.level = "^FFFFFF^LEVEL: ^C8C8C8^" + level + "     ^FFFFFF^" + score + " ^C8C8C8^Points";
        layout.shown = "LEVEL: " + level + "     " + score + " Points";
    }
    layout.extraLifeX = mFont->StringWidth("LEVEL: " + level + "     " + score + " Points") + 50;
    int left = HEADER_MARGIN + mFont->StringWidth(layout.shown);
    // The pulse keeps its place for as long as it is told, dark or lit, so that the
    // message does not jump as it comes and goes.
    if (mPlayer->mExtraLifeEarned)
        left = std::max(left, layout.extraLifeX + mFont->StringWidth("EXTRA LIFE!"));
    const int gap = mFont->StringWidth(HEADER_GAP);
    layout.room = Rect(left + gap, 0, std::max(0, layout.livesX - gap - (left + gap)), Board::HEADER_HEIGHT);
    if (mShown.message.empty())
        return layout;
    // Centred in the room; a line longer than the room (none the game says is) is
    // cut at its ends rather than laid over the texts beside it.
    const int lineWidth = std::min(mFont->StringWidth(mShown.message), layout.room.width);
    layout.message = Rect(layout.room.x + (layout.room.width - lineWidth) / 2, layout.baseline - mFont->GetAscent(),
                          lineWidth, mFont->GetHeight());
    return layout;
}

void BoardHeader::Draw(Graphics* g)
{
    Board* board = mApp->GetBoard();
    // One band across the field, whatever it carries: no plate that grows and
    // shrinks with the score.
    DrawHeaderBand(g, Rect(0, 0, mApp->ScreenWidth(), Board::HEADER_HEIGHT));
    const Layout& layout = LayOut();
    if (mFont == nullptr || board == nullptr)
        return;
    g->SetFont(mFont);
    g->SetColor(Color(200, 200, 200));
    board->WriteString(g, layout.lives, layout.livesX, layout.baseline);
    g->SetColor(Color(255, 255, 255));
    board->WriteString(g, layout.level, HEADER_MARGIN, layout.baseline);
    // The pulse and the message are fades too: frozen by a pause, they are left out.
    if (!board->FadingTextsShown())
        return;
    // The pulse comes back, four times: it is no exit, and dims only as far as its
    // green keeps 4.5:1 on the band (at 139 of 255 it would reach 4.5:1 exactly).
    if (mPlayer->mExtraLifeEarned) {
        constexpr int DIMMEST = 160;
        g->SetColor(Color(0, 255, 0, DIMMEST + (255 - DIMMEST) * std::clamp(mAlpha, 0, 255) / 255));
        g->DrawString("EXTRA LIFE!", layout.extraLifeX, layout.baseline);
    }
    if (layout.message.width <= 0)
        return;
    // The message shares the band with the header's other texts: the words on the
    // field swim under the band's edge, never under the line.
    Graphics line = ShutterGraphics(*g, layout.message, board->mMessageAlpha);
    line.ClipRect(layout.room.x, layout.room.y, layout.room.width, layout.room.height);
    if (!ShutterShowsLine(layout.message, board->mMessageAlpha, mFont, layout.baseline))
        return;
    line.SetColor(WHITE);
    line.DrawString(board->mMessageText,
                    layout.message.x - (mFont->StringWidth(board->mMessageText) - layout.message.width) / 2,
                    layout.baseline);
}

} // namespace Zant

#include "game/creatures/Enemy.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "framework/util/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/assets/GameAssets.h"
#include "game/creatures/CreatureHost.h"

namespace Zant {

namespace {

// The smallest rectangle holding both; an empty one holds nothing.
Rect Cover(const Rect& a, const Rect& b)
{
    if (a == Rect())
        return b;
    if (b == Rect())
        return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return Rect(left, top, int(std::max(a.Right(), b.Right())) - left, int(std::max(a.Bottom(), b.Bottom())) - top);
}

// The box over every drawn run of a word, each run's box as `boxOf` gives it.
template <class BoxOf>
Rect UnionOfRuns(const WordRuns& runs, BoxOf boxOf)
{
    Rect all;
    for (int i = 0; i < runs.count; ++i) {
        const WordRun& run = runs.run[i];
        if (run.font != nullptr && !run.text->empty())
            all = Cover(all, boxOf(run));
    }
    return all;
}

} // namespace

Enemy::Enemy(CreatureHost* app) : mApp(app), mAssets(app->Assets()), mImages(IMAGE_SLOTS, nullptr)
{
    mWordFont = app->Assets().GetWordFont();
    mTypedFont = app->Assets().GetTypedFont();
}

Enemy::~Enemy()
{
    // Nothing may keep pointing at a creature that is gone; the held creature is not
    // let go here (unlike on a completed word).
    if (mFollower) {
        mFollower->mLeader = nullptr;
        mFollower = nullptr;
    }
    if (mLeader) {
        mLeader->mFollower = nullptr;
        mLeader = nullptr;
    }
}

int Enemy::WordValue(const std::string& word)
{
    int sum = 0;
    for (char c : word) {
        switch (c) {
        case 'C': case 'O': case 'P': case 'Q': case 'W': case 'X': case 'Z':
            sum += 3;
            break;
        case 'A': case 'D': case 'E': case 'F': case 'G': case 'H': case 'J': case 'K': case 'L': case 'S':
            sum += 1;
            break;
        case 'B': case 'I': case 'M': case 'N': case 'R': case 'T': case 'U': case 'V': case 'Y':
            sum += 2;
            break;
        default:
            sum += c >= '0' && c <= '9' ? 3 : 4;
            break;
        }
    }
    return sum * 15;
}

int Enemy::GetPointValue() { return WordValue(mWord); }

void Enemy::SetWord(const std::string& word)
{
    mWord = word;
    mPointValue = GetPointValue();
}

void Enemy::SplitWord()
{
    // After the last word of a multi-word shark the count may exceed the word.
    const size_t typed = std::min(static_cast<size_t>(std::max(mTypedCount, 0)), mWord.size());
    mTypedPart = mWord.substr(0, typed);
    mRemainingPart = mWord.substr(typed);
}

void Enemy::TypeLetter()
{
    // A letter can only match a word that has one; an empty word has nothing to count.
    if (mWord.empty())
        return;
    ++mTypedCount;
    if (mTypedCount == static_cast<int>(mWord.size())) {
        mTypedCount = static_cast<int>(mWord.size()) - 1;
        PushEvent(EVENT_WORD_COMPLETED);
        DetachLeader();
        ReleaseFollower();
    }
    SplitWord();
}

void Enemy::Update() { ++mUpdateCount; }

bool Enemy::AdvanceCels(int deathCels)
{
    if (mFrameDelay <= 0 || mUpdateCount % mFrameDelay != 0)
        return false;
    if (++mFrame < mFrameCount)
        return false;
    if (mState != 3) {
        mFrame = 0;
        return false;
    }
    mFrame = deathCels - 1;
    if (mDeathAnimDone)
        return false;
    mDeathAnimDone = true;
    PushEvent(EVENT_DEATH_ANIM_DONE);
    return true;
}

void Enemy::EaseEntrySpeed(double& entrySpeed, double slowDown)
{
    const int screenWidth = ScreenWidth();
    if (entrySpeed == -1.0 && screenWidth - mWidth / 2 <= mX && mX <= screenWidth) {
        entrySpeed = mVelX;
        mVelX = 1.5;
    }
    if (entrySpeed != -1.0 && entrySpeed < mVelX) {
        mVelX -= slowDown;
        if (mVelX < entrySpeed)
            mVelX = entrySpeed;
    }
}

void Enemy::RiseWhileDead()
{
    mY -= mVelY;
    if (mY < -70.0)
        PushEvent(EVENT_REMOVE_ME);
}

void Enemy::FleeLeft(double acceleration)
{
    mVelX += acceleration;
    mX -= mVelX;
    if (mX < -mWidth)
        PushEvent(EVENT_REMOVE_ME);
}

void Enemy::StepBlink()
{
    if (mBlinkPeriod > 0 && mUpdateCount % mBlinkPeriod == 0) {
        mBlinkOn = !mBlinkOn;
        --mBlinkCount;
    }
}

void Enemy::TurnAtLeftEdge(int turnedState, int mirroredSlot, int swimCels)
{
    SetState(turnedState);
    PushEvent(EVENT_TURNED_AT_EDGE);
    PushEvent(EVENT_PASSED_DIVER);
    mFrameCount = swimCels;
    mFrame = 0;
    mX = -mWidth;
    mVelX = 5.0;
    SetFrameSizeFrom(GetImage(mirroredSlot), swimCels);
}

void Enemy::SetImage(int slot, Image* image)
{
    if (slot >= 0 && slot < static_cast<int>(mImages.size()))
        mImages[slot] = image;
}

Image* Enemy::GetImage(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(mImages.size()))
        return nullptr;
    return mImages[slot];
}

bool Enemy::HasEvent(int code) const { return std::find(mEvents.begin(), mEvents.end(), code) != mEvents.end(); }

int Enemy::PopEvent()
{
    if (mEvents.empty())
        return EVENT_NONE;
    const int code = mEvents.front();
    mEvents.pop_front();
    return code;
}

void Enemy::RemoveEvent(int code) { mEvents.erase(std::remove(mEvents.begin(), mEvents.end(), code), mEvents.end()); }

void Enemy::DetachLeader()
{
    if (mLeader == nullptr)
        return;
    mLeader->mFollower = nullptr;
    const double width = ScreenWidth();
    if (mLeader->mState == 0 && mLeader->mX > width && !mLeader->mActive) {
        mLeader->SetX(width);
        mLeader->SetReleased(true);
    }
    mLeader = nullptr;
}

void Enemy::ReleaseFollower()
{
    // Both sides go: a link kept on this side only would dangle once the follower is
    // deleted, and this creature's destructor would write through it.
    if (mFollower) {
        mFollower->mLeader = nullptr;
        mFollower = nullptr;
    }
}

bool Enemy::IsBoardPaused() const
{
    const CreatureBoard* board = mApp->GetCreatureBoard();
    return board != nullptr && board->IsPaused();
}

int Enemy::ScreenWidth() const { return mApp->ScreenWidth(); }

int Enemy::NextGameRandom() const { return mApp->GetGameRandom().Next(); }

void Enemy::SetFrameSizeFrom(Image* image, int cels)
{
    if (image == nullptr) {
        mWidth = 0;
        mHeight = 0;
        return;
    }
    mWidth = cels > 0 ? image->GetWidth() / cels : image->GetWidth();
    mHeight = image->GetHeight();
}

WordRuns Enemy::SharkWordRuns(double x, double y)
{
    WordRuns runs;
    if (mWordFont == nullptr || mTypedFont == nullptr)
        return runs;
    const double cx = x + mWidth / 2 + mTextOffsetX;
    const int baseline = static_cast<int>(y + mHeight / 2 + mTextOffsetY + 5.0);
    const int halfWord = mWordFont->StringWidth(mWord) >> 1;
    if (mTypedCount <= 0) {
        runs.Add(mWord, mWordFont, static_cast<int>(cx - halfWord - 5.0), baseline, false);
        return runs;
    }
    // The word stays where it stood untyped; the typed letters change colour in place.
    runs.Add(mTypedPart, mTypedFont, static_cast<int>(cx - (mTypedFont->StringWidth(mWord) >> 1) - 5.0), baseline,
             true);
    runs.Add(mRemainingPart, mWordFont, static_cast<int>(cx + mWordFont->StringWidth(mTypedPart) - halfWord - 5.0),
             baseline, false);
    KeepRimsAtTheJoin(runs);
    return runs;
}

void Enemy::KeepRimsAtTheJoin(WordRuns& runs)
{
    // The font sets its letters with their ink all but touching, and a run's rim lies
    // under the whole run, so within a run every letter stands on its own rim. Where
    // the typed part meets the rest two rims of opposite tone meet, and the first
    // letter of the rest would lie on the typed part's rim ("BEG N" for "BEGIN"). The
    // rest steps right just far enough for two columns between the two parts' ink,
    // one of each rim's tone (see DrawWordRuns), and no further: a wider gap reads
    // as a space. A word on a plate has no rims.
    if (!JoinsTwoRims(runs, mWordColor, mTypedColor))
        return;
    const int gap = InkGapAtTheJoin(runs);
    if (gap < JOIN_GAP)
        runs.run[1].x += JOIN_GAP - gap;
}

bool Enemy::JoinsTwoRims(const WordRuns& runs, const Color& wordColor, const Color& typedColor)
{
    Color rim;
    return runs.count == 2 && runs.run[0].font != nullptr && runs.run[1].font != nullptr &&
           !runs.run[0].text->empty() && !runs.run[1].text->empty() && RimOf(runs.run[0].font, rim) &&
           RimOf(runs.run[1].font, rim) && !NeedsPlate(runs, wordColor, typedColor);
}

bool Enemy::RimOf(Font* font, Color& rim)
{
    auto* face = dynamic_cast<ImageFont*>(font);
    if (face == nullptr)
        return false;
    // The rim layers draw white or black at this strength, whatever the letters' colour.
    constexpr int RIM_ALPHA = 235;
    if (face->HasTag("LIGHTRIM"))
        rim = Color(255, 255, 255, RIM_ALPHA);
    else if (face->HasTag("DARKRIM"))
        rim = Color(0, 0, 0, RIM_ALPHA);
    else
        return false;
    return true;
}

int Enemy::InkGapAtTheJoin(const WordRuns& runs)
{
    const int typedRight =
        runs.run[0].x + int(mApp->Assets().PlainFont(runs.run[0].font)->InkBox(*runs.run[0].text).Right());
    const int restLeft = runs.run[1].x + mApp->Assets().PlainFont(runs.run[1].font)->InkBox(*runs.run[1].text).x;
    return restLeft - typedRight;
}

void Enemy::DrawWordRuns(Graphics* g, const WordRuns& runs, const Color& wordColor, const Color& typedColor)
{
    // A word shows only whole above the status bar, which lies over the field's
    // bottom: cut there, its letters would stand on the bar's frame, their plate or
    // rim cut away under them. A creature rising from the depths (the jellyfish)
    // brings its word into the field whole.
    if (ReachesUnderTheBar(RunsBox(runs, wordColor, typedColor)))
        return;
    if (NeedsPlate(runs, wordColor, typedColor)) {
        DrawPlatedWord(g, runs, wordColor, typedColor);
        return;
    }
    if (!JoinsTwoRims(runs, wordColor, typedColor) || InkGapAtTheJoin(runs) < JOIN_GAP) {
        for (int i = 0; i < runs.count; ++i) {
            const WordRun& run = runs.run[i];
            Graphics part(*g);
            part.SetFont(run.font);
            part.SetColor(run.typed ? typedColor : wordColor);
            part.DrawString(*run.text, run.x, run.baseline);
        }
        return;
    }
    DrawJoinedRuns(g, runs, wordColor, typedColor);
}

void Enemy::DrawJoinedRuns(Graphics* g, const WordRuns& runs, const Color& wordColor, const Color& typedColor)
{
    // Where the typed part meets the rest their rims meet too, a dark one and a light
    // one: the word reads as one in two colours when each part's rim runs up to the
    // other's, edge to edge, with nothing between. Each run's rim stops at the
    // boundary, so that no letter stands on the other part's rim. A rim follows its
    // letter, and beside a stem ("L", "P", "T", "A") it would leave a hollow where the
    // body shows between the two parts: the two letters at the join stand on a block
    // of their rim's tone, over the rows both reach, up to the boundary.
    constexpr int FAR = 1 << 16;
    const WordRun& done = runs.run[0];
    const WordRun& rest = runs.run[1];
    Font* doneFace = mApp->Assets().PlainFont(done.font);
    Font* restFace = mApp->Assets().PlainFont(rest.font);
    const Rect doneInk = doneFace->InkBox(*done.text), restInk = restFace->InkBox(*rest.text);
    const int doneRight = done.x + int(doneInk.Right()), restLeft = rest.x + restInk.x;
    // At least one column of each tone: the typed letters' dark rim, the rest's light one.
    const int boundary = doneRight + (restLeft - doneRight) / 2;
    const Rect last = doneFace->InkBox(done.text->substr(done.text->size() - 1));
    const Rect first = restFace->InkBox(rest.text->substr(0, 1));
    const int top = std::max(done.baseline + last.y, rest.baseline + first.y);
    const int bottom = std::min(done.baseline + int(last.Bottom()), rest.baseline + int(first.Bottom()));
    if (bottom > top) {
        const int alpha = std::min(typedColor.alpha, wordColor.alpha);
        Color doneRim, restRim;
        RimOf(done.font, doneRim);
        RimOf(rest.font, restRim);
        Graphics block(*g);
        block.SetColor(Color(doneRim.red, doneRim.green, doneRim.blue, doneRim.alpha * alpha / 255));
        block.FillRect(doneRight - last.width, top, boundary - (doneRight - last.width), bottom - top);
        block.SetColor(Color(restRim.red, restRim.green, restRim.blue, restRim.alpha * alpha / 255));
        block.FillRect(boundary, top, restLeft + first.width - boundary, bottom - top);
    }
    for (int i = 0; i < runs.count; ++i) {
        const WordRun& run = runs.run[i];
        Graphics part(*g);
        part.ClipRect(i == 0 ? boundary - FAR : boundary, -FAR, FAR, 2 * FAR);
        part.SetFont(run.font);
        part.SetColor(run.typed ? typedColor : wordColor);
        part.DrawString(*run.text, run.x, run.baseline);
    }
}

void Enemy::DrawPlatedWord(Graphics* g, const WordRuns& runs, const Color& wordColor, const Color& typedColor)
{
    const Color plateColor = PlateColor(runs, wordColor, typedColor);
    const Rect plate = PlateRect(runs);
    // A framed plate with cut corners, like the board's other plates: the frame in
    // the art's dark edge round a light plate, in brass round a dark one.
    const Color frame = Luminance(plateColor) > 0.5 ? Color(10, 20, 32) : Color(184, 137, 59);
    Graphics back(*g);
    back.SetColor(frame);
    back.FillRect(plate.x - FRAME + 1, plate.y - FRAME, plate.width + 2 * FRAME - 2, plate.height + 2 * FRAME);
    back.FillRect(plate.x - FRAME, plate.y - FRAME + 1, plate.width + 2 * FRAME, plate.height + 2 * FRAME - 2);
    back.SetColor(plateColor);
    back.FillRect(plate);
    for (int i = 0; i < runs.count; ++i) {
        const WordRun& run = runs.run[i];
        if (run.font == nullptr || run.text->empty())
            continue;
        Graphics part(*g);
        part.SetFont(mApp->Assets().PlateFont(run.font));
        part.SetColor(run.typed ? typedColor : wordColor);
        part.DrawString(*run.text, run.x, run.baseline);
    }
}

double Enemy::Luminance(const Color& color)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

double Enemy::Contrast(const Color& a, const Color& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Enemy::NeedsPlate(const WordRuns& runs, const Color& wordColor, const Color& typedColor)
{
    constexpr double RIM_CONTRAST = 7.0;
    for (int i = 0; i < runs.count; ++i) {
        const WordRun& run = runs.run[i];
        if (run.font == nullptr || run.text->empty())
            continue;
        const Color& color = run.typed ? typedColor : wordColor;
        if (Contrast(color, Color(0, 0, 0)) < RIM_CONTRAST && Contrast(color, Color(255, 255, 255)) < RIM_CONTRAST)
            return true;
    }
    return false;
}

Color Enemy::PlateColor(const WordRuns& runs, const Color& wordColor, const Color& typedColor)
{
    // Black or white, whichever the word's least readable run reads better on.
    double onBlack = 1e9, onWhite = 1e9;
    for (int i = 0; i < runs.count; ++i) {
        const WordRun& run = runs.run[i];
        if (run.font == nullptr || run.text->empty())
            continue;
        const Color& color = run.typed ? typedColor : wordColor;
        onBlack = std::min(onBlack, Contrast(color, Color(0, 0, 0)));
        onWhite = std::min(onWhite, Contrast(color, Color(255, 255, 255)));
    }
    return onBlack > onWhite ? Color(0, 0, 0) : Color(255, 255, 255);
}

Rect Enemy::PlateRect(const WordRuns& runs)
{
    // The letters' ink and a margin of flat plate round it, wide enough that what
    // lies round the letters is the plate and not the art behind it.
    constexpr int MARGIN = 3;
    const Rect ink = UnionOfRuns(runs, [this](const WordRun& run) {
        const Rect box = mApp->Assets().PlainFont(run.font)->InkBox(*run.text);
        return Rect(run.x + box.x, run.baseline + box.y, box.width, box.height);
    });
    if (ink == Rect())
        return Rect();
    return Rect(ink.x - MARGIN, ink.y - MARGIN, ink.width + 2 * MARGIN, ink.height + 2 * MARGIN);
}

Rect Enemy::WordBox()
{
    const Rect box = RunsBox(LayOutWord(mX, mY), mWordColor, mTypedColor);
    return ReachesUnderTheBar(box) ? Rect() : box;
}

Rect Enemy::RunsBox(const WordRuns& runs, const Color& wordColor, const Color& typedColor)
{
    Rect box = UnionOfRuns(runs, [](const WordRun& run) {
        // The letters' ink with their rims, which may reach past the advance.
        const Rect ink = run.font->InkBox(*run.text);
        const int l = run.x + std::min(0, ink.x), t = run.baseline + std::min(-run.font->GetAscent(), ink.y);
        const int r = run.x + std::max(run.font->StringWidth(*run.text), int(ink.Right()));
        const int b = run.baseline + std::max(run.font->GetDescent(), int(ink.Bottom()));
        return Rect(l, t, r - l, b - t);
    });
    if (box != Rect() && NeedsPlate(runs, wordColor, typedColor)) {
        const Rect plate = PlateRect(runs);
        box = Cover(box, Rect(plate.x - FRAME, plate.y - FRAME, plate.width + 2 * FRAME, plate.height + 2 * FRAME));
    }
    return box;
}

bool Enemy::ReachesUnderTheBar(const Rect& box) const
{
    const CreatureBoard* board = mApp->GetCreatureBoard();
    return board != nullptr && box != Rect() && box.Bottom() > board->FieldBottom();
}

} // namespace Zant

#include "game/play/BonusText.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/play/GlassPlate.h"

namespace Zant {

namespace {

// The plate round a text's glyphs (ink: their box from the pen at 0 and the baseline
// at 0): room on either side of the letters or their advance, whichever reaches
// further, and above the ascent and below the descent.
Rect PlateAround(Font* font, const std::string& text, const Rect& ink)
{
    const int left = std::min(0, ink.x) - PLATE_PAD_X / 2;
    const int right = std::max<int>(font->StringWidth(text), int(ink.Right())) + PLATE_PAD_X / 2;
    const int top = -font->GetAscent() - PLATE_PAD_Y;
    const int bottom = font->GetDescent() + PLATE_PAD_Y;
    return Rect(left, top, right - left, bottom - top);
}

} // namespace

BonusText::BonusText(const std::string& text, Font* font) : mText(text), mFont(font)
{
    mState = 0;
    mVelY = 0.5;
    if (font == nullptr)
        return;
    const Rect ink = font->InkBox(text);
    mPlate = PlateAround(font, text, ink);
    mDrawn = mPlate;
    if (ink.width > 0 && ink.height > 0) {
        const int left = std::min(mPlate.x, ink.x);
        const int top = std::min(mPlate.y, ink.y);
        mDrawn = Rect(left, top, int(std::max(mPlate.Right(), ink.Right())) - left,
                      int(std::max(mPlate.Bottom(), ink.Bottom())) - top);
    }
}

void BonusText::Update()
{
    if (mState == DONE)
        return;
    mX += mVelX;
    mY -= mVelY;
    // Stopped at its limit, never pushed down from where it stands.
    const int top = DrawnBox().y;
    if (top < mTopLimit)
        mY += std::min(mVelY, double(mTopLimit - top));
    if (mFont != nullptr && (mY < -mFont->GetHeight() || mY - mFont->GetAscent() < mCeiling))
        mState = DONE;
    // One fade step: blue out, then green down to 100, then transparent and red.
    if (mBlue > 0) {
        mBlue = mBlue > 2 ? mBlue - 2 : 0;
    } else if (mGreen > 100) {
        mGreen -= 2;
    } else if (mAlpha > 0) {
        mAlpha = mAlpha > 2 ? mAlpha - 2 : 0;
        mGreen = 0;
    }
    if (mAlpha == 0)
        mState = DONE;
}

void BonusText::Draw(Graphics* g)
{
    if (mState == DONE)
        return;
    // The points float over whatever the sea shows there, the pale water by the
    // wreck among it, and turn to a deep orange that no dark rim lifts to 7:1: they
    // ride on a band of the field's own design that fades with them, whose glass at
    // full show lets none of the bright art beneath through.
    if (mFont != nullptr)
        DrawFramedBand(g, PlateBox(), mAlpha, 255);
    g->SetFont(mFont);
    g->SetColor(Color(mRed, mGreen, mBlue, mAlpha));
    g->DrawString(mText, int(mX), int(mY));
}

} // namespace Zant

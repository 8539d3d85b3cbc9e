#include "game/play/BonusText.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/play/GlassPlate.h"
#include "game/play/Shutter.h"

namespace Zant {

namespace {

// The glass under the points, shaded from the top down like the field's bands.
constexpr Color DEEP_GLASS_TOP(3, 10, 18);
constexpr Color DEEP_GLASS_BOTTOM(0, 4, 9);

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
        mAlpha = mAlpha > FADE_STEP ? mAlpha - FADE_STEP : 0;
        mGreen = 0;
    }
    if (mAlpha == 0)
        mState = DONE;
}

void BonusText::Draw(Graphics* g)
{
    if (mState == DONE || mFont == nullptr)
        return;
    // The points float over whatever the sea shows there, the pale water by the
    // wreck among it, and turn to a red that no rim lifts to 7:1 and that reads
    // 5.25:1 at best, on black: they ride on a band of the field's design whose glass
    // is deeper than the other bands' (whose light top would leave the red at 4.4:1)
    // and lets none of the bright art beneath through. Letters and band keep their
    // strength while the points fade: they close as they go.
    const Rect plate = ShutterBand(PlateBox(), mAlpha, FADE_STEP);
    Graphics glass(*g);
    DrawFramedBand(&glass, plate, 255, 0);
    const int rows = plate.height - 2 * PLATE_FRAME;
    for (int r = 0; r < rows; ++r) {
        const int t = rows > 1 ? 255 * r / (rows - 1) : 0;
        const auto mix = [t](int a, int b) { return a + (b - a) * t / 255; };
        glass.SetColor(Color(mix(DEEP_GLASS_TOP.red, DEEP_GLASS_BOTTOM.red),
                             mix(DEEP_GLASS_TOP.green, DEEP_GLASS_BOTTOM.green),
                             mix(DEEP_GLASS_TOP.blue, DEEP_GLASS_BOTTOM.blue)));
        glass.FillRect(plate.x + PLATE_FRAME, plate.y + PLATE_FRAME + r, plate.width - 2 * PLATE_FRAME, 1);
    }
    if (!ShutterBandOpen(mAlpha, FADE_STEP))
        return;
    Graphics text(*g);
    text.SetFont(mFont);
    text.SetColor(Color(mRed, mGreen, mBlue));
    text.DrawString(mText, int(mX), int(mY));
}

} // namespace Zant

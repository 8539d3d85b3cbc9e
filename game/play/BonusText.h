#pragma once
// A floating text such as "+90 PTS": drifts up, turns from orange to red and fades
// out, closing as it goes (Shutter.h).
#include <limits>
#include <string>

#include "framework/graphics/Rect.h"
#include "game/common/GameObject.h"

namespace Zant {

class Font;

class BonusText : public GameObject {
public:
    // State 1: finished; the board deletes the text.
    static constexpr int DONE = 1;
    // The alpha its fade loses per update, once it turns transparent.
    static constexpr int FADE_STEP = 2;

    BonusText(const std::string& text, Font* font);
    ~BonusText() override = default;

    void Update() override;
    void Draw(Graphics* g) override;

    // The glass plate under the text where it stands: round every glyph (a slanted
    // last letter and its rim reach past the advance).
    Rect PlateBox() const { return Moved(mPlate); }
    // Everything the text puts on the frame: the plate and the glyphs.
    Rect DrawnBox() const { return Moved(mDrawn); }

public:
    int mRed = 255;
    int mGreen = 180;
    int mBlue = 60;
    int mAlpha = 255;
    // The highest its letters may rise: there it is finished, whatever its fade.
    int mCeiling = std::numeric_limits<int>::min();
    // The highest the top of its drawn box may rise: there it stops and fades in
    // place (under the header, or under a text that stopped above it).
    int mTopLimit = std::numeric_limits<int>::min();
    std::string mText;
    Font* mFont;

private:
    Rect Moved(const Rect& box) const { return Rect(box.x + int(mX), box.y + int(mY), box.width, box.height); }

    // Measured once, with the pen at 0 and the baseline at 0: they depend only on
    // the text and the font, and the points float every update.
    Rect mPlate;
    Rect mDrawn;
};

} // namespace Zant

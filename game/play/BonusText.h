#pragma once
// A floating text such as "+90 PTS": drifts up, turns from orange to red and fades.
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

    BonusText(const std::string& text, Font* font);
    ~BonusText() override = default;

    void Update() override;
    void Draw(Graphics* g) override;

    // The glass plate under a text drawn with the pen at x and its baseline at y:
    // round every glyph (a slanted last letter and its rim reach past the advance).
    static Rect PlateBox(Font* font, const std::string& text, int x, int y);
    // Everything such a text puts on the frame: the plate and the glyphs.
    static Rect DrawnBox(Font* font, const std::string& text, int x, int y);
    Rect DrawnBox() const { return DrawnBox(mFont, mText, int(mX), int(mY)); }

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
};

} // namespace Zant

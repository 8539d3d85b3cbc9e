/*
 * A text-only button: its caption is drawn in mColor, or in mOverColor when hovered, and
 * underlined with mUnderlineSize one-pixel rows starting mUnderlineOffset below the baseline.
 */
#include "framework/widgets/HyperlinkWidget.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace Zant {

HyperlinkWidget::HyperlinkWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener)
{
    mDoFinger = true;
    // Its caption is written on whatever lies beneath: that is drawn again first.
    mHasAlpha = true;
}

void HyperlinkWidget::Draw(Graphics* g)
{
    Font* font = CaptionFont(10);
    const int width = font->StringWidth(mLabel);
    const int x = (mWidth - width) / 2;
    const int y = (font->GetAscent() + mHeight) / 2 - 1;
    g->SetFont(font);
    g->SetColor(mIsOver ? mOverColor : mColor);
    g->DrawString(mLabel, x, y);
    // The underline uses the caption colour and spans the caption's measured width.
    for (int i = 0; i < mUnderlineSize; ++i)
        g->FillRect(x, y + mUnderlineOffset + i, width, 1);
}

void HyperlinkWidget::MouseEnter()
{
    ButtonWidget::MouseEnter();
    // The colour change needs the area beneath repainted too, so the whole area is marked,
    // whatever LooksTheSameOver decided.
    MarkAllDirty();
}

void HyperlinkWidget::MouseLeave()
{
    ButtonWidget::MouseLeave();
    MarkAllDirty();
}

} // namespace Zant

/*
 * A button whose look cross-fades. Each mouse event (enter, leave, down, up) sets mFadeAlpha to 0
 * when its mFadeOn flag is set, else to 255. Update raises it by mFadeStep, every mFadeInterval
 * updates, until it reaches 255. Draw paints the look being left fully opaque, then the new look
 * at mFadeAlpha over it. The button owns a tooltip widget that joins and leaves the manager with
 * it, is kept in front, and is placed above the button on every resize.
 */
#include "game/play/FadeButton.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "game/play/TooltipWidget.h"

namespace Zant {

FadeButton::FadeButton(int id, ButtonListener* listener) : ButtonWidget(id, listener), mTooltip(new TooltipWidget())
{
    // Its looks cross-fade, each drawn see-through over what lies beneath, which is
    // drawn again first.
    mHasAlpha = true;
}

FadeButton::~FadeButton() { delete mTooltip; }

void FadeButton::AddedToManager(WidgetManager* manager)
{
    ButtonWidget::AddedToManager(manager);
    // The tooltip joins the button's own manager, and is raised so it draws over the button and
    // its neighbours.
    manager->AddWidget(mTooltip);
    manager->BringToFront(mTooltip);
}

void FadeButton::RemovedFromManager(WidgetManager* manager)
{
    ButtonWidget::RemovedFromManager(manager);
    manager->RemoveWidget(mTooltip);
}

void FadeButton::OrderInManagerChanged()
{
    // The order can change while the tooltip is not yet, or no longer, in the manager; raising it
    // then would act on a widget the manager lacks.
    if (mWidgetManager != nullptr && mWidgetManager->HasWidget(mTooltip))
        mWidgetManager->BringToFront(mTooltip);
}

void FadeButton::PlaceTooltip()
{
    Font* font = mTooltip->mFont;
    // Without a font the tooltip cannot be measured, so it keeps its old place.
    if (font == nullptr)
        return;
    // For a button at (100, 50), 80 wide, with a font 14 high and 11 ascent and text 40 wide, the
    // tooltip sits at (60, 26) and is 48 x 17.
    mTooltip->Resize(mX - mWidth / 2, mY - font->GetHeight() - 10, font->StringWidth(mTooltip->mText) + 8,
                     font->GetAscent() + 6);
}

void FadeButton::Resize(const Rect& rect)
{
    ButtonWidget::Resize(rect);
    PlaceTooltip();
}

void FadeButton::Resize(int x, int y, int width, int height)
{
    ButtonWidget::Resize(x, y, width, height);
    PlaceTooltip();
}

void FadeButton::SetDisabled(bool disabled)
{
    ButtonWidget::SetDisabled(disabled);
    // Both disabling and enabling hide the tooltip.
    mTooltip->SetShown(false);
}

void FadeButton::MouseEnter()
{
    ButtonWidget::MouseEnter();
    mFadeAlpha = mFadeOnEnter ? 0 : 255;
    if (!mTooltip->mText.empty())
        mTooltip->SetShown(mShowTooltip);
    // Set again by a release over the button; until then Draw shows no down image beneath the over
    // image.
    mClickedOver = false;
    MarkDirty();
}

void FadeButton::MouseLeave()
{
    ButtonWidget::MouseLeave();
    mFadeAlpha = mFadeOnLeave ? 0 : 255;
    if (!mTooltip->mText.empty())
        mTooltip->SetShown(false);
    MarkDirty();
}

void FadeButton::MouseDown(int x, int y, int clickCount)
{
    ButtonWidget::MouseDown(x, y, clickCount);
    mFadeAlpha = mFadeOnDown ? 0 : 255;
    MarkDirty();
}

void FadeButton::MouseUp(int x, int y)
{
    ButtonWidget::MouseUp(x, y);
    mFadeAlpha = mFadeOnUp ? 0 : 255;
    if (mIsOver)
        mClickedOver = true;
    MarkDirty();
}

void FadeButton::AdvanceFade()
{
    // An interval of 0 or less advances on every update. For example, interval 3 and step 20 reach
    // 255 from 0 after 13 advances, which takes 39 updates.
    if (mFadeInterval > 0 && mUpdateCnt % mFadeInterval != 0)
        return;
    mFadeAlpha = std::min(255, mFadeAlpha + mFadeStep);
}

void FadeButton::Update()
{
    ButtonWidget::Update();
    // Repaint every frame while hovered, or while a leave fade is still under way.
    if (mIsOver || (mFadeOnLeave && mFadeAlpha > 0 && mFadeAlpha < 255))
        MarkAllDirty();
    if (mDisabled)
        return;
    // Only the fade that matches the current mouse state runs.
    if (mIsOver && !mIsDown && (mFadeOnEnter || mFadeOnUp))
        AdvanceFade();
    else if (mIsDown && mFadeOnDown)
        AdvanceFade();
    else if (!mIsOver && mFadeOnLeave)
        AdvanceFade();
}

void FadeButton::DrawFaded(Graphics* g, Image* image)
{
    if (mFadeAlpha < 255) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, mFadeAlpha));
        g->DrawImage(image, 0, 0);
        g->SetColorizeImages(false);
    } else {
        g->DrawImage(image, 0, 0);
    }
}

void FadeButton::Draw(Graphics* g)
{
    if (mBtnNoDraw)
        return;
    // A label without a font gets the stock caption font.
    Font* font = mLabel.empty() ? mFont : CaptionFont(10);
    // mInverted flips the pressed look.
    const bool pressed = (mIsDown && mIsOver && !mDisabled) != mInverted;

    const bool stock = mButtonImage == nullptr && mDownImage == nullptr;
    if (stock) {
        DrawStock(g, pressed);
    } else if (pressed) {
        if (mDownImage != nullptr) {
            // Fading from over to down: the over image stays opaque beneath while the down image
            // fades in.
            if (mFadeAlpha < 255 && mOverImage != nullptr)
                g->DrawImage(mOverImage, 0, 0);
            DrawFaded(g, mDownImage);
        } else {
            DrawFaded(g, mButtonImage);
        }
    } else if (mDisabled && mDisabledImage != nullptr) {
        g->DrawImage(mDisabledImage, 0, 0);
    } else if ((mIsOver || mIsDown) && mOverImage != nullptr) {
        // After a click, the down image lies under the over image as it fades back.
        if (mFadeAlpha < 255 && (mClickedOver || mIsDown) && mDownImage != nullptr)
            g->DrawImage(mDownImage, 0, 0);
        DrawFaded(g, mOverImage);
    } else if (mButtonImage != nullptr) {
        // Leaving: the normal image fades in over the over image.
        if (mFadeAlpha < 255 && mOverImage != nullptr)
            g->DrawImage(mOverImage, 0, 0);
        DrawFaded(g, mButtonImage);
    }

    if (font != nullptr && !mLabel.empty()) {
        const int ascent = font->GetAscent();
        int x = (mWidth - font->StringWidth(mLabel)) / 2;
        // For a height of 30 and an ascent of 12, y = (30 - 2 + 12 - 1) / 2 = 19.
        int y = (mHeight - ascent / 6 + ascent - 1) / 2;
        if (pressed) {
            ++x;
            ++y;
        }
        g->SetFont(font);
        g->SetColor(stock ? Color(0, 0, 0) : GetColor(0));
        g->DrawString(mLabel, x, y);
    }
}

} // namespace Zant

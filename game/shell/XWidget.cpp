/*
 * A pulsing site mark on the map's chart that owns a tooltip, adding it to and removing it from
 * the mark's widget manager with the mark. Resize keeps the tooltip above the mark inside the
 * window, Update swings the alpha, and the first click records the site on the map screen.
 */
#include "game/shell/XWidget.h"

#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "game/shell/MapScreen.h"
#include "game/play/TooltipWidget.h"
#include "game/shell/WinBTApp.h"

namespace Zant {

XWidget::XWidget(WinBTApp* app, MapScreen* map, Image* image, char letter)
    : mApp(app), mMap(map), mTooltip(new TooltipWidget()), mImage(image), mLetter(letter)
{
    // The tooltip appears without delay and starts hidden; MouseEnter and MouseLeave switch it.
    mTooltip->mShowDelay = 0;
    mTooltip->mDisplayTime = 90000;
    mTooltip->SetShown(false);
    mHasTransparencies = true;
    // The mark pulses, laid over the chart at its alpha: redrawn alone, it must be
    // repainted from what lies below.
    mHasAlpha = true;
    mDoFinger = true;
}

XWidget::~XWidget()
{
    // A tooltip still in a manager is taken out before it is deleted.
    if (mTooltip->mWidgetManager != nullptr)
        mTooltip->mWidgetManager->RemoveWidget(mTooltip);
    delete mTooltip;
}

void XWidget::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    mDoFinger = true;
    manager->AddWidget(mTooltip);
    manager->BringToFront(mTooltip);
}

void XWidget::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    manager->RemoveWidget(mTooltip);
}

void XWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    Font* font = mTooltip->mFont;
    if (font == nullptr)
        return;
    // Example: in a window 800 wide, a tip 108 wide starting at 750 would end at 858, so it moves
    // to 692; a start below 0 becomes 1.
    const int tipWidth = font->StringWidth(mTooltip->GetText()) + 8;
    int tipX = mX - mWidth / 2;
    if (tipX + tipWidth >= mApp->mWidth)
        tipX = mApp->mWidth - tipWidth;
    else if (tipX < 0)
        tipX = 1;
    mTooltip->Resize(tipX, mY - font->GetHeight() - 4, tipWidth, font->GetAscent() + 6);
}

void XWidget::MouseEnter()
{
    mApp->SelectCursor(1);
    mTooltip->SetShown(true);
}

void XWidget::MouseLeave()
{
    mApp->SelectCursor(0);
    mTooltip->SetShown(false);
}

void XWidget::MouseDown(int x, int y, int clickCount)
{
    // Every click marks a site chosen, but only the first, while no site is chosen, sets full
    // alpha and records this mark's number and letter.
    mMap->mSiteChosen = true;
    if (mMap->mChosenSite != -1)
        return;
    mAlpha = 255;
    mMap->ShowContinueLink(true);
    mMap->mChosenSite = mSiteNumber;
    mMap->mChosenLetter = mLetter;
    mMap->ChooseSite();
}

void XWidget::Update()
{
    Widget::Update();
    if (!mVisible)
        return;
    // Alpha falls by 2 until under 150, then rises by 2 until past 255, where it is clamped; each
    // update repaints the whole mark.
    if (!mRising) {
        mAlpha -= 2;
        if (mAlpha < 150)
            mRising = true;
    } else {
        mAlpha += 2;
        if (mAlpha > 255) {
            mAlpha = 255;
            mRising = false;
        }
    }
    MarkAllDirty();
}

void XWidget::Draw(Graphics* g)
{
    if (!mVisible || mAlpha <= 0 || mImage == nullptr)
        return;
    if (mAlpha < 255) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, mAlpha));
        g->DrawImage(mImage, 0, 0);
        g->SetColorizeImages(false);
    } else {
        g->DrawImage(mImage, 0, 0);
    }
}

} // namespace Zant

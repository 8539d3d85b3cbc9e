/*
 * Shows the title picture and a loading bar whose gold fill grows with the application's loading
 * progress, plus a continue button that starts hidden and disabled. LoadImages must run before
 * drawing. It names the first file that failed and asks the application to close. Update repaints
 * only when the bar's pixel width differs from what Draw last drew.
 */
#include "game/shell/TitleScreen.h"

#include <string>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/shell/WinBTApp.h"

namespace Zant {

TitleScreen::TitleScreen(WinBTApp* app) : mApp(app), mContinueButton(new ButtonWidget(CONTINUE_ID, app)) {}

// The screen owns the continue button's three pictures, which it loaded itself.
TitleScreen::~TitleScreen()
{
    delete mContinueButton->mButtonImage;
    delete mContinueButton->mOverImage;
    delete mContinueButton->mDownImage;
    delete mContinueButton;
    delete mTitleImage;
    delete mBarAndLogoImage;
    delete mGoldBarImage;
    delete mFont;
}

bool TitleScreen::LoadImages()
{
    // The first needed file that did not load is named.
    const char* missing = nullptr;
    auto needed = [&](const char* path, bool loaded) {
        if (!loaded && missing == nullptr)
            missing = path;
    };
    const char* const FONT_FILE = "data\\12ptfont.txt";
    mFont = new ImageFont(mApp, FONT_FILE);
    auto image = [&](const char* path) {
        DDImage* loaded = mApp->LoadImageFile(path);
        needed(path, loaded != nullptr);
        return loaded;
    };
    mTitleImage = image("images\\title");
    mBarAndLogoImage = image("images\\title_bar");
    mGoldBarImage = image("images\\title_goldbar");
    // Checked after the images, so a missing image is named ahead of a missing font.
    needed(FONT_FILE, mFont->IsLoaded());
    // The continue pictures are not counted as needed files.
    mContinueButton->mButtonImage = mApp->LoadImageFile("images\\title_continue");
    mContinueButton->mOverImage = mApp->LoadImageFile("images\\title_continue_over");
    // Pressed, it goes down and darker, as every button of the game does.
    mContinueButton->mDownImage = mApp->LoadImageFile("images\\title_continue_down");
    if (missing != nullptr) {
        mApp->ShowMessage(std::string("Could not load title images. ") + missing);
        mApp->mCloseRequest = true;
        return false;
    }
    // The font is prepared only once every needed file has loaded.
    mFont->Prepare();
    return true;
}

void TitleScreen::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    mContinueButton->SetVisible(false);
    mContinueButton->SetFont(mFont);
    mContinueButton->mHasTransparencies = true;
    // Placed and disabled here; something else must enable it.
    mContinueButton->Resize(200, 432, 235, 28);
    manager->AddWidget(mContinueButton);
    mContinueButton->mDoFinger = true;
    mContinueButton->SetDisabled(true);
}

void TitleScreen::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    manager->RemoveWidget(mContinueButton);
}

// Example: progress 0.5 with a 400-wide gold bar gives 200; no image gives 0.
int TitleScreen::GoldBarWidth(double progress) const
{
    if (mGoldBarImage == nullptr)
        return 0;
    return static_cast<int>(progress * mGoldBarImage->GetWidth());
}

void TitleScreen::Update()
{
    Widget::Update();
    if (GoldBarWidth(mApp->GetLoadingProgress()) != mDrawnBarWidth)
        MarkDirty();
}

void TitleScreen::Draw(Graphics* g)
{
    if (mTitleImage != nullptr)
        g->DrawImage(mTitleImage, 0, 0);
    if (mBarAndLogoImage != nullptr)
        g->DrawImage(mBarAndLogoImage, 126, 354);
    const int w = GoldBarWidth(mApp->GetLoadingProgress());
    // Remembered so Update can compare the next width against it.
    mDrawnBarWidth = w;
    if (w > 0)
        g->DrawImage(mGoldBarImage, 149, 369, Rect(0, 0, w, mGoldBarImage->GetHeight()));
}

} // namespace Zant

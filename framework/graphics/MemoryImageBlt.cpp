// Straight copies of a MemoryImage: normal (source-over, run-length and tinted paths)
// and additive, through the row copies the display's surfaces share.
#include "framework/graphics/ImageSource.h"
#include "framework/graphics/ImageView.h"
#include "framework/graphics/RowCopy.h"

namespace Zant {

// Rows cover this image's own pixel array, mWidth pixels apart; opaque selects the
// opaque-destination blends in the row copies.
PixelRows MemoryImage::Rows(bool opaque)
{
    return PixelRows{GetBits(), size_t(mWidth), opaque};
}

// Only a MemoryImage source is drawn, and only in normal or additive mode; a copy clipped away,
// any other source or any other mode just ends the blend.
void MemoryImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& tint, int drawMode)
{
    auto* source = MemoryImageOf(src);
    Rect part = srcRect;
    if (source != nullptr && ClipCopy(mWidth, mHeight, source->GetWidth(), source->GetHeight(), x, y, part)) {
        if (drawMode == DRAWMODE_NORMAL) {
            NormalBlt(source, x, y, part, tint);
            return;
        }
        if (drawMode == DRAWMODE_ADDITIVE) {
            AdditiveBlt(source, x, y, part, tint);
            return;
        }
    }
    EndBlend(IsKnownOpaque());
}

bool MemoryImage::DrawViewPart(ImageView* view, int x, int y, const Rect& srcRect, const Color& tint, int drawMode)
{
    if (view == nullptr || drawMode != DRAWMODE_NORMAL || !IsNoTint(tint))
        return false;
    CommitBits();
    // Only images without transparency or alpha take a view, since NormalView blends onto opaque
    // rows; false reports that nothing was drawn.
    if (mHasTrans || mHasAlpha)
        return false;
    // The opaque state is taken before the copy and handed to EndBlend after it, as both blits
    // below also do.
    const bool wasKnownOpaque = IsKnownOpaque();
    Rect part = srcRect;
    if (ClipCopy(mWidth, mHeight, view->GetWidth(), view->GetHeight(), x, y, part))
        RowCopy::NormalView(Rows(true), view, x, y, part);
    EndBlend(wasKnownOpaque);
    return true;
}

void MemoryImage::NormalBlt(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& tint)
{
    CommitBits();
    const bool destOpaque = !mHasTrans && !mHasAlpha;
    const bool wasKnownOpaque = IsKnownOpaque();
    RowCopy::Normal(Rows(destOpaque), src, x, y, srcRect, tint);
    EndBlend(wasKnownOpaque);
}

void MemoryImage::AdditiveBlt(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& tint)
{
    const bool wasKnownOpaque = IsKnownOpaque();
    // Additive copies treat the destination as opaque only when it is already known to be.
    RowCopy::Additive(Rows(wasKnownOpaque), src, x, y, srcRect, tint);
    EndBlend(wasKnownOpaque);
}

} // namespace Zant

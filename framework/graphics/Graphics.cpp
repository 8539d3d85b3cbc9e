/*
 * Turns drawing requests into requests on one target image. Each primitive first adds the
 * translation, then cuts the request to the clip rectangle. Only what is left goes to the image.
 * An image copy reaches the target in one of three ways: straight from a view through
 * DrawViewPart; as the whole image when the target takes views; or through PartToDraw, which may
 * rewrite the part. DrawImageBox builds a nine-part frame from such copies and narrows the clip on
 * copies of this context.
 */
#include "framework/graphics/Graphics.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"

#include <utility>

namespace Zant {

namespace {

// Stands in for a missing target: 0 by 0, so the clip is empty and nothing is drawn.
Image& EmptyImage()
{
    // Default width and height are 0, so the clip made from it is empty.
    static Image empty;
    return empty;
}

} // namespace

Graphics::Graphics(Image* target) : mDestImage(target != nullptr ? target : &EmptyImage())
{
    mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
}

Graphics* Graphics::Create() const
{
    // The copy shares the target and font pointers with this context.
    return new Graphics(*this);
}

const Color& Graphics::ImageTint() const
{
    // White is passed while colourising is off. The current colour tints images only while the
    // flag is set.
    return mColorizeImages ? mColor : Color::White;
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (mColor.alpha == 0)
        return;
    Rect clipped = Rect(x + mTransX, y + mTransY, width, height).Intersection(mClipRect);
    mDestImage->FillRect(clipped, mColor, mDrawMode);
}

void Graphics::FillRect(const Rect& rect)
{
    FillRect(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    // Negative sizes draw nothing.
    if (mColor.alpha == 0 || width < 0 || height < 0)
        return;
    const int tx = x + mTransX;
    const int ty = y + mTransY;
    const Rect& c = mClipRect;
    // The outline covers width + 1 by height + 1 pixels, so it is inside when tx + width + 1
    // reaches at most the clip's right edge. For example, a clip of 0..100 with tx 10 and width 89
    // gives 100, which is inside. The 64-bit sums keep large sizes from overflowing.
    const bool inside = tx >= c.x && ty >= c.y && int64_t(tx) + width + 1 <= c.Right() &&
                        int64_t(ty) + height + 1 <= c.Bottom();
    if (inside) {
        mDestImage->DrawRect(Rect(tx, ty, width, height), mColor, mDrawMode);
        return;
    }
    // Otherwise four clipped fills: the top and bottom rows are width + 1 wide, and the side
    // columns run between them. The untranslated x and y are passed because FillRect translates
    // again.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawRect(const Rect& rect)
{
    DrawRect(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::DrawLine(int theX1, int theY1, int theX2, int theY2)
{
    double x1 = theX1 + mTransX, y1 = theY1 + mTransY;
    double x2 = theX2 + mTransX, y2 = theY2 + mTransY;
    // Clipping is done in doubles so the slope survives; the ends land inside
    // [left, right - 1] x [top, bottom - 1], both ends included.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double left = mClipRect.x;
    const double right = double(mClipRect.x) + mClipRect.width;
    const double top = mClipRect.y;
    const double bottom = double(mClipRect.y) + mClipRect.height;
    if (x1 < left) {
        if (x2 < left)
            return;
        // Here x2 is at least left and left is above x1, so the divisor is never zero. For
        // example, (-10, 0) to (10, 20) with left 0 moves y1 by 1 * 10 to 10.
        y1 += (y2 - y1) / (x2 - x1) * (left - x1);
        x1 = left;
    }
    // right - 1 is the last column inside the clip.
    if (x2 >= right) {
        if (x1 >= right)
            return;
        y2 += (y2 - y1) / (x2 - x1) * (right - 1 - x2);
        x2 = right - 1;
    }
    // The ends are re-sorted by y for the vertical cut. Moving along the segment keeps both ends
    // within the columns already kept.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 < top) {
        if (y2 < top)
            return;
        x1 += (x2 - x1) / (y2 - y1) * (top - y1);
        y1 = top;
    }
    if (y2 >= bottom) {
        if (y1 >= bottom)
            return;
        x2 += (x2 - x1) / (y2 - y1) * (bottom - 1 - y2);
        y2 = bottom - 1;
    }
    mDestImage->DrawLine(x1, y1, x2, y2, mColor, mDrawMode);
}

bool Graphics::DrawnStraightFromView(Image* image, int x, int y, const Rect& part)
{
    // A target that takes views gets the view itself through Blt below, so the straight path is
    // only tried when it does not.
    ImageView* view = mDestImage->TakesViews() ? nullptr : image->AsImageView();
    return view != nullptr && mDestImage->DrawViewPart(view, x, y, part, ImageTint(), mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (image == nullptr)
        return;
    Rect dest(x + mTransX, y + mTransY, image->GetWidth(), image->GetHeight());
    Rect clipped = dest.Intersection(mClipRect);
    if (clipped.width < 1 || clipped.height < 1)
        return;
    // The source is shifted by what clipping cut off the left and top. For example, dest x -5
    // clipped to 0 reads from source x 5.
    Rect src(clipped.x - dest.x, clipped.y - dest.y, clipped.width, clipped.height);
    if (DrawnStraightFromView(image, clipped.x, clipped.y, src))
        return;
    // PartToDraw may rewrite src into the returned image's coordinates. Null draws nothing.
    if (Image* from = mDestImage->TakesViews() ? image : image->PartToDraw(src))
        mDestImage->Blt(from, clipped.x, clipped.y, src, ImageTint(), mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& src)
{
    // A source outside the image on any side would read outside its pixels.
    if (image == nullptr || src.x < 0 || src.y < 0 || src.Right() > image->GetWidth() ||
        src.Bottom() > image->GetHeight())
        return;
    Rect dest(x + mTransX, y + mTransY, src.width, src.height);
    Rect clipped = dest.Intersection(mClipRect);
    if (clipped.width < 1 || clipped.height < 1)
        return;
    Rect part(src.x + clipped.x - dest.x, src.y + clipped.y - dest.y, clipped.width, clipped.height);
    if (DrawnStraightFromView(image, clipped.x, clipped.y, part))
        return;
    if (Image* from = mDestImage->TakesViews() ? image : image->PartToDraw(part))
        mDestImage->Blt(from, clipped.x, clipped.y, part, ImageTint(), mDrawMode);
}

void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& src)
{
    if (image == nullptr || destRect.width <= 0 || destRect.height <= 0 || src.width <= 0 || src.height <= 0)
        return;
    Rect dest(destRect.x + mTransX, destRect.y + mTransY, destRect.width, destRect.height);
    Rect clipped = dest.Intersection(mClipRect);
    if (clipped.width <= 0 || clipped.height <= 0)
        return;
    // Source pixels per destination pixel. For example, a source 10 wide onto 20 gives 0.5, so
    // clipping 4 pixels off the left starts the part at src.x + 2 and makes it 2 narrower.
    const double sx = double(src.width) / dest.width;
    const double sy = double(src.height) / dest.height;
    FRect part((clipped.x - dest.x) * sx + src.x, (clipped.y - dest.y) * sy + src.y,
               (clipped.width - dest.width) * sx + src.width, (clipped.height - dest.height) * sy + src.height);
    // A stretch may sample round its source rectangle: the whole picture is read.
    Rect whole(0, 0, image->GetWidth(), image->GetHeight());
    // A part with no area draws nothing.
    Image* from = !(part.width > 0 && part.height > 0) ? nullptr
                  : mDestImage->TakesViews()              ? image
                                                          : image->PartToDraw(whole);
    if (from != nullptr)
        mDestImage->StretchBlt(from, clipped, part, ImageTint(), mDrawMode, mFastStretch);
}

void Graphics::ClipRect(int x, int y, int width, int height)
{
    // The new rectangle is translated by the current origin before the intersection, so later
    // translations do not move the clip.
    mClipRect = mClipRect.Intersection(Rect(x + mTransX, y + mTransY, width, height));
}

void Graphics::ClipRect(const Rect& rect)
{
    ClipRect(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::DrawString(const std::string& text, int x, int y)
{
    if (mFont != nullptr)
        mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

void Graphics::DrawImageBox(const Rect& dest, Image* image)
{
    if (image == nullptr)
        return;
    DrawImageBox(Rect(0, 0, image->GetWidth(), image->GetHeight()), dest, image);
}

void Graphics::DrawImageBox(const Rect& src, const Rect& dest, Image* image)
{
    // Source pixels beyond three whole cells are not used. For example, a width of 10 gives cells
    // at 0, 3 and 6, and column 9 is never read.
    const int cw = src.width / 3;
    const int ch = src.height / 3;
    // A source under three pixels a side has no cells to tile.
    if (image == nullptr || cw <= 0 || ch <= 0)
        return;
    // Where the right and bottom corners start.
    const int right = dest.x + dest.width - cw;
    const int bottom = dest.y + dest.height - ch;

    DrawImage(image, dest.x, dest.y, Rect(src.x, src.y, cw, ch));
    DrawImage(image, right, dest.y, Rect(src.x + 2 * cw, src.y, cw, ch));
    DrawImage(image, dest.x, bottom, Rect(src.x, src.y + 2 * ch, cw, ch));
    DrawImage(image, right, bottom, Rect(src.x + 2 * cw, src.y + 2 * ch, cw, ch));

    // The last tile of each run is cut by the copy's clip.
    const int columns = (dest.width - cw - 1) / cw;
    const int rows = (dest.height - ch - 1) / ch;

    // Each run draws on its own copy, so its narrowed clip does not reach this context or the
    // other runs.
    Graphics edges(*this);
    edges.ClipRect(dest.x + cw, dest.y, dest.width - 2 * cw, dest.height);
    for (int i = 1; i <= columns; ++i) {
        edges.DrawImage(image, dest.x + i * cw, dest.y, Rect(src.x + cw, src.y, cw, ch));
        edges.DrawImage(image, dest.x + i * cw, bottom, Rect(src.x + cw, src.y + 2 * ch, cw, ch));
    }

    Graphics sides(*this);
    sides.ClipRect(dest.x, dest.y + ch, dest.width, dest.height - 2 * ch);
    for (int j = 1; j <= rows; ++j) {
        sides.DrawImage(image, dest.x, dest.y + j * ch, Rect(src.x, src.y + ch, cw, ch));
        sides.DrawImage(image, right, dest.y + j * ch, Rect(src.x + 2 * cw, src.y + ch, cw, ch));
    }

    // The centre tiles are clipped to the inner rectangle, inside all four edges.
    Graphics centre(*this);
    centre.ClipRect(dest.x + cw, dest.y + ch, dest.width - 2 * cw, dest.height - 2 * ch);
    for (int i = 1; i <= columns; ++i)
        for (int j = 1; j <= rows; ++j)
            centre.DrawImage(image, dest.x + i * cw, dest.y + j * ch, Rect(src.x + cw, src.y + ch, cw, ch));
}

} // namespace Zant

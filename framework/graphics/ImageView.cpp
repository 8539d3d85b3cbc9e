#include "framework/graphics/ImageView.h"

#include <algorithm>

#include "framework/graphics/MemoryImage.h"

namespace Zant {

namespace {

// One part at a time is drawn, on the drawing thread: the scratch holds the last part
// drawn (and its copy caches), never a whole strip per view.
MemoryImage& Scratch()
{
    thread_local MemoryImage scratch;
    return scratch;
}

} // namespace

ImageView::ImageView(MemoryImage* source, bool mirrored, bool flipped, const Color* scale)
    : mSource(source), mKind{mirrored, flipped, scale != nullptr, scale != nullptr ? *scale : Color()},
      mScale(scale != nullptr ? std::make_unique<ChannelScale>(*scale) : nullptr)
{
    mWidth = source->GetWidth();
    mHeight = source->GetHeight();
    mNumRows = source->mNumRows;
    mNumCols = source->mNumCols;
}

ImageView::~ImageView() = default;

void ImageView::ReadPixels(const Rect& rect, uint32_t* to) const
{
    // A palettised source is read through its table: asking for its pixels would
    // expand it for good.
    const uint32_t* table = mSource->IsPalettized() ? mSource->GetColorTable() : nullptr;
    const uint8_t* indices = table ? mSource->GetColorIndices() : nullptr;
    const uint32_t* bits = indices ? nullptr : mSource->GetBits();
    if (indices == nullptr && bits == nullptr) {
        std::fill_n(to, size_t(rect.width) * size_t(rect.height), 0u);
        return;
    }
    const int width = mSource->GetWidth();
    for (int row = 0; row < rect.height; ++row, to += rect.width) {
        const int y = mKind.flipped ? mHeight - 1 - (rect.y + row) : rect.y + row;
        const size_t line = size_t(y) * size_t(width);
        for (int i = 0; i < rect.width; ++i) {
            const int x = mKind.mirrored ? width - 1 - (rect.x + i) : rect.x + i;
            const uint32_t p = indices ? table[indices[line + x]] : bits[line + x];
            to[i] = mScale ? mScale->Apply(p) : p;
        }
    }
}

uint32_t ImageView::PixelAt(int x, int y) const
{
    uint32_t p = 0;
    ReadPixels(Rect(x, y, 1, 1), &p);
    return p;
}

Image* ImageView::PartToDraw(Rect& part)
{
    MemoryImage& scratch = Scratch();
    if (scratch.GetWidth() != part.width || scratch.GetHeight() != part.height || !scratch.HasBits())
        scratch.Create(part.width, part.height);
    uint32_t* bits = scratch.GetBits();
    if (bits == nullptr)
        return nullptr;
    ReadPixels(part, bits);
    scratch.BitsChanged();
    part = Rect(0, 0, part.width, part.height);
    return &scratch;
}

} // namespace Zant

/*
 * Carries out the software renderer's copies and fills on PixelRows, one row at a time, with the
 * wide kernels whenever BlendRows::Wide::Enabled() reports them. Normal chooses among tinted,
 * source-over, whole-row and span paths from the tint, the destination's opaque flag and the
 * source's known opacity. NormalView reads into a thread-local row only the view pixels its spans
 * draw, then shares DrawSpans with Normal's span path. Fill and AddFill go through ForEachFillRow,
 * which merges a full-stride rectangle into one run. Additive and AddFill add channels with
 * saturation.
 */
#include "framework/graphics/RowCopy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/BlendRows.h"
#include "framework/graphics/ImageSource.h"
#include "framework/graphics/ImageView.h"
#include "framework/graphics/RowSpans.h"

namespace Zant::RowCopy {

namespace {

// Each channel is clamped before packing, so Fill can read the alpha straight from the top byte of
// the 0xAARRGGBB value.
uint32_t PackedColor(const Color& color)
{
    return Color(PixelBlend::ClampChannel(color.red), PixelBlend::ClampChannel(color.green),
                 PixelBlend::ClampChannel(color.blue), PixelBlend::ClampChannel(color.alpha))
        .ToInt();
}

// Calls op(row pixels, count) for each row of r; rows that follow each other without a
// gap (a rectangle as wide as the row stride) are one run.
template <typename RowOp>
void ForEachFillRow(const PixelRows& dest, const Rect& r, const RowOp& op)
{
    if (dest.bits == nullptr || r.width <= 0 || r.height <= 0)
        return;
    // With a stride of 640, r = {0, 10, 640, 5} becomes a single op on row 10 covering 3200
    // pixels.
    if (r.x == 0 && size_t(r.width) == dest.stride) {
        op(dest.Row(r.y), r.width * r.height);
        return;
    }
    for (int y = r.y; y < r.y + r.height; ++y)
        op(dest.Row(y) + r.x, r.width);
}

// Source-over of one row onto opaque pixels by its spans: clear spans skipped, opaque
// ones copied and only soft ones blended, each cut to the columns [left, right).
void DrawSpans(uint32_t* d, const uint32_t* s, const uint16_t* span, const uint16_t* end, int start, int left,
               int right, bool wide)
{
    if (wide) {
        BlendRows::Wide::DrawSpans(d, s, span, end, start, left, right);
        return;
    }
    // start is the column where the current span begins; d and s point at column left, so from -
    // left is the offset. With left 5, right 12 and a first span of length 8 at 0, columns 5..8 go
    // to d[0..3).
    for (; span != end && start < right; ++span) {
        const int length = RowSpans::LengthOf(*span);
        const int from = std::max(start, left), to = std::min(start + length, right);
        start += length;
        if (from >= to)
            continue;
        switch (RowSpans::KindOf(*span)) {
        case RowSpans::COPY:
            BlendRows::Copy(d + (from - left), s + (from - left), to - from);
            break;
        case RowSpans::BLEND:
            BlendRows::BlendOpaqueDest(d + (from - left), s + (from - left), to - from, wide);
            break;
        // Skip spans, and any other kind, leave the destination untouched.
        default:
            break;
        }
    }
}

} // namespace

void Normal(const PixelRows& dest, MemoryImage* src, int x, int y, const Rect& srcRect, const Color& tint)
{
    if (dest.bits == nullptr)
        return;
    // The bits are committed before ImageSource reads the source's pixels.
    src->CommitBits();
    const ImageSource source(src);
    if (!source.Valid())
        return;
    const bool wide = BlendRows::Wide::Enabled();
    const int width = srcRect.width;
    // Hands op the destination row at (x, y + row), the source row at srcRect's column, and the
    // row index.
    auto forEachRow = [&](const auto& op) {
        for (int row = 0; row < srcRect.height; ++row)
            op(dest.Row(y + row) + x, source.Row(srcRect.x, srcRect.y + row), row);
    };

    if (!IsNoTint(tint)) {
        const PixelBlend::Tint t = PixelBlend::MakeBlendTint(tint);
        // An opaque destination takes the whole tinted rectangle in one call, using both row
        // strides.
        if (dest.opaque) {
            // Text onto the screen: a glyph in one call.
            BlendRows::BlendTintedOpaqueDestRows(dest.Row(y) + x, dest.stride, source.Row(srcRect.x, srcRect.y),
                                                 size_t(source.Width()), width, srcRect.height, t, wide);
            return;
        }
        forEachRow([&](uint32_t* d, const uint32_t* s, int) { BlendRows::BlendTinted(d, s, width, t, wide); });
    } else if (!dest.opaque) {
        forEachRow([&](uint32_t* d, const uint32_t* s, int) { BlendRows::BlendOver(d, s, width, wide); });
    } else if (src->IsKnownOpaque()) {
        // Every source pixel is opaque: whole rows are copied.
        forEachRow([&](uint32_t* d, const uint32_t* s, int) { std::memmove(d, s, size_t(width) * 4); });
    } else {
        // Span path: transparent spans are skipped, opaque ones copied and only soft
        // ones blended, each span cut to the copied columns.
        const RowSpans* spans = src->GetRowSpans();
        // Without spans nothing is drawn.
        if (spans == nullptr)
            return;
        const int left = srcRect.x, right = srcRect.x + width;
        forEachRow([&](uint32_t* d, const uint32_t* s, int row) {
            int start = 0;
            // Seek returns the span covering column left and sets start to the column where that
            // span begins.
            const uint16_t* span = spans->Seek(srcRect.y + row, left, start);
            DrawSpans(d, s, span, spans->End(srcRect.y + row), start, left, right, wide);
        });
    }
}

void NormalView(const PixelRows& dest, ImageView* view, int x, int y, const Rect& srcRect)
{
    const RowSpans* spans = view->Spans();
    if (dest.bits == nullptr || spans == nullptr)
        return;
    const bool wide = BlendRows::Wide::Enabled();
    const int left = srcRect.x, right = srcRect.x + srcRect.width;
    // One row of the view's pixels at a time; it grows to the widest part drawn once.
    thread_local std::vector<uint32_t> line;
    // The buffer only ever grows, so later narrower parts reuse it.
    if (line.size() < size_t(srcRect.width))
        line.resize(size_t(srcRect.width));
    uint32_t* const s = line.data();
    const ImageView::RowReader reader = view->DrawingReader();
    for (int row = 0; row < srcRect.height; ++row) {
        const int viewY = srcRect.y + row;
        int start = 0;
        const uint16_t* span = spans->Seek(viewY, left, start);
        const uint16_t* end = spans->End(viewY);
        // Only the pixels the spans draw are read: a clear span costs nothing.
        int at = start;
        // The same clipping as DrawSpans, so each read lands at the offset where DrawSpans will
        // look for it.
        for (const uint16_t* p = span; p != end && at < right; ++p) {
            const int length = RowSpans::LengthOf(*p);
            const int from = std::max(at, left), to = std::min(at + length, right);
            at += length;
            if (from < to && RowSpans::KindOf(*p) != RowSpans::SKIP)
                reader.Read(viewY, from, to - from, s + (from - left));
        }
        // Columns under skip spans in s were not filled for this row, and DrawSpans never reads
        // them.
        DrawSpans(dest.Row(y + row) + x, s, span, end, start, left, right, wide);
    }
}

void Additive(const PixelRows& dest, MemoryImage* src, int x, int y, const Rect& srcRect, const Color& tint)
{
    if (dest.bits == nullptr)
        return;
    const ImageSource source(src);
    if (!source.Valid())
        return;
    const bool wide = BlendRows::Wide::Enabled();
    const int width = srcRect.width;
    const bool tinted = !IsNoTint(tint);
    // Untinted wide copies take all rows in one call, with both strides.
    if (!tinted && wide) {
        BlendRows::Wide::AddRows(dest.Row(y) + x, dest.stride, source.Row(srcRect.x, srcRect.y), size_t(source.Width()),
                                 width, srcRect.height);
        return;
    }
    // The tint is built every time but only used on the tinted path.
    const PixelBlend::Tint t = PixelBlend::MakeTint(tint);
    for (int row = 0; row < srcRect.height; ++row) {
        uint32_t* d = dest.Row(y + row) + x;
        const uint32_t* s = source.Row(srcRect.x, srcRect.y + row);
        if (tinted)
            BlendRows::AddTinted(d, s, width, t, wide);
        else
            BlendRows::Add(d, s, width, wide);
    }
}

void Fill(const PixelRows& dest, const Rect& r, const Color& color)
{
    // Alpha 0 or below draws nothing; an alpha byte of 255 is written straight, otherwise the
    // colour is blended over.
    if (color.alpha <= 0)
        return;
    const uint32_t packed = PackedColor(color);
    const bool wide = BlendRows::Wide::Enabled();
    ForEachFillRow(dest, r, [&](uint32_t* row, int count) {
        if ((packed >> 24) == 255)
            BlendRows::Fill(row, packed, count, wide);
        else if (dest.opaque)
            BlendRows::BlendColorOpaqueDest(row, packed, count, wide);
        else
            BlendRows::BlendOverColor(row, packed, count, wide);
    });
}

void AddFill(const PixelRows& dest, const Rect& r, const Color& color)
{
    // No alpha check here, since the add ignores alpha.
    const uint32_t packed = PackedColor(color);
    const bool wide = BlendRows::Wide::Enabled();
    ForEachFillRow(dest, r, [&](uint32_t* row, int count) { BlendRows::AddColor(row, packed, count, wide); });
}

} // namespace Zant::RowCopy

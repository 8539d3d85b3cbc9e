/*
 * Builds a view's pixels on demand from its source MemoryImage. A RowReader, filled from the
 * source's current arrays, maps each view row and column onto the source, flipping the row and
 * running the column backwards for a mirror. It then reads through the palette, as a plain copy,
 * through a four-pixel shift loop or through a per-pixel scale. ReadPixels and ReadRow use a fresh
 * reader; DrawingReader and Spans cache derived tables against the source's change count;
 * PartToDraw writes the asked part into a per-thread scratch image.
 */
#include "framework/graphics/ImageView.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/RowSpans.h"

namespace Zant {

namespace {

// One part at a time is drawn, on the drawing thread: the scratch holds the last part
// drawn (and its copy caches), never a whole strip per view.
MemoryImage& Scratch()
{
    // Each thread gets its own scratch, made without a registry, and it keeps the last part's size
    // until a part of another size comes.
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

ImageView::RowReader ImageView::Reader(const uint32_t* scaledTable) const
{
    RowReader r;
    // A palettised source is read through its table: asking for its pixels would
    // expand it for good.
    const uint32_t* table = mSource->IsPalettized() ? mSource->GetColorTable() : nullptr;
    // Indices are taken only with a table; without them the reader uses the 32-bit array.
    r.indices = table ? mSource->GetColorIndices() : nullptr;
    r.bits = r.indices ? nullptr : mSource->GetBits();
    // A table already scaled leaves one look-up a pixel.
    r.table = scaledTable != nullptr ? scaledTable : table;
    // The per-pixel scale is dropped when the table is already scaled, so colours are not scaled
    // twice.
    r.scale = scaledTable != nullptr ? nullptr : mScale.get();
    r.width = mSource->GetWidth();
    // Rows are strided by the source's width, while flipping counts rows by the view's height, set
    // at construction.
    r.height = mHeight;
    r.mirrored = mKind.mirrored;
    r.flipped = mKind.flipped;
    return r;
}

ImageView::RowReader ImageView::DrawingReader()
{
    const uint32_t* table = mSource->IsPalettized() ? mSource->GetColorTable() : nullptr;
    if (mScale == nullptr || table == nullptr)
        return Reader(nullptr);
    const int change = mSource->GetBitsChangedCount();
    // The scaled table is rebuilt when never built, when the source now holds another table array,
    // or when the source's change count has moved on, since its palette may have been rewritten in
    // place.
    if (mScaledTable.empty() || mScaledTableOf != table || mScaledTableOfChange != change) {
        mScaledTable.resize(256);
        for (int i = 0; i < 256; ++i)
            mScaledTable[size_t(i)] = mScale->Apply(table[i]);
        mScaledTableOf = table;
        mScaledTableOfChange = change;
    }
    return Reader(mScaledTable.data());
}

namespace {

// count pixels from read(0), read(step), ... : a loop for each kind, so the common
// ones (a plain mirror, a look-up) cost a pass without tests per pixel.
template <int STEP, typename Read>
void ViewRow(uint32_t* to, int count, const Read& read, const ChannelScale* scale)
{
    // STEP is 1 or -1, so read(i * STEP) walks forward or, for a mirror, backward from the run's
    // first source pixel, with no test per pixel in either loop.
    if (scale == nullptr) {
        for (int i = 0; i < count; ++i)
            to[i] = read(i * STEP);
    } else {
        for (int i = 0; i < count; ++i)
            to[i] = scale->Apply(read(i * STEP));
    }
}

// A row of own pixels, scaled by shifts and/or mirrored, four pixels at a time: the
// same pixels as the table's look-ups ((v * f) >> 8 fits 16 bits for bytes).
void BitsRow(uint32_t* to, int count, const uint32_t* from, bool mirrored, const ChannelScale* scale)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // _mm_set_epi16 lists lanes from the highest, so within each pixel the lowest byte is
    // multiplied by factor[3] and the highest by factor[0].
    const __m128i factors = scale != nullptr ? _mm_set_epi16(short(scale->factor[0]), short(scale->factor[1]),
                                                             short(scale->factor[2]), short(scale->factor[3]),
                                                             short(scale->factor[0]), short(scale->factor[1]),
                                                             short(scale->factor[2]), short(scale->factor[3]))
                                             : zero;
    for (; i + 4 <= count; i += 4) {
        __m128i p;
        // For a mirror the words from[-i-3] to from[-i] are loaded and reversed, so lane 0 holds
        // from[-i], the pixel the single-pixel loop takes for i.
        if (mirrored)
            p = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from - i - 3)),
                                  _MM_SHUFFLE(0, 1, 2, 3));
        else
            p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if (scale != nullptr) {
            // Bytes widen to 16 bits, are multiplied and shifted down by 8, and packus saturates
            // them back to bytes: byte 200 with factor 128 gives 25600 >> 8 = 100.
            const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), factors), 8);
            const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), factors), 8);
            p = _mm_packus_epi16(low, high);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), p);
    }
#endif
    // Pixels left over after the groups of four, or all of them without SSE2, go one at a time.
    for (; i < count; ++i) {
        const uint32_t p = from[mirrored ? -i : i];
        to[i] = scale != nullptr ? scale->Apply(p) : p;
    }
}

template <typename Read>
void ViewRow(uint32_t* to, int count, const Read& read, bool mirrored, const ChannelScale* scale)
{
    if (mirrored)
        ViewRow<-1>(to, count, read, scale);
    else
        ViewRow<1>(to, count, read, scale);
}

} // namespace

void ImageView::RowReader::Read(int y, int x, int count, uint32_t* to) const
{
    // A source with neither indices nor pixels reads as transparent black.
    if (indices == nullptr && bits == nullptr) {
        std::fill_n(to, size_t(count), 0u);
        return;
    }
    const int sourceY = flipped ? height - 1 - y : y;
    // Mirrored, view column x is source column width - 1 - x and the run goes leftwards: with
    // width 10, x 2 and count 3, source columns 7, 6 and 5 are read.
    const size_t first = size_t(sourceY) * size_t(width) + size_t(mirrored ? width - 1 - x : x);
    if (indices != nullptr) {
        const uint8_t* from = indices + first;
        const uint32_t* colours = table;
        ViewRow(to, count, [from, colours](int i) { return colours[from[i]]; }, mirrored, scale);
    } else if (!mirrored && scale == nullptr) {
        std::copy_n(bits + first, count, to);
    } else if (scale == nullptr || scale->byShift) {
        BitsRow(to, count, bits + first, mirrored, scale);
    } else {
        const uint32_t* from = bits + first;
        ViewRow(to, count, [from](int i) { return from[i]; }, mirrored, scale);
    }
}

void ImageView::ReadRow(int y, int x, int count, uint32_t* to) const { Reader(nullptr).Read(y, x, count, to); }

void ImageView::ReadPixels(const Rect& rect, uint32_t* to) const
{
    // One reader serves every row of rect, so the source's arrays are looked up once.
    const RowReader reader = Reader(nullptr);
    for (int row = 0; row < rect.height; ++row, to += rect.width)
        reader.Read(rect.y + row, rect.x, rect.width, to);
}

const RowSpans* ImageView::Spans()
{
    const int change = mSource->GetBitsChangedCount();
    // An empty view gives null here and keeps any spans built before.
    if (mSpans == nullptr || mSpansOfChange != change) {
        if (mWidth <= 0 || mHeight <= 0)
            return nullptr;
        std::vector<uint32_t> pixels(size_t(mWidth) * size_t(mHeight));
        ReadPixels(Rect(0, 0, mWidth, mHeight), pixels.data());
        mSpans = std::make_unique<RowSpans>(pixels.data(), mWidth, mHeight);
        mSpansOfChange = change;
    }
    return mSpans.get();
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
    // The scratch is recreated only for a new part size or when it has no pixel array; Create
    // drops its pixels and GetBits then makes them.
    if (scratch.GetWidth() != part.width || scratch.GetHeight() != part.height || !scratch.HasBits())
        scratch.Create(part.width, part.height);
    uint32_t* bits = scratch.GetBits();
    if (bits == nullptr)
        return nullptr;
    ReadPixels(part, bits);
    // Bumps the scratch's change count and drops data derived from the previous part.
    scratch.BitsChanged();
    // The scratch holds only the part, so the caller draws it from the origin.
    part = Rect(0, 0, part.width, part.height);
    return &scratch;
}

} // namespace Zant

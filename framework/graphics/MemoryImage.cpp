/*
 * Holds a software image's pixels either as a 32-bit array ending in GUARD_WORD or as a 256-colour
 * table with one index byte per pixel, and converts between the two as callers need. Every pixel
 * write ends in BitsChanged, which bumps the change count views compare against, marks the flags
 * stale and drops derived buffers. CommitBits later rescans for transparent and partial alpha,
 * unless SetImageMode fixed the flags. GetBits turns a palettised image into pixels for good,
 * while GetDrawBits and GetRowSpans build read-only copies that last until the next change. Images
 * given a registry join it when made and leave it when destroyed.
 */
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/graphics/BlendRows.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/ImageRegistry.h"

namespace Zant {

namespace {

template <typename T>
Platform::LoadingArray<T> CopyArray(const Platform::LoadingArray<T>& from, size_t count)
{
    // A null array copies as null; otherwise count elements go into an array left uninitialised,
    // which copy_n then fills.
    if (from == nullptr)
        return nullptr;
    auto copy = Platform::MakeLoadingArrayForOverwrite<T>(count);
    std::copy_n(from.get(), count, copy.get());
    return copy;
}

// The part of rect that lies inside a width by height image.
Rect InsideImage(const Rect& rect, int width, int height)
{
    // An empty or negative rect gives an empty Rect, so the callers' row loops run zero times.
    if (rect.width <= 0 || rect.height <= 0)
        return Rect();
    return rect.Intersection(Rect(0, 0, width, height));
}

} // namespace

MemoryImage::MemoryImage(ImageRegistry* app) : mApp(app)
{
    if (mApp != nullptr)
        mApp->AddImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mHasTrans(other.mHasTrans), mHasAlpha(other.mHasAlpha), mIsVolatile(other.mIsVolatile),
      mBitsChanged(other.mBitsChanged), mApp(other.mApp)
{
    const size_t count = PixelCount();
    // A source with neither pixels nor a palette gives the copy its own blank array and guard
    // word. The change count restarts at zero, and forced mode, expanded pixels and row spans are
    // not carried over.
    if (other.mBits == nullptr && other.mColorTable == nullptr) {
        // A blank source is copied as blank pixels; the source itself stays as it is.
        mBits = Platform::MakeLoadingArray<uint32_t>(count + 1);
        mBits[count] = GUARD_WORD;
    } else {
        mBits = CopyArray(other.mBits, count + 1);
    }
    mColorTable = CopyArray(other.mColorTable, 256);
    mColorIndices = CopyArray(other.mColorIndices, count);
    // Native alpha data holds one word per palette entry for a palettised source and one per pixel
    // otherwise.
    mNativeAlphaData = CopyArray(other.mNativeAlphaData, other.mColorTable != nullptr ? 256 : count);
    mNativeFormat = other.mNativeFormat;
    mRLAlphaData = CopyArray(other.mRLAlphaData, count);
    mRLAdditiveData = CopyArray(other.mRLAdditiveData, count);
    mRLAdditiveFormat = other.mRLAdditiveFormat;
    if (mApp != nullptr)
        mApp->AddImage(this);
}

MemoryImage::~MemoryImage()
{
    if (mApp != nullptr)
        mApp->ForgetImage(this);
}

void MemoryImage::BitsChanged()
{
    // Views compare this count with the one their cached tables and spans were built at.
    ++mBitsChangedCount;
    mBitsChanged = true;
    DeleteExtraBuffers();
}

void MemoryImage::EndBlend(bool wasKnownOpaque)
{
    BitsChanged();
    // An image known to be opaque before the blend keeps its false transparency flags, so the
    // stale mark is cleared again.
    if (wasKnownOpaque)
        mBitsChanged = false;
}

void MemoryImage::CommitBits()
{
    if (!mBitsChanged || mForcedMode)
        return;
    mHasAlpha = false;
    bool hasTrans = false;
    bool hasAlpha = false;
    // In blocks, so the scan of a sprite stops once it has met both kinds of pixel.
    auto scan = [&](const uint32_t* pixels, size_t count) {
        constexpr size_t BLOCK = 256;
        // The test between blocks of 256 stops a scan at most one block after both kinds of pixel
        // were met.
        for (size_t start = 0; start < count && !(hasTrans && hasAlpha); start += BLOCK) {
            const size_t end = std::min(count, start + BLOCK);
            for (size_t i = start; i < end; ++i) {
                const uint32_t a = pixels[i] >> 24;
                hasTrans |= a == 0;
                // In unsigned arithmetic a - 1 < 254 holds for alpha 1 to 254 only: 0 wraps round
                // to a huge value, and 255 gives 254.
                hasAlpha |= a - 1 < 254;
            }
        }
    };
    // All 256 palette entries are scanned, used or not; an image with no pixels at all counts as
    // transparent.
    if (mBits != nullptr)
        scan(mBits.get(), PixelCount());
    else if (mColorTable != nullptr)
        scan(mColorTable.get(), 256);
    else
        hasTrans = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
    mBitsChanged = false;
}

void MemoryImage::SetImageMode(bool hasTransparency, bool hasAlpha)
{
    // Forced flags make CommitBits return at once and IsKnownOpaque false from then on.
    mForcedMode = true;
    mHasTrans = hasTransparency;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile)
{
    mIsVolatile = isVolatile;
}

uint32_t* MemoryImage::GetBits()
{
    if (mBits != nullptr)
        return mBits.get();
    const size_t count = PixelCount();
    if (mColorTable != nullptr && mColorIndices != nullptr) {
        // Expanded pixels left by GetDrawBits are reused, otherwise the indices are expanded now;
        // the palette and its native data are then dropped, so the image stays 32-bit.
        mBits = std::move(mExpandedBits);
        if (mBits == nullptr) {
            mBits = Platform::MakeLoadingArrayForOverwrite<uint32_t>(count + 1);
            BlendRows::ExpandPalette(mBits.get(), mColorIndices.get(), mColorTable.get(), int(count));
        }
        mColorIndices.reset();
        mColorTable.reset();
        mNativeAlphaData.reset();
    } else {
        // Without both table and indices, a fresh pixel array is made and any lone table dropped.
        mBits = Platform::MakeLoadingArray<uint32_t>(count + 1);
        mColorTable.reset();
    }
    // The guard word goes after the last pixel however the array was made.
    mBits[count] = GUARD_WORD;
    return mBits.get();
}

bool MemoryImage::CopyPalette(const MemoryImage& source)
{
    if (source.mColorTable == nullptr || source.mColorIndices == nullptr)
        return false;
    mWidth = source.mWidth;
    mHeight = source.mHeight;
    // The pixel array is dropped so the index form is the one read; BitsChanged then drops the old
    // expanded pixels and other derived data.
    mBits.reset();
    mColorTable = CopyArray(source.mColorTable, 256);
    mColorIndices = CopyArray(source.mColorIndices, PixelCount());
    BitsChanged();
    return true;
}

namespace {

// Rows of width elements, count of them: each reversed, or their order reversed.
template <typename T>
void MirrorRows(T* rows, int width, int height)
{
    for (int y = 0; y < height; ++y)
        std::reverse(rows + size_t(y) * width, rows + size_t(y + 1) * width);
}

template <typename T>
void FlipRows(T* rows, int width, int height)
{
    // Only the top half of the rows is swapped with the bottom: with height 5, rows 0 and 4 and
    // rows 1 and 3 swap, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rows + size_t(y) * width, rows + size_t(y + 1) * width, rows + size_t(height - 1 - y) * width);
}

} // namespace

void MemoryImage::MirrorHorizontally()
{
    // Indices are reversed only when there is no pixel array, the form read then; an image with
    // neither returns without BitsChanged.
    if (mBits == nullptr && mColorIndices != nullptr)
        MirrorRows(mColorIndices.get(), mWidth, mHeight);
    else if (mBits != nullptr)
        MirrorRows(mBits.get(), mWidth, mHeight);
    else
        return;
    BitsChanged();
}

void MemoryImage::FlipVertically()
{
    if (mBits == nullptr && mColorIndices != nullptr)
        FlipRows(mColorIndices.get(), mWidth, mHeight);
    else if (mBits != nullptr)
        FlipRows(mBits.get(), mWidth, mHeight);
    else
        return;
    BitsChanged();
}

void MemoryImage::SetBits(const uint32_t* pixels, int width, int height)
{
    // Negative sizes count as zero, and null pixels give a blank image of that size.
    const size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    Platform::LoadingArray<uint32_t> copy;
    if (pixels != nullptr) {
        copy = Platform::MakeLoadingArrayForOverwrite<uint32_t>(count + 1);
        std::copy_n(pixels, count, copy.get());
    } else {
        copy = Platform::MakeLoadingArray<uint32_t>(count + 1);
    }
    TakeBits(std::move(copy), width, height);
}

void MemoryImage::TakeBits(Platform::LoadingArray<uint32_t> pixels, int width, int height)
{
    mColorTable.reset();
    mColorIndices.reset();
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    mBits = std::move(pixels);
    // A null array is replaced by a blank one of width * height + 1 words.
    if (mBits == nullptr)
        mBits = Platform::MakeLoadingArray<uint32_t>(PixelCount() + 1);
    mBits[PixelCount()] = GUARD_WORD;
    BitsChanged();
    // Rescanning at once leaves fresh flags for the first draw.
    CommitBits();
}

void MemoryImage::TakeBits(ImageLib::Image& picture)
{
    const int width = std::max(picture.GetWidth(), 0), height = std::max(picture.GetHeight(), 0);
    // A picture whose size was changed by hand without its pixels comes out blank
    // rather than read or written past its array.
    const bool whole = picture.mBits.size() == size_t(width) * size_t(height);
    // The picture is emptied whether or not its pixels are used.
    Platform::LoadingArray<uint32_t> pixels = picture.ReleaseBits();
    TakeBits(whole ? std::move(pixels) : nullptr, width, height);
}

void MemoryImage::Create(int width, int height)
{
    mBits.reset();
    mColorTable.reset();
    mColorIndices.reset();
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    // The image counts as transparent with alpha until CommitBits rescans it, and its pixels are
    // made only by the next GetBits.
    mHasTrans = true;
    mHasAlpha = true;
    BitsChanged();
}

void MemoryImage::Clear()
{
    // A palettised image is turned into pixels before they are zeroed.
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    std::fill_n(bits, PixelCount(), 0u);
    BitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    Rect r = InsideImage(rect, mWidth, mHeight);
    uint32_t* bits = GetBits();
    if (bits != nullptr) {
        for (int y = r.y; y < r.y + r.height; ++y)
            std::fill_n(bits + size_t(y) * mWidth + r.x, r.width, 0u);
    }
    // BitsChanged runs even when rect misses the image.
    BitsChanged();
}

void MemoryImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    // A fully transparent fill changes nothing (and would divide by a zero alpha on
    // transparent pixels).
    if (color.alpha <= 0)
        return;
    const Rect r = InsideImage(rect, mWidth, mHeight);
    const bool wasKnownOpaque = IsKnownOpaque();
    // Whether the image was known opaque before the fill is passed to Rows and to EndBlend, which
    // keeps the flags fresh in that case.
    const PixelRows rows = Rows(wasKnownOpaque);
    if (rows.bits == nullptr)
        return;
    RowCopy::Fill(rows, r, color);
    EndBlend(wasKnownOpaque);
}

void MemoryImage::DeleteExtraBuffers()
{
    mNativeAlphaData.reset();
    mRLAlphaData.reset();
    mRLAdditiveData.reset();
    mExpandedBits.reset();
    // The native format records are left as they are.
    mRowSpans.reset();
}

const uint32_t* MemoryImage::GetDrawBits()
{
    // An image that is not palettised reads its own pixel array, made if missing.
    if (mColorTable == nullptr || mColorIndices == nullptr)
        return GetBits();
    if (mExpandedBits == nullptr) {
        const size_t count = PixelCount();
        mExpandedBits = Platform::MakeLoadingArrayForOverwrite<uint32_t>(count + 1);
        BlendRows::ExpandPalette(mExpandedBits.get(), mColorIndices.get(), mColorTable.get(), int(count));
        mExpandedBits[count] = GUARD_WORD;
    }
    return mExpandedBits.get();
}

const RowSpans* MemoryImage::GetRowSpans()
{
    if (mRowSpans == nullptr) {
        const uint32_t* pixels = GetDrawBits();
        if (pixels == nullptr)
            return nullptr;
        // Built from the draw pixels, so a palettised image gets expanded pixels too; BitsChanged
        // drops both.
        mRowSpans = std::make_unique<RowSpans>(pixels, mWidth, mHeight);
    }
    return mRowSpans.get();
}

void MemoryImage::PrepareToDraw()
{
    // CommitBits runs first so IsKnownOpaque reads fresh flags; an opaque image builds no spans.
    CommitBits();
    GetDrawBits();
    if (!IsKnownOpaque())
        GetRowSpans();
}

void MemoryImage::DeleteNativeData()
{
    // Unlike DeleteExtraBuffers, this keeps the run-length alpha data and the expanded pixels.
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
}

void MemoryImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Color& tint, int drawMode)
{
    // A copy at fractional coordinates is done as a rotated copy with angle 0, clipped to the
    // whole image.
    BltRotated(src, x, y, srcRect, Rect(0, 0, mWidth, mHeight), tint, drawMode, 0.0, 0, 0);
}

} // namespace Zant

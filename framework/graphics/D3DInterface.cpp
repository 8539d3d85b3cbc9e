/*
 * Draws images, rectangles and lines through a platform render device into an off-screen target,
 * cutting each image into a grid of textures whose sizes follow the device's limits. Textured
 * draws pass through BeginTextured, which opens the scene and makes or refreshes the image's
 * ImageTextureSet. That set hangs on the image's mD3DData and is listed in mImageSet under
 * mSetLock, and each view of the image keeps its own set inside its source's set. An image with no
 * set and no app uses the single transient set, which the next such image replaces and EndScene
 * releases. EndScene closes the frame, advances mFrame and evicts the least recently drawn sets
 * while texture memory is over budget; textures dropped on other threads are queued for
 * FreePending on the device's thread.
 */
#include "framework/graphics/D3DInterface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "framework/app/ZantApp.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DXResult.h"
#include "framework/graphics/MemoryImage.h"

namespace Zant {

using Platform::BlendKind;
using Platform::Primitive;
using Platform::RenderVertex;
using Platform::TextureId;

namespace {

// True only for positive values with a single set bit; 0 and negatives give false.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Smallest power of two not below v; any v of 1 or less gives 1.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

// Used only for memory accounting; any format other than 8888 and the 8-bit palette counts as 2
// bytes a texel.
int BytesPerTexel(int format) { return format == TEXFMT_A8R8G8B8 ? 4 : format == TEXFMT_PALETTE8 ? 1 : 2; }

// Picks the vertex field a clip plane tests: sx and sy for screen planes, tu and tv for texture
// planes.
float Coordinate(const D3DTLVertex& v, ClipPlane plane)
{
    switch (plane) {
    case ClipPlane::X: return v.sx;
    case ClipPlane::Y: return v.sy;
    case ClipPlane::Z: return v.sz;
    case ClipPlane::U: return v.tu;
    case ClipPlane::V: return v.tv;
    }
    return 0;
}

// The point where edge a-b meets the plane at value. t is the fraction of the way from a to b: x
// from 10 to 30 cut at 15 gives t 0.25. Only position and texture coordinates are interpolated;
// depth, colour and the other fields are copied from a.
D3DTLVertex CutPoint(const D3DTLVertex& a, const D3DTLVertex& b, ClipPlane plane, float value)
{
    const float ca = Coordinate(a, plane), cb = Coordinate(b, plane);
    const float t = (value - ca) / (cb - ca);
    D3DTLVertex cut = a;
    cut.sx = a.sx + (b.sx - a.sx) * t;
    cut.sy = a.sy + (b.sy - a.sy) * t;
    cut.tu = a.tu + (b.tu - a.tu) * t;
    cut.tv = a.tv + (b.tv - a.tv) * t;
    return cut;
}

} // namespace

// ---- Vertex lists and clipping.

void VertexList::push_back(const D3DTLVertex& v)
{
    // Up to INSIDE vertices live in the fixed array. The push that finds it full copies them all
    // to mHeap, and from then on every vertex goes there, so a non-empty mHeap holds the whole
    // list.
    if (mHeap.empty() && mSize < INSIDE) {
        mInside[mSize++] = v;
        return;
    }
    if (mHeap.empty())
        mHeap.assign(mInside, mInside + mSize);
    mHeap.resize(size_t(mSize) + 1);
    mHeap[size_t(mSize++)] = v;
}

// One pass of polygon clipping against a single plane: lower keeps coordinates at or above value,
// otherwise strictly below. out is cleared first, so in and out must be different lists, and an
// input of fewer than two vertices gives an empty result.
void ClipPolygon(ClipPlane plane, float value, bool lower, const VertexList& in, VertexList& out)
{
    out.clear();
    const int n = in.size();
    if (n < 2)
        return;
    auto kept = [&](const D3DTLVertex& v) {
        const float c = Coordinate(v, plane);
        return lower ? c >= value : c < value;
    };
    // Edges from the last vertex to the first, then from each to the next.
    for (int i = 0; i < n; ++i) {
        const D3DTLVertex& a = in[i == 0 ? n - 1 : i - 1];
        const D3DTLVertex& b = in[i];
        const bool ka = kept(a), kb = kept(b);
        if (ka && kb) {
            out.push_back(b);
        } else if (ka) {
            out.push_back(CutPoint(a, b, plane, value));
        } else if (kb) {
            out.push_back(CutPoint(a, b, plane, value));
            out.push_back(b);
        }
    }
}

// ---- Texture sets.

const TexturePiece& ImageTextureSet::GetPiece(int x, int y, int& w, int& h, float& tu0, float& tv0, float& tu1,
                                              float& tv1) const
{
    // The common piece size finds the column and row, which works because only the last column and
    // row may hold smaller pieces; ox and oy are the offsets inside that piece.
    const int column = x / mPieceWidth, ox = x % mPieceWidth;
    const int row = y / mPieceHeight, oy = y % mPieceHeight;
    const TexturePiece& piece = mPieces[size_t(row) * mColumns + column];
    // w and h come in as the span wanted and leave trimmed at the piece's edge, and texture
    // coordinates are fractions of this piece's own size. With 256-wide pieces, x 200 and w 100
    // give column 0, ox 200, ex 256, w 56, and tu from 0.78 to 1.
    const int ex = std::min(ox + w, piece.width);
    const int ey = std::min(oy + h, piece.height);
    w = ex - ox;
    h = ey - oy;
    tu0 = float(ox) / float(piece.width);
    tv0 = float(oy) / float(piece.height);
    tu1 = float(ex) / float(piece.width);
    tv1 = float(ey) / float(piece.height);
    return piece;
}

// Ids are zeroed even with no device, so a second Release destroys nothing twice. The grid, format
// and views are kept.
void ImageTextureSet::Release(Platform::RenderDevice* device)
{
    for (TexturePiece& piece : mPieces) {
        if (piece.texture && device)
            device->DestroyTexture(piece.texture);
        piece.texture = 0;
    }
    mTexMemSize = 0;
}

void ImageTextureSet::Evict(Platform::RenderDevice* device)
{
    Release(device);
    // No format: the next draw builds the grid and makes every piece again.
    mFormat = 0;
}

// Releases every view set recursively and then deletes them.
void ImageTextureSet::ReleaseWithViews(Platform::RenderDevice* device)
{
    Release(device);
    for (auto& [kind, set] : mViews)
        set->ReleaseWithViews(device);
    mViews.clear();
}

// Gathers the ids of this set and its views without destroying them, for a thread that may not
// call the device.
void ImageTextureSet::CollectTextures(std::vector<TextureId>& into) const
{
    for (const TexturePiece& piece : mPieces)
        if (piece.texture)
            into.push_back(piece.texture);
    for (const auto& [kind, set] : mViews)
        set->CollectTextures(into);
}

// View sets are found by a linear search on the kind. A new kind gets an empty set, whose zero
// format makes the first draw fill it. References stay valid as mViews grows, because each set
// lives behind a unique_ptr.
ImageTextureSet& ImageTextureSet::ViewSet(const ImageView::Kind& kind)
{
    for (auto& [k, set] : mViews)
        if (k == kind)
            return *set;
    mViews.emplace_back(kind, std::make_unique<ImageTextureSet>());
    return *mViews.back().second;
}

// Counts this set and all of its views recursively.
int64_t ImageTextureSet::TextureBytes() const
{
    int64_t bytes = mTexMemSize;
    for (const auto& [kind, set] : mViews)
        bytes += set->TextureBytes();
    return bytes;
}

// ---- The renderer.

D3DInterface::D3DInterface() : mMainThread(std::this_thread::get_id()) {}

// Releases every texture while the device pointer is still set.
D3DInterface::~D3DInterface() { ReleaseTextures(); }

// Returns true on failure, after storing the step plus the error's name in mErrorString. A success
// leaves any earlier message in place.
bool D3DInterface::CheckResult(Platform::DDResult result, const std::string& step)
{
    if (!Platform::DDFailed(result))
        return false;
    mErrorString = step + ": " + DirectXErrorName(result);
    return true;
}

bool D3DInterface::InitFromDDInterface(DDInterface* display)
{
    mDisplay = display;
    // A display without a screen, or a screen without a device, fails with DDERR_UNSUPPORTED
    // recorded under "Query DrawSurface".
    Platform::RenderDevice* device = display->mScreen ? display->mScreen->Device() : nullptr;
    if (!device) {
        mErrorString.clear();
        CheckResult(Platform::DDERR_UNSUPPORTED, "Query DrawSurface");
        return false;
    }
    return InitFromDevice(device, display->mWidth, display->mHeight, display->mIsWindowed);
}

bool D3DInterface::InitFromDevice(Platform::RenderDevice* device, int width, int height, bool windowed)
{
    // Drops every texture made on the previous device, which also runs EndScene and nulls mDevice.
    // It must therefore come before the new device is stored.
    ReleaseTextures();
    mMainThread = std::this_thread::get_id();
    mErrorString.clear();
    mDevice = device;
    mWidth = width;
    mHeight = height;
    mWindowed = windowed;
    if (!CreateDevice()) {
        mDevice = nullptr;
        return false;
    }
    return true;
}

bool D3DInterface::CreateDevice()
{
    const Platform::RenderCaps caps = mDevice->Caps();
    // All drawing goes into an off-screen target texture of the display's size. A device without
    // target textures fails here under the step named below.
    mTarget = caps.targetTextures ? mDevice->CreateTarget(mWidth, mHeight) : 0;
    if (CheckResult(mTarget ? Platform::DD_OK : Platform::DDERR_UNSUPPORTED, "CreateDevice IID_IDirect3DHALDevice"))
        return false;
    mLinearFilter = false;
    // A device that reports no maximum gets a fixed 64x64 limit. Aspect ratio 1 then makes
    // GetTexturePieceSize square every piece.
    if (caps.maxTextureWidth <= 0) {
        mMinTextureWidth = mMinTextureHeight = mMaxTextureWidth = mMaxTextureHeight = 64;
        mMaxTextureAspectRatio = 1;
    } else {
        // The renderer has no minimum size and no aspect limit.
        mMaxTextureWidth = std::min(caps.maxTextureWidth, 1024);
        // The height is floored at 1, so a zero report still gives a usable cap. Both sides are
        // capped at 1024, the range of PieceTableEntry's table.
        mMaxTextureHeight = std::min(std::max(caps.maxTextureHeight, 1), 1024);
        mMinTextureWidth = mMinTextureHeight = 1;
        mMaxTextureAspectRatio = 65536;
    }
    // Only the device's 8888 and 4444 support is recorded. ChooseFormat and the scaled-view
    // fallback read this mask.
    mUsableFormats = (caps.argb8888 ? TEXFMT_A8R8G8B8 : 0) | (caps.argb4444 ? TEXFMT_A4R4G4B4 : 0);
    mDevice->SetTarget(mTarget);
    // The new target starts as opaque black and stays unbound until a scene opens.
    mDevice->Clear(0xFF000000);
    mDevice->SetTarget(0);
    return true;
}

bool D3DInterface::SetupRenderStates()
{
    // Every draw starts here, and false means draw nothing. That happens with no device, off the
    // initialising thread, or while the app is minimized.
    if (!mDevice || !OnMainThread())
        return false;
    if (mDisplay && mDisplay->mApp && mDisplay->mApp->mMinimized)
        return false;
    // Ids queued by other threads are destroyed here, on the device's own thread.
    FreePending();
    // Inside an open scene the target, blend and filter stay as the previous draw left them. Only
    // the first draw of a frame resets them.
    if (mSceneOpen)
        return true;
    mDevice->SetTarget(mTarget);
    mBlend = BlendKind::Normal;
    mLinearFilter = false;
    mSceneOpen = true;
    return true;
}

void D3DInterface::EndScene()
{
    // The transient set goes even when no scene is open, so a loose image's textures never outlive
    // the frame that drew them.
    mTransient.Release(mDevice);
    if (!mSceneOpen)
        return;
    if (mDevice)
        mDevice->SetTarget(0);
    // The frame's draws are all issued: what goes now breaks no batch of it.
    KeepWithinBudget();
    // KeepWithinBudget spares sets stamped with the current mFrame, so the frame counter must
    // advance only after it has run.
    ++mFrame;
    mSceneOpen = false;
    mErrorString.clear();
}

bool D3DInterface::ReadFrame(void* pixels, int pitch, int bitCount, int width, int height)
{
    if (!mDevice || !OnMainThread())
        return false;
    FreePending();
    // The target is bound so it can be read, and the region is clipped to its size. A larger
    // buffer gets only the top-left mWidth by mHeight pixels, and a failed bind skips the read.
    const bool ok = mDevice->SetTarget(mTarget) &&
                    mDevice->ReadPixels(0, 0, std::min(width, mWidth), std::min(height, mHeight), bitCount, pixels,
                                        pitch);
    // Restores the binding draws expect: the target inside a scene, none outside it.
    mDevice->SetTarget(mSceneOpen ? mTarget : 0);
    return !CheckResult(ok ? Platform::DD_OK : Platform::DDERR_GENERIC, "ReadPixels");
}

// Mode 0 gives normal blending; any other value, not only 1, gives additive.
void D3DInterface::SetDrawMode(int drawMode) { mBlend = drawMode == 0 ? BlendKind::Normal : BlendKind::Additive; }

void D3DInterface::SetLinearFilter(bool linear)
{
    // Each draw names its filter to the device; the cache only says which is in force.
    mLinearFilter = linear;
}

void D3DInterface::DrawPrimitive(Primitive primitive, TextureId texture, const D3DTLVertex* vertices, int count,
                                 const char* step)
{
    // mRenderVertices is reused between draws, so it grows to the largest count seen. Only
    // position, colour and texture coordinates are passed on.
    mRenderVertices.resize(size_t(count));
    // Clipping leaves texture coordinates a rounding step outside 0..1, which the
    // device refuses; clamped, as its addressing would clamp them.
    for (int i = 0; i < count; ++i)
        mRenderVertices[size_t(i)] = RenderVertex{vertices[i].sx, vertices[i].sy, vertices[i].color,
                                                  std::clamp(vertices[i].tu, 0.0f, 1.0f),
                                                  std::clamp(vertices[i].tv, 0.0f, 1.0f)};
    // The step's text is made only for a failure: a string per primitive would
    // allocate hundreds of times a frame.
    if (!mDevice->Draw(primitive, texture, mRenderVertices.data(), count, mBlend, mLinearFilter))
        CheckResult(Platform::DDERR_GENERIC, step);
}

// ---- Piece sizes and grids.

int D3DInterface::PieceTableEntry(int size)
{
    // For each size below 1024, gives the piece side a grid uses. That is the next power of two
    // when it wastes at most 64 texels; otherwise it is the largest power below the size whose
    // remainder is under 64 or is itself a power of two. For example, 200 gives 256, 300 gives 256
    // (remainder 44), 768 gives 512 (remainder 256), and 700 gives 128, because 512 and 256 leave
    // 188.
    static const std::array<int, 1024> table = [] {
        std::array<int, 1024> t{};
        int p = 1;
        for (int s = 0; s < 1024; ++s) {
            // s rises by one each step, so one doubling keeps p the smallest power of two not
            // below s.
            if (s > p)
                p *= 2;
            if (p - s <= 64) {
                t[size_t(s)] = p;
                continue;
            }
            int e = p / 2;
            // Halving stops at 1, so the search ends even when no power leaves a usable remainder.
            while (e > 1 && s % e >= 64 && !IsPowerOfTwo(s % e))
                e /= 2;
            t[size_t(s)] = e;
        }
        return t;
    }();
    // Sizes outside 0..1023 use the end entries.
    return table[size_t(std::clamp(size, 0, 1023))];
}

void D3DInterface::GetTexturePieceSize(int& width, int& height, bool exact, bool fit, uint32_t flags) const
{
    // This flag overrides everything, including the minimum, maximum and aspect rules below.
    if (flags & TEXFLAG_64_PIECES) {
        width = height = 64;
        return;
    }
    auto side = [&](int s, int max) {
        if (s >= max)
            return max;
        // Exact requests and the power-of-two flag round up, so 44 becomes 64. Otherwise the table
        // may give less than s, and further pieces cover the rest.
        if (exact || (flags & TEXFLAG_POWER_OF_TWO))
            return s <= 1 ? 1 : NextPowerOfTwo(s);
        return PieceTableEntry(s);
    };
    if (fit) {
        width = side(width, mMaxTextureWidth);
        height = side(height, mMaxTextureHeight);
    }
    // Without fit, the sizes pass through unchanged apart from this minimum and the aspect step.
    width = std::max(width, mMinTextureWidth);
    height = std::max(height, mMinTextureHeight);
    const int64_t aspect = mMaxTextureAspectRatio;
    // The shorter side doubles until the ratio fits mMaxTextureAspectRatio. Under the 64-square
    // fallback a 64x16 request becomes 64x64.
    if (height < width) {
        while (int64_t(width) > aspect * height)
            height *= 2;
    } else if (height > width) {
        while (int64_t(height) > aspect * width)
            width *= 2;
    }
}

void D3DInterface::BuildGrid(ImageTextureSet& set, int width, int height, uint32_t flags) const
{
    // Every piece shares pw by ph except those in the last column and last row, which shrink to
    // the power of two that holds the remainder. For example, 300x100 gives pw 256, ph 128, and
    // two pieces: 256x128 and 64x128.
    int pw = width, ph = height;
    GetTexturePieceSize(pw, ph, false, true, flags);
    int lastColW = pw, lastColH = ph;
    if (width % pw > 0) {
        lastColW = width % pw;
        GetTexturePieceSize(lastColW, lastColH, true, true, flags);
    }
    int lastRowW = pw, lastRowH = ph;
    if (height % ph > 0) {
        lastRowH = height % ph;
        GetTexturePieceSize(lastRowW, lastRowH, true, true, flags);
    }
    // The corner piece takes the last column's width and the last row's height.
    int cornerW = lastColW, cornerH = lastRowH;
    GetTexturePieceSize(cornerW, cornerH, true, true, flags);

    set.mPieceWidth = pw;
    set.mPieceHeight = ph;
    set.mColumns = (width + pw - 1) / pw;
    set.mRows = (height + ph - 1) / ph;
    set.mPieces.assign(size_t(set.mColumns) * set.mRows, TexturePiece{0, pw, ph});
    for (int r = 0; r < set.mRows; ++r)
        set.mPieces[size_t(r) * set.mColumns + set.mColumns - 1] = TexturePiece{0, lastColW, lastColH};
    // The order matters: this pass overwrites the last column's entry in the last row, and the
    // corner assignment below then corrects it.
    for (int c = 0; c < set.mColumns; ++c)
        set.mPieces[size_t(set.mRows - 1) * set.mColumns + c] = TexturePiece{0, lastRowW, lastRowH};
    set.mPieces.back() = TexturePiece{0, cornerW, cornerH};
    // The image's extent in whole-piece units, so a 300-wide image over 256-wide pieces gives
    // 1.17. DrawTexturedTriangle scales 0..1 image coordinates by these values.
    set.mMaxTotalU = float(width) / float(pw);
    set.mMaxTotalV = float(height) / float(ph);
}

int D3DInterface::ChooseFormat(MemoryImage* image, uint32_t flags) const
{
    // Opaque images without transparency take 565 when it is usable and not forbidden. Everything
    // else is settled between 8888 and 4444, and with neither marked usable the result is 4444.
    int format = TEXFMT_A8R8G8B8;
    if (!image->HasAlpha() && !image->HasTransparency() && (mUsableFormats & TEXFMT_R5G6B5) &&
        !(flags & TEXFLAG_NO_565))
        format = TEXFMT_R5G6B5;
    // No palettised textures: the device takes no palettes.
    if (format == TEXFMT_A8R8G8B8) {
        const bool have8888 = (mUsableFormats & TEXFMT_A8R8G8B8) != 0;
        const bool have4444 = (mUsableFormats & TEXFMT_A4R4G4B4) != 0;
        // With the preference set, 8888 remains only when the device has it and lacks 4444.
        if (flags & TEXFLAG_PREFER_4444) {
            if (have4444 || !have8888)
                format = TEXFMT_A4R4G4B4;
        } else if (!have8888) {
            format = TEXFMT_A4R4G4B4;
        }
    }
    return format;
}

ImageTextureSet* D3DInterface::OwnSet(MemoryImage* image)
{
    // The set is made on first use and listed in mImageSet, which KeepWithinBudget, TextureBytes
    // and ReleaseTextures walk. The renderer deletes it in DropImageTextures or ReleaseTextures.
    auto* set = static_cast<ImageTextureSet*>(image->mD3DData);
    if (!set) {
        set = new ImageTextureSet();
        image->mD3DData = set;
        std::lock_guard<std::mutex> guard(mSetLock);
        mImageSet.insert(image);
    }
    return set;
}

bool D3DInterface::CreateImageTexture(MemoryImage* image)
{
    // An image that already has a set keeps using it, even without an app.
    if (!image->mD3DData && image->GetApp() == nullptr) {
        // Nobody tells us when an image outside the registry dies: its textures last
        // for one draw only.
        mTransient.Release(mDevice);
        // Release destroys the previous loose image's textures first. The assignment then resets
        // size, format and grid, so the refresh rebuilds everything.
        mTransient = ImageTextureSet();
        RefreshTextureSet(mTransient, image, nullptr);
        return mTransient.mFormat != 0;
    }
    ImageTextureSet* set = OwnSet(image);
    // A refresh is needed for format 0 (a new, evicted or failed set), a new size, pixels changed
    // since the last upload, or changed flags. When size, format and flags are unchanged, the
    // refresh re-uploads into the existing textures.
    if (set->mFormat == 0 || set->mImageWidth != image->GetWidth() || set->mImageHeight != image->GetHeight() ||
        set->mBitsChangedCount != image->GetBitsChangedCount() || set->mImageFlags != image->mD3DFlags)
        RefreshTextureSet(*set, image, nullptr);
    return set->mFormat != 0;
}

ImageTextureSet* D3DInterface::CreateViewTexture(ImageView* view)
{
    MemoryImage* source = view->Source();
    if (!source)
        return nullptr;
    if (!source->mD3DData && source->GetApp() == nullptr) {
        // A view of a loose image: as loose, for one draw.
        mTransient.Release(mDevice);
        mTransient = ImageTextureSet();
        RefreshTextureSet(mTransient, source, view);
        return mTransient.mFormat != 0 ? &mTransient : nullptr;
    }
    // The view's textures hang on its source's set: they live and die with the
    // source's, and are uploaded again only when the source's pixels change.
    ImageTextureSet& set = OwnSet(source)->ViewSet(view->GetKind());
    if (set.mFormat == 0 || set.mImageWidth != source->GetWidth() || set.mImageHeight != source->GetHeight() ||
        set.mBitsChangedCount != source->GetBitsChangedCount() || set.mImageFlags != source->mD3DFlags)
        RefreshTextureSet(set, source, view);
    return set.mFormat != 0 ? &set : nullptr;
}

void D3DInterface::RefreshTextureSet(ImageTextureSet& set, MemoryImage* image, const ImageView* view)
{
    // A view reads its source's pixels as they are: the source keeps its own caches.
    if (!view)
        image->DeleteExtraBuffers();
    image->CommitBits();
    const int width = image->GetWidth(), height = image->GetHeight();
    const uint32_t flags = image->mD3DFlags;
    // A view takes its format from its source and may then need alpha.
    int format = ChooseFormat(image, flags);
    // A scaled view may be see-through where its source is opaque.
    if (view && view->GetKind().scaled && format == TEXFMT_R5G6B5)
        format = (mUsableFormats & TEXFMT_A8R8G8B8) || !(mUsableFormats & TEXFMT_A4R4G4B4) ? TEXFMT_A8R8G8B8
                                                                                           : TEXFMT_A4R4G4B4;
    // An empty image leaves format 0, so each draw of it is skipped and the refresh is tried
    // again.
    if (width <= 0 || height <= 0) {
        set.mFormat = 0;
        return;
    }
    bool fresh = false;
    // The grid is rebuilt only when its shape or texel format depends on something that changed.
    // Pixel edits alone refill the existing textures.
    if (width != set.mImageWidth || height != set.mImageHeight || format != set.mFormat ||
        flags != set.mImageFlags || set.mPieces.empty()) {
        set.Release(mDevice);
        set.mFormat = format;
        set.mImageFlags = flags;
        BuildGrid(set, width, height, flags);
        fresh = true;
    }
    // Only the two formats the device takes are ever chosen.
    const Platform::TextureFormat deviceFormat =
        format == TEXFMT_A4R4G4B4 ? Platform::TextureFormat::ARGB4444 : Platform::TextureFormat::ARGB8888;
    int64_t memory = 0;
    size_t index = 0;
    for (int y = 0; y < height; y += set.mPieceHeight) {
        for (int x = 0; x < width; x += set.mPieceWidth, ++index) {
            TexturePiece& piece = set.mPieces[index];
            if (fresh || !piece.texture) {
                piece.texture = mDevice->CreateTexture(deviceFormat, piece.width, piece.height);
                // New textures on a registered set may push memory over budget, so EndScene's
                // check is armed. The transient set is never counted.
                mBudgetCheckDue = mBudgetCheckDue || &set != &mTransient;
                if (!piece.texture) {
                    // Not drawn now; the next draw tries again.
                    set.mFormat = 0;
                    // Pieces made before the failure keep their textures until the next attempt,
                    // whose format mismatch rebuilds the grid and releases them.
                    return;
                }
            }
            // The whole texture is counted, padding included. A 64x128 piece in 8888 counts 32768
            // bytes even when the image fills only 44 of its columns.
            memory += int64_t(piece.width) * piece.height * BytesPerTexel(format);
            UploadPiece(piece, image, view, x, y, set.mPieceWidth, set.mPieceHeight, format);
        }
    }
    set.mTexMemSize = memory;
    set.mImageWidth = width;
    set.mImageHeight = height;
    // The change count is stored last, so an early return leaves the set marked stale.
    set.mBitsChangedCount = image->GetBitsChangedCount();
}

void D3DInterface::UploadPiece(const TexturePiece& piece, MemoryImage* image, const ImageView* view, int x, int y,
                               int pw, int ph, int format)
{
    if (!piece.texture)
        return;
    // Only 8888 and 4444 reach this point, so any format other than 8888 is packed at 2 bytes.
    const int bytes = format == TEXFMT_A8R8G8B8 ? 4 : 2;
    const int pitch = piece.width * bytes;
    // These are the image pixels this piece shows, clipped at the grid step, the image's right and
    // bottom edges, and the piece's size. For example, x 256 in a 300-wide image with a 64-wide
    // piece gives w 44.
    const int w = std::min({pw, image->GetWidth() - x, piece.width});
    const int h = std::min({ph, image->GetHeight() - y, piece.height});
    mUploadBuffer.resize(size_t(pitch) * piece.height);
    // The buffer spans the whole texture. When the image does not fill it, the padding is zeroed,
    // which is transparent black in both formats.
    if (w < piece.width || h < piece.height)
        std::memset(mUploadBuffer.data(), 0, mUploadBuffer.size());
    // Palettised images expand their indices through the colour table. Views always supply 32-bit
    // pixels through ReadPixels.
    const uint32_t* palette = !view && image->IsPalettized() ? image->GetColorTable() : nullptr;
    const uint8_t* indices = palette ? image->GetColorIndices() : nullptr;
    const uint32_t* bits = palette ? nullptr : view ? nullptr : image->GetBits();
    int imageWidth = image->GetWidth();
    if (view && w > 0 && h > 0) {
        // The view's pixels of the piece, read from its source's.
        mViewPixels.resize(size_t(w) * h);
        view->ReadPixels(Rect(x, y, w, h), mViewPixels.data());
        bits = mViewPixels.data();
        // mViewPixels holds only this piece's w by h pixels, so rows are read from offset 0 with
        // stride w.
        imageWidth = w;
        x = y = 0;
    }
    if (w > 0 && h > 0 && (bits || indices)) {
        for (int row = 0; row < h; ++row) {
            const size_t from = size_t(y + row) * imageWidth + x;
            uint8_t* out = mUploadBuffer.data() + size_t(row) * pitch;
            for (int col = 0; col < w; ++col) {
                const uint32_t c = palette ? palette[indices[from + col]] : bits[from + col];
                if (bytes == 4) {
                    std::memcpy(out + col * 4, &c, 4);
                } else {
                    // Keeps the top nibble of each channel, alpha highest, so 0xFF80C040 becomes
                    // 0xF8C4.
                    const uint16_t v = uint16_t(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) |
                                                ((c >> 4) & 0x000F));
                    std::memcpy(out + col * 2, &v, 2);
                }
            }
        }
    }
    // A failed upload records "Lock Texture"; the piece keeps its texture, and the set is not
    // marked stale.
    if (!mDevice->UpdateTexture(piece.texture, mUploadBuffer.data(), pitch))
        CheckResult(Platform::DDERR_GENERIC, "Lock Texture");
}

// ---- Drawing.

void D3DInterface::DrawPiece(TextureId texture, const D3DTLVertex* strip, const Rect* clipRect)
{
    // Left and top edges are inclusive and right and bottom exclusive, the same rule the clip
    // planes below apply.
    auto inside = [&](const D3DTLVertex& v) {
        return v.sx >= float(clipRect->x) && v.sx < float(clipRect->Right()) && v.sy >= float(clipRect->y) &&
               v.sy < float(clipRect->Bottom());
    };
    // A null clipRect is tested first, so the lambda never reads through it. Only a piece with a
    // corner outside the rectangle pays for clipping.
    if (!clipRect || std::all_of(strip, strip + 4, inside)) {
        DrawPrimitive(Primitive::TriangleStrip, texture, strip, 4, "DrawPrimitive (Tri)");
        return;
    }
    // Strip order to polygon order: top-left, bottom-left, bottom-right, top-right.
    mPolygon.clear();
    for (int i : {0, 1, 3, 2})
        mPolygon.push_back(strip[i]);
    // The four planes alternate between mPolygon and mClipped and end in mPolygon. Each plane can
    // add one vertex, so the quad may grow to eight.
    ClipPolygon(ClipPlane::X, float(clipRect->x), true, mPolygon, mClipped);
    ClipPolygon(ClipPlane::Y, float(clipRect->y), true, mClipped, mPolygon);
    ClipPolygon(ClipPlane::X, float(clipRect->Right()), false, mPolygon, mClipped);
    ClipPolygon(ClipPlane::Y, float(clipRect->Bottom()), false, mClipped, mPolygon);
    // Fewer than three vertices leave nothing of the piece to draw.
    if (mPolygon.size() >= 3)
        DrawPrimitive(Primitive::TriangleFan, texture, mPolygon.Data(), mPolygon.size(), "DrawPrimitive (Tri)");
}

const ImageTextureSet* D3DInterface::BeginTextured(Image* src, int drawMode, bool linear)
{
    // Every textured draw enters here. A null result means nothing is drawn, and mErrorString may
    // say why.
    if (!src || !SetupRenderStates())
        return nullptr;
    SetDrawMode(drawMode);
    ImageTextureSet* set = nullptr;
    // Views are tried first, because a view draws from its source's pixels through its own set.
    if (ImageView* view = src->AsImageView()) {
        set = CreateViewTexture(view);
    } else if (MemoryImage* image = MemoryImageOf(src); image && CreateImageTexture(image)) {
        // A null mD3DData after a successful make means a loose image, whose textures are in
        // mTransient.
        set = image->mD3DData ? static_cast<ImageTextureSet*>(image->mD3DData) : &mTransient;
    }
    if (set) {
        // Stamping the current frame keeps the set from being evicted at this frame's end.
        set->mLastDrawnFrame = mFrame;
        SetLinearFilter(linear);
    }
    return set;
}

template <typename PieceOp>
void D3DInterface::WalkPieces(const ImageTextureSet& set, const Rect& srcRect, const PieceOp& op)
{
    // Row by row, piece by piece; positions are local to the source rectangle, whose
    // parts outside the image are not drawn.
    const Rect part = srcRect.Intersection(Rect(0, 0, set.mImageWidth, set.mImageHeight));
    // A source rectangle wholly outside the image draws nothing.
    if (part.width <= 0 || part.height <= 0)
        return;
    const int right = part.x + part.width, bottom = part.y + part.height;
    // Local offsets start at the amount cut from srcRect's left and top, so the visible part keeps
    // its place: a srcRect x of -10 puts the first piece at local 10.
    float ly = float(part.y - srcRect.y);
    for (int cy = part.y; cy < bottom;) {
        float lx = float(part.x - srcRect.x);
        int rowHeight = 0;
        for (int cx = part.x; cx < right;) {
            // The span asked for is what remains of the row and column, and GetPiece trims it at
            // the piece's edge. From x 200 with 256-wide pieces, a 100-wide span draws 56 and then
            // 44.
            int w = right - cx, h = bottom - cy;
            float uv[4];
            const TexturePiece& piece = set.GetPiece(cx, cy, w, h, uv[0], uv[1], uv[2], uv[3]);
            op(piece, lx, ly, w, h, uv);
            lx += float(w);
            cx += w;
            // The row advances by the height that the row's last piece returned.
            rowHeight = h;
        }
        ly += float(rowHeight);
        cy += rowHeight;
    }
}

void D3DInterface::Blt(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                       bool linear)
{
    const ImageTextureSet* set = BeginTextured(src, drawMode, linear);
    if (!set)
        return;
    const uint32_t diffuse = color.ToInt();
    WalkPieces(*set, srcRect, [&](const TexturePiece& piece, float lx, float ly, int w, int h, const float uv[4]) {
        // The half-pixel shift lines texel centres up with pixel centres; FillRect and MatrixBlt
        // use the same shift.
        const float x0 = x + lx - 0.5f, y0 = y + ly - 0.5f;
        const float x1 = x0 + float(w), y1 = y0 + float(h);
        // Strip order is top-left, bottom-left, top-right, bottom-right. DrawPiece depends on this
        // order when it turns a strip into a polygon.
        const D3DTLVertex strip[4] = {{x0, y0, 0, 1, diffuse, 0, uv[0], uv[1]},
                                      {x0, y1, 0, 1, diffuse, 0, uv[0], uv[3]},
                                      {x1, y0, 0, 1, diffuse, 0, uv[2], uv[1]},
                                      {x1, y1, 0, 1, diffuse, 0, uv[2], uv[3]}};
        DrawPrimitive(Primitive::TriangleStrip, piece.texture, strip, 4, "DrawPrimitive (Tri)");
    });
}

void D3DInterface::MatrixBlt(const ImageTextureSet& set, const Matrix3& matrix, const Rect& srcRect,
                             const Rect* clipRect)
{
    WalkPieces(set, srcRect, [&](const TexturePiece& piece, float lx, float ly, int w, int h, const float uv[4]) {
        // Corners are in source-local units with Blt's half-pixel shift, then moved by the matrix.
        // Their colour is mDiffuse, which each caller sets before calling.
        const float corners[4][2] = {{lx - 0.5f, ly - 0.5f},
                                     {lx - 0.5f, ly - 0.5f + float(h)},
                                     {lx - 0.5f + float(w), ly - 0.5f},
                                     {lx - 0.5f + float(w), ly - 0.5f + float(h)}};
        const float texture[4][2] = {{uv[0], uv[1]}, {uv[0], uv[3]}, {uv[2], uv[1]}, {uv[2], uv[3]}};
        D3DTLVertex strip[4];
        for (int i = 0; i < 4; ++i) {
            // The third component of 1 lets the matrix's translation apply.
            const auto p = matrix.TransformVector({corners[i][0], corners[i][1], 1.0f});
            strip[i] = D3DTLVertex{p[0], p[1], 0, 1, mDiffuse, 0, texture[i][0], texture[i][1]};
        }
        DrawPiece(piece.texture, strip, clipRect);
    });
}

void D3DInterface::StretchBlt(Image* src, const Rect& destRect, const FRect& srcRect, int drawMode, bool fast)
{
    const ImageTextureSet* set = BeginTextured(src, drawMode, !fast);
    if (!set)
        return;
    // The negated test also refuses a NaN width or height, as well as zero or negative ones.
    if (!(srcRect.width > 0) || !(srcRect.height > 0))
        return;
    // The scale per axis from source to destination: 200 destination pixels over 100 source pixels
    // gives 2.
    const float sx = float(double(destRect.width) / srcRect.width);
    const float sy = float(double(destRect.height) / srcRect.height);
    Matrix3 matrix;
    matrix.Scale(sx, sy);
    matrix.Translate(float(destRect.x), float(destRect.y));
    // Truncating to whole pixels drops the fractions, so a source x of 10.7 starts the walk at 10.
    const Rect walk(int(srcRect.x), int(srcRect.y), int(srcRect.width), int(srcRect.height));
    // StretchBlt takes no colour, so its vertices get white.
    mDiffuse = Color::White.ToInt();
    MatrixBlt(*set, matrix, walk, nullptr);
}

void D3DInterface::BltRotated(Image* src, float x, float y, const Rect* clipRect, const Color& color, int drawMode,
                              double angle, int centreX, int centreY, const Rect& srcRect)
{
    const ImageTextureSet* set = BeginTextured(src, drawMode, true);
    if (!set)
        return;
    Matrix3 matrix;
    // The pivot (centreX, centreY) is in source-local units, and the angle is negated before
    // Rotate.
    matrix.Translate(float(-centreX), float(-centreY));
    matrix.Rotate(float(-angle));
    matrix.Translate(float(centreX) + x, float(centreY) + y);
    // mDiffuse carries the colour into MatrixBlt's vertices.
    mDiffuse = color.ToInt();
    MatrixBlt(*set, matrix, srcRect, clipRect);
}

void D3DInterface::DrawTexturedTriangle(const TriVertex& p0, const TriVertex& p1, const TriVertex& p2,
                                        const Color& color, int drawMode, Image* src)
{
    const ImageTextureSet* textures = BeginTextured(src, drawMode, true);
    if (!textures)
        return;
    const ImageTextureSet& set = *textures;
    const uint32_t diffuse = color.ToInt();
    D3DTLVertex corners[3];
    const TriVertex* in[3] = {&p0, &p1, &p2};
    // Image coordinates 0..1 become piece units. With 256-wide pieces over a 300-wide image, u 1
    // becomes 1.17.
    for (int i = 0; i < 3; ++i)
        corners[i] = D3DTLVertex{in[i]->x, in[i]->y, 0, 1, diffuse, 0, in[i]->u * set.mMaxTotalU,
                                 in[i]->v * set.mMaxTotalV};
    // The triangle's bounding box in piece units picks the columns and rows it can touch. It is
    // seeded with the grid's far edges and then clamped to the grid.
    const float minU = std::min({set.mMaxTotalU, corners[0].tu, corners[1].tu, corners[2].tu});
    const float maxU = std::max({0.0f, corners[0].tu, corners[1].tu, corners[2].tu});
    const float minV = std::min({set.mMaxTotalV, corners[0].tv, corners[1].tv, corners[2].tv});
    const float maxV = std::max({0.0f, corners[0].tv, corners[1].tv, corners[2].tv});
    const int c0 = std::max(0, int(std::floor(minU))), c1 = std::min(set.mColumns, int(std::ceil(maxU)));
    const int r0 = std::max(0, int(std::floor(minV))), r1 = std::min(set.mRows, int(std::ceil(maxV)));
    // The first piece has the full grid step in which piece units are measured.
    const TexturePiece& first = set.mPieces.front();
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
            const TexturePiece& piece = set.mPieces[size_t(r) * set.mColumns + c];
            mPolygon.clear();
            for (const D3DTLVertex& corner : corners) {
                D3DTLVertex v = corner;
                // Shifts the coordinates so this piece's origin is 0; u 1.1 in column 1 becomes
                // 0.1.
                v.tu -= float(c);
                v.tv -= float(r);
                // Edge pieces may be smaller than the grid step, so their coordinates are
                // stretched. In a 64-wide last column of a 256-step grid, 0.1 becomes 0.4.
                if (r == set.mRows - 1)
                    v.tv *= float(first.height) / float(piece.height);
                if (c == set.mColumns - 1)
                    v.tu *= float(first.width) / float(piece.width);
                mPolygon.push_back(v);
            }
            // Clipping to the piece's unit square in texture space also cuts sx and sy, since
            // CutPoint interpolates them, so each piece draws only its share of the triangle.
            ClipPolygon(ClipPlane::U, 0.0f, true, mPolygon, mClipped);
            ClipPolygon(ClipPlane::V, 0.0f, true, mClipped, mPolygon);
            ClipPolygon(ClipPlane::U, 1.0f, false, mPolygon, mClipped);
            ClipPolygon(ClipPlane::V, 1.0f, false, mClipped, mPolygon);
            if (mPolygon.size() >= 3)
                DrawPrimitive(Primitive::TriangleFan, piece.texture, mPolygon.Data(), mPolygon.size(),
                              "DrawPrimitive (Tri)");
        }
    }
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (!SetupRenderStates())
        return;
    SetDrawMode(drawMode);
    const uint32_t diffuse = color.ToInt();
    // Uses the same half-pixel shift as Blt.
    const float x0 = float(rect.x) - 0.5f, y0 = float(rect.y) - 0.5f;
    const float x1 = x0 + float(rect.width), y1 = y0 + float(rect.height);
    const D3DTLVertex strip[4] = {{x0, y0, 0, 1, diffuse, 0, 0, 0},
                                  {x0, y1, 0, 1, diffuse, 0, 0, 0},
                                  {x1, y0, 0, 1, diffuse, 0, 0, 0},
                                  {x1, y1, 0, 1, diffuse, 0, 0, 0}};
    DrawPrimitive(Primitive::TriangleStrip, 0, strip, 4, "DrawPrimitive (Rect)");
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!SetupRenderStates())
        return;
    SetDrawMode(drawMode);
    const uint32_t diffuse = color.ToInt();
    // Lines get no half-pixel shift, unlike rectangles and blits.
    const D3DTLVertex line[2] = {{float(x1), float(y1), 0, 1, diffuse, 0, 0, 0},
                                 {float(x2), float(y2), 0, 1, diffuse, 0, 0, 0}};
    DrawPrimitive(Primitive::LineList, 0, line, 2, "DrawPrimitive (Line)");
}

// ---- Releasing.

void D3DInterface::DropImageTextures(MemoryImage* image)
{
    // The lock covers the whole drop, so KeepWithinBudget and TextureBytes never walk a set that
    // is being deleted.
    std::lock_guard<std::mutex> guard(mSetLock);
    auto* set = static_cast<ImageTextureSet*>(image->mD3DData);
    if (!set)
        return;
    // The image is detached first, so it stops pointing at the set that is deleted below.
    image->mD3DData = nullptr;
    mImageSet.erase(image);
    // Off the device thread only the ids are gathered, views included. FreePending destroys them
    // at the next SetupRenderStates, ReadFrame or ReleaseTextures.
    if (OnMainThread()) {
        set->ReleaseWithViews(mDevice);
    } else {
        // Only the main thread may talk to the device: the textures wait for it.
        set->CollectTextures(mPendingFree);
    }
    // The set, and through mViews every view set, is deleted either way; any queued ids outlive
    // it.
    delete set;
}

void D3DInterface::FreePending()
{
    std::lock_guard<std::mutex> guard(mSetLock);
    // With no device, the ids are dropped without being destroyed.
    if (mDevice)
        for (TextureId id : mPendingFree)
            mDevice->DestroyTexture(id);
    mPendingFree.clear();
}

void D3DInterface::ReleaseTextures()
{
    // Closes any open scene first, which frees the transient set and runs the budget check while
    // the device is still set.
    EndScene();
    FreePending();
    {
        std::lock_guard<std::mutex> guard(mSetLock);
        // Each registered image is detached, and its set, views included, is released and deleted.
        for (MemoryImage* image : mImageSet) {
            auto* set = static_cast<ImageTextureSet*>(image->mD3DData);
            if (set)
                set->ReleaseWithViews(mDevice);
            delete set;
            image->mD3DData = nullptr;
        }
        mImageSet.clear();
    }
    mTransient.Release(mDevice);
    if (mDevice && mTarget)
        mDevice->DestroyTexture(mTarget);
    mTarget = 0;
    // With mDevice null, every draw and read fails until InitFromDevice runs again.
    mDevice = nullptr;
}

int64_t D3DInterface::TextureBytes()
{
    std::lock_guard<std::mutex> guard(mSetLock);
    int64_t bytes = 0;
    // Only registered sets are summed; the transient set and queued ids are not counted.
    for (MemoryImage* image : mImageSet)
        if (const auto* set = static_cast<const ImageTextureSet*>(image->mD3DData))
            bytes += set->TextureBytes();
    return bytes;
}

void D3DInterface::SetTextureBudget(int64_t bytes)
{
    // A negative budget is treated as 0, which evicts every set not drawn in the current frame.
    // Arming the check makes the change take effect at the next frame end.
    mTextureBudget = std::max<int64_t>(bytes, 0);
    mBudgetCheckDue = true;
}

void D3DInterface::KeepWithinBudget()
{
    // Runs only when something may have changed: new textures were made, the budget changed, or
    // the last pass stayed over budget.
    if (!mBudgetCheckDue || !mDevice || !OnMainThread())
        return;
    std::lock_guard<std::mutex> guard(mSetLock);
    // Every set holding textures, an image's own and each of its views'.
    std::vector<ImageTextureSet*>& held = mHeldSets;
    // mHeldSets is reused between frames, so its storage is not allocated again each time.
    held.clear();
    int64_t bytes = 0;
    // The generic lambda passes itself along so it can recurse into view sets at any depth.
    auto gather = [&](ImageTextureSet& set, auto& self) -> void {
        if (set.mTexMemSize > 0) {
            held.push_back(&set);
            bytes += set.mTexMemSize;
        }
        for (auto& [kind, view] : set.mViews)
            self(*view, self);
    };
    for (MemoryImage* image : mImageSet)
        if (auto* set = static_cast<ImageTextureSet*>(image->mD3DData))
            gather(*set, gather);
    if (bytes > mTextureBudget) {
        // Least recently drawn first; of one age, the largest first (fewer to make again).
        std::sort(held.begin(), held.end(), [](const ImageTextureSet* a, const ImageTextureSet* b) {
            if (a->mLastDrawnFrame != b->mLastDrawnFrame)
                return a->mLastDrawnFrame < b->mLastDrawnFrame;
            return a->mTexMemSize > b->mTexMemSize;
        });
        // Example with a budget of 10 MB in frame 9: A (frame 5, 4 MB), B (frame 5, 6 MB) and C
        // (frame 8, 3 MB) total 13 MB. Sorted, the order is B, A, C, and evicting B leaves 7 MB,
        // which stops the loop.
        for (ImageTextureSet* set : held) {
            // The sets are sorted by frame, so once one was drawn this frame, every remaining one
            // was too. None of them is evicted, even when the total stays over budget.
            if (bytes <= mTextureBudget || set->mLastDrawnFrame >= mFrame)
                break;
            bytes -= set->mTexMemSize;
            set->Evict(mDevice);
            ++mEvictedSets;
        }
    }
    // The pointers are cleared so none are kept until the next frame.
    held.clear();
    // What this frame drew alone may pass the budget: the next frame's end looks again.
    mBudgetCheckDue = bytes > mTextureBudget;
}

bool D3DInterface::TextureUse(const MemoryImage* image, int64_t& bytes, int& format)
{
    // The textures of the views drawn from the image count as its own.
    const auto* set = static_cast<const ImageTextureSet*>(image->mD3DData);
    // The byte count includes every view set.
    bytes = set ? set->TextureBytes() : 0;
    format = set ? set->mFormat : 0;
    // An image drawn only through views has no format of its own, so the first view in mViews with
    // textures supplies one.
    if (set && format == 0)
        for (const auto& [kind, view] : set->mViews)
            if (view->mFormat != 0) {
                format = view->mFormat;
                break;
            }
    return format != 0;
}

} // namespace Zant

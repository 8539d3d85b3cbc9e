#pragma once
// Draws the screen image through the 3D device when the display's 3D mode is on.
// Every image drawn becomes a grid of power-of-two texture pieces (an
// ImageTextureSet hung on the image), uploaded again when the image's change counter
// moves; blits, stretches, rotations (clipped polygon by polygon), textured
// triangles, fills and lines become pre-transformed primitives blended source alpha
// over inverse source alpha (normal) or source alpha onto the screen (additive),
// each tinted by its colour.
//
// The textures held are kept within a budget: at the end of a frame that made
// textures, sets not drawn in that frame go, least recently drawn first, until the
// bytes held fit; a set let go is built and uploaded again at its next draw. A
// player's session thus holds what its recent frames drew, not every picture it has
// ever shown.
//
// Render calls run on the main thread only. An image destroyed on another thread
// hands its textures to a queue that the main thread empties at its next draw.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/ImageView.h"
#include "framework/graphics/Rect.h"
#include "framework/util/Matrix3.h"
#include "platform/display/DDTypes.h"
#include "platform/display/RenderDevice.h"

namespace Zant {

class DDInterface;
class Image;
class ImageView;
class MemoryImage;

// Texture format classes: bits of the usable set and the format of a texture set.
enum TextureFormatClass {
    TEXFMT_A8R8G8B8 = 1,
    TEXFMT_A4R4G4B4 = 2,
    TEXFMT_R5G6B5 = 4,
    TEXFMT_PALETTE8 = 8,
};

// Bits of an image's texture-flags word.
enum TextureFlag {
    TEXFLAG_POWER_OF_TWO = 1, // plain powers of two for piece sizes
    TEXFLAG_64_PIECES = 2,    // 64 x 64 pieces
    TEXFLAG_PREFER_4444 = 4,  // A4R4G4B4 before A8R8G8B8
    TEXFLAG_NO_565 = 8,       // never R5G6B5
};

// A pre-transformed vertex: screen pixels, depth 0, reciprocal w 1, the diffuse
// colour (0xAARRGGBB), no specular colour, texture coordinates.
struct D3DTLVertex {
    float sx = 0, sy = 0, sz = 0, rhw = 1;
    uint32_t color = 0, specular = 0;
    float tu = 0, tv = 0;
};

// A corner of DrawTexturedTriangle: screen pixels, and u, v over the whole image.
struct TriVertex {
    float x = 0, y = 0, u = 0, v = 0;
};

// Polygon vertices: room for 100 inside, more on the heap.
class VertexList {
public:
    static constexpr int INSIDE = 100;
    void clear() { mSize = 0; }
    int size() const { return mSize; }
    void push_back(const D3DTLVertex& v);
    D3DTLVertex& operator[](int i) { return Data()[i]; }
    const D3DTLVertex& operator[](int i) const { return Data()[i]; }
    const D3DTLVertex* Data() const { return mHeap.empty() ? mInside : mHeap.data(); }
    D3DTLVertex* Data() { return mHeap.empty() ? mInside : mHeap.data(); }
    bool OnHeap() const { return !mHeap.empty(); }

private:
    D3DTLVertex mInside[INSIDE];
    std::vector<D3DTLVertex> mHeap;
    int mSize = 0;
};

// Sutherland-Hodgman against one plane: coordinate 0 x, 1 y, 2 z, 3 u, 4 v. The lower
// kind keeps vertices whose coordinate is at least the value, the upper kind those
// below it.
enum class ClipPlane { X = 0, Y = 1, Z = 2, U = 3, V = 4 };
void ClipPolygon(ClipPlane plane, float value, bool lower, const VertexList& in, VertexList& out);

struct TexturePiece {
    Platform::TextureId texture = 0;
    int width = 0;
    int height = 0;
};

class ImageTextureSet {
public:
    // The piece holding image point (x, y): w and h come in as the wanted size and go
    // out cut to the piece; the texture coordinates of that part.
    const TexturePiece& GetPiece(int x, int y, int& w, int& h, float& tu0, float& tv0, float& tu1, float& tv1) const;
    // Lets go of the pieces' textures; the views' sets stay.
    void Release(Platform::RenderDevice* device);
    // Lets go of the pieces' textures so that the next draw builds and uploads them
    // again; the views' sets stay.
    void Evict(Platform::RenderDevice* device);
    // Lets go of the pieces' textures and of every view's set.
    void ReleaseWithViews(Platform::RenderDevice* device);
    // The textures of the pieces and of the views' sets.
    void CollectTextures(std::vector<Platform::TextureId>& into) const;
    // The set of the views of this kind drawn from the image's pixels (made empty when
    // there is none yet).
    ImageTextureSet& ViewSet(const ImageView::Kind& kind);
    // Texture bytes of the pieces and of the views' sets.
    int64_t TextureBytes() const;

    std::vector<TexturePiece> mPieces; // row after row
    int mImageWidth = 0;
    int mImageHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    int mPieceWidth = 64;
    int mPieceHeight = 64;
    int mBitsChangedCount = -1;
    int64_t mTexMemSize = 0;
    // The number of the frame that last drew from this set (0: none yet).
    uint64_t mLastDrawnFrame = 0;
    float mMaxTotalU = 0;
    float mMaxTotalV = 0;
    int mFormat = 0;
    uint32_t mImageFlags = 0;
    // The textures of the pictures drawn from this image's pixels through views: one
    // set per kind of view (alike views show the same pixels), kept with the image's
    // own and uploaded again when the image changes.
    std::vector<std::pair<ImageView::Kind, std::unique_ptr<ImageTextureSet>>> mViews;
};

class D3DInterface {
public:
    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Takes the display's 3D device and makes the draw target; false on failure, with
    // the reason in mErrorString.
    bool InitFromDDInterface(DDInterface* display);
    // The same on a device given directly (the display passes its screen's).
    bool InitFromDevice(Platform::RenderDevice* device, int width, int height, bool windowed);
    void EndScene();
    // Reads the drawn frame into rows of 16-bit 565 or 32-bit pixels.
    bool ReadFrame(void* pixels, int pitch, int bitCount, int width, int height);

    void Blt(Image* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode, bool linear);
    void StretchBlt(Image* image, const Rect& destRect, const FRect& srcRect, int drawMode, bool fast);
    void BltRotated(Image* image, float x, float y, const Rect* clipRect, const Color& color, int drawMode,
                    double angle, int centreX, int centreY, const Rect& srcRect);
    void DrawTexturedTriangle(const TriVertex& p0, const TriVertex& p1, const TriVertex& p2, const Color& color,
                              int drawMode, Image* image);
    void FillRect(const Rect& rect, const Color& color, int drawMode);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);

    void DropImageTextures(MemoryImage* image);
    void ReleaseTextures();
    // Texture bytes held for the images (their views' included), and the cap the end
    // of a frame brings them back under.
    int64_t TextureBytes();
    void SetTextureBudget(int64_t bytes);
    int64_t TextureBudget() const { return mTextureBudget; }
    // Texture sets let go to keep within the budget, since the display was made.
    uint64_t EvictedSets() const { return mEvictedSets; }
    // Half as much again as what a level draws (13 to 16 MB, title and menus
    // included), so that play does not take back each frame what the last one let go.
    static constexpr int64_t DEFAULT_TEXTURE_BUDGET = int64_t(24) << 20;
    // For a failed result: error text "step: name", true.
    bool CheckResult(Platform::DDResult result, const std::string& step);

    // Piece size for a width and height (in and out), by the device's limits.
    void GetTexturePieceSize(int& width, int& height, bool exact, bool fit, uint32_t flags) const;
    static int PieceTableEntry(int size);
    // Builds the grid of a texture set for an image of width x height (no textures).
    void BuildGrid(ImageTextureSet& set, int width, int height, uint32_t flags) const;
    // The format class an image's textures take.
    int ChooseFormat(MemoryImage* image, uint32_t flags) const;
    bool CreateImageTexture(MemoryImage* image);
    bool HasDevice() const { return mDevice != nullptr; }
    Platform::RenderDevice* Device() const { return mDevice; }
    // Texture bytes and format of an image's texture set (false: it has none).
    static bool TextureUse(const MemoryImage* image, int64_t& bytes, int& format);

    // Device limits, one set for the device in use.
    int mMinTextureWidth = 64;
    int mMinTextureHeight = 64;
    int mMaxTextureWidth = 64;
    int mMaxTextureHeight = 64;
    int mMaxTextureAspectRatio = 1;
    uint32_t mUsableFormats = 0;
    bool mLinearFilter = false;
    std::string mErrorString;

    int mWidth = 640;
    int mHeight = 480;
    bool mWindowed = true;
    bool mSceneOpen = false;
    DDInterface* mDisplay = nullptr;

private:
    bool CreateDevice();
    bool SetupRenderStates();
    void SetDrawMode(int drawMode);
    void SetLinearFilter(bool linear);
    // Builds or uploads again the set of image, or of view (drawn from image's pixels).
    void RefreshTextureSet(ImageTextureSet& set, MemoryImage* image, const ImageView* view);
    void UploadPiece(const TexturePiece& piece, MemoryImage* image, const ImageView* view, int x, int y, int pw,
                     int ph, int format);
    void DrawPrimitive(Platform::Primitive primitive, Platform::TextureId texture, const D3DTLVertex* vertices,
                       int count, const char* step);
    // The checks and states every textured draw starts with, and the texture set the
    // draw reads; null: nothing to draw.
    const ImageTextureSet* BeginTextured(Image* src, int drawMode, bool linear);
    // The up-to-date set of a view, hung on its source's; null when it cannot be had.
    ImageTextureSet* CreateViewTexture(ImageView* view);
    // The set of the source's own, joining the image set when new.
    ImageTextureSet* OwnSet(MemoryImage* image);
    template <typename PieceOp>
    void WalkPieces(const ImageTextureSet& set, const Rect& srcRect, const PieceOp& op);
    void DrawPiece(Platform::TextureId texture, const D3DTLVertex* strip, const Rect* clipRect);
    void MatrixBlt(const ImageTextureSet& set, const Matrix3& matrix, const Rect& srcRect, const Rect* clipRect);
    void FreePending();
    // At a frame's end: lets go of sets not drawn in it until the bytes held fit the
    // budget.
    void KeepWithinBudget();
    bool OnMainThread() const { return std::this_thread::get_id() == mMainThread; }

    Platform::RenderDevice* mDevice = nullptr;
    Platform::TextureId mTarget = 0;
    Platform::BlendKind mBlend = Platform::BlendKind::Normal;
    uint32_t mDiffuse = 0xFFFFFFFF; // the tint of the matrix walk in progress
    std::thread::id mMainThread;
    // Guards the image set and the queue of textures to free (images die on any thread).
    std::mutex mSetLock;
    std::set<MemoryImage*> mImageSet;
    std::vector<Platform::TextureId> mPendingFree;
    std::vector<Platform::RenderVertex> mRenderVertices;
    std::vector<uint8_t> mUploadBuffer;
    std::vector<uint32_t> mViewPixels;
    VertexList mPolygon, mClipped;
    // The textures of an image (or a view of one) outside the registry, for the draw
    // in progress.
    ImageTextureSet mTransient;
    // The frame being drawn, counted from 1; a set drawn in it carries its number.
    uint64_t mFrame = 1;
    int64_t mTextureBudget = DEFAULT_TEXTURE_BUDGET;
    // Textures were made since the budget was last met: the frame's end looks.
    bool mBudgetCheckDue = false;
    uint64_t mEvictedSets = 0;
    std::vector<ImageTextureSet*> mHeldSets; // the budget's walk, kept for its room
};

} // namespace Zant

/*
 * Draws and measures text from a shared, reference-counted FontData whose layers hold a glyph
 * image and per-character records. For the current point size and tag set,
 * GenerateActiveFontLayers picks the layers that apply. For a layer drawn at another point size,
 * it builds a rescaled glyph strip. Setters only clear mActiveListValid; Prepare rebuilds the list
 * before the next use and can thicken strokes with MakeStrokesSolid. Widths take, per character,
 * the largest advance of any active layer. DrawStringEx queues one command per glyph per layer
 * into order buckets, then draws them bucket by bucket. InkBox finds the bounds of non-transparent
 * pixels from a per-layer cache.
 */
#include "framework/graphics/ImageFont.h"

#include <algorithm>
#include <cstdint>

#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextWatch.h"
#include "framework/util/StringUtil.h"

namespace Zant {

namespace {

// One glyph waiting to be drawn.
struct RenderCommand {
    Image* mImage = nullptr;
    int mDestX = 0;
    int mDestY = 0;
    Rect mSrc;
    int mMode = 0;
    Color mColor;
    // Links the commands of one bucket in the order they were queued.
    RenderCommand* mNext = nullptr;
};

// Drawing reuses these from the start on every call (main thread only), so it
// allocates nothing. Between calls every bucket is empty: a call empties the ones it
// filled rather than clearing all 256 first (strings are short, and many a frame).
RenderCommand gRenderCommandPool[ImageFont::MAX_RENDER_COMMANDS];
// The bucket is mBaseOrder + mOrder + 128, clamped to 0..255. Head and tail make appending
// constant-time and keep queue order.
RenderCommand* gRenderHead[256];
RenderCommand* gRenderTail[256];

// Rescaled glyph images larger than this are not made.
constexpr int64_t MAX_SCALED_PIXELS = int64_t(1) << 24;
// Each side of a scaled cell is clamped to this too.
constexpr int64_t MAX_SCALED_SIDE = 16384;

// Computed in 64 bits with truncation toward zero, then clamped to half the int range so sums of a
// few results cannot overflow. For example, Scale(10, 3, 2) = 15 and Scale(-3, 1, 2) = -1.
int Scale(int value, int n, int d)
{
    int64_t scaled = int64_t(value) * n / d;
    return static_cast<int>(std::clamp<int64_t>(scaled, INT32_MIN / 2, INT32_MAX / 2));
}

int Channel(int mult, int colour, int add)
{
    // For example, mult 128, colour 255 and add 10 give 128 + 10 = 138. Results above 254 become
    // 255, and negative results become 0.
    int value = mult * colour / 255 + add;
    return value > 254 ? 255 : std::max(0, value);
}

// Where one layer puts a character's glyph for the pen at (penX, baseline y), and
// how far it moves the pen (advance, and kerning towards the next character).
struct GlyphPlace {
    int x;
    int y;
    int advance;
    int kern;
};

// Kerning is taken towards next, and a mapped 0 counts as no next character. An unscaled layer
// (point size 0) uses the raw offsets; for example, ascent 20 with zero offsets puts the glyph top
// 20 above the baseline. A scaled layer scales the whole vertical offset as one sum, so it rounds
// once.
GlyphPlace Place(const FontLayer& layer, uint8_t c, uint8_t next, int penX, int y, int pointSize)
{
    const CharData& record = layer.mCharData[c];
    if (layer.mPointSize == 0)
        return {layer.mOffsetX + record.mOffsetX + penX, (layer.mOffsetY - layer.mAscent) + record.mOffsetY + y,
                record.mWidth, next != 0 ? layer.mKerning.Get(c, next) + layer.mSpacing : 0};
    const int n = pointSize;
    const int d = layer.mPointSize;
    return {Scale(layer.mOffsetX + record.mOffsetX, n, d) + penX,
            y - Scale((layer.mAscent - layer.mOffsetY) - record.mOffsetY, n, d), Scale(record.mWidth, n, d),
            next != 0 ? Scale(layer.mKerning.Get(c, next) + layer.mSpacing, n, d) : 0};
}

} // namespace

// Cached rects and ink are copied. An owned strip is cloned, so each layer deletes only its own. A
// borrowed image stays shared with the FontData layer.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage)
{
    std::copy(std::begin(other.mScaledCharImageRects), std::end(other.mScaledCharImageRects),
              std::begin(mScaledCharImageRects));
    std::copy(std::begin(other.mInkInCell), std::end(other.mInkInCell), std::begin(mInkInCell));
    std::copy(std::begin(other.mInkKnown), std::end(other.mInkKnown), std::begin(mInkKnown));
    if (mOwnsImage && mScaledImage)
        mScaledImage = new MemoryImage(*static_cast<MemoryImage*>(other.mScaledImage));
}

// Ink is computed once per character and cached until ForgetInk, as a rectangle relative to the
// cell's top-left. A pixel counts as ink when its top byte (alpha) is not zero. With no ink, the
// result is an empty rectangle.
const Rect& ActiveFontLayer::InkInCell(uint8_t c)
{
    if (mInkKnown[c])
        return mInkInCell[c];
    mInkKnown[c] = true;
    const Rect& cell = mScaledCharImageRects[c];
    Rect part = cell;
    // PartToDraw may move part into the coordinates of the image that holds the pixels.
    Image* source = mScaledImage != nullptr && cell.width > 0 && cell.height > 0 ? mScaledImage->PartToDraw(part)
                                                                                  : nullptr;
    MemoryImage* memory = source != nullptr ? source->AsMemoryImage() : nullptr;
    const uint32_t* bits = memory != nullptr ? memory->GetDrawBits() : nullptr;
    if (bits == nullptr) {
        // Pixels that cannot be read: the whole cell may be ink.
        mInkInCell[c] = cell.width > 0 && cell.height > 0 ? Rect(0, 0, cell.width, cell.height) : Rect();
        return mInkInCell[c];
    }
    const int imageWidth = memory->GetWidth(), imageHeight = memory->GetHeight();
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    // The loops stay inside the image, so a part hanging past its edge reads nothing outside.
    for (int y = std::max(0, part.y); y < std::min(imageHeight, part.y + part.height); ++y)
        for (int x = std::max(0, part.x); x < std::min(imageWidth, part.x + part.width); ++x) {
            if ((bits[size_t(y) * imageWidth + x] >> 24) == 0)
                continue;
            left = std::min(left, x - part.x);
            right = std::max(right, x - part.x + 1);
            top = std::min(top, y - part.y);
            bottom = std::max(bottom, y - part.y + 1);
        }
    // right only passes left when at least one ink pixel was found.
    mInkInCell[c] = right > left ? Rect(left, top, right - left, bottom - top) : Rect();
    return mInkInCell[c];
}

// Must follow any change to the strip or the cells, because cached ink is relative to the old
// cells.
void ActiveFontLayer::ForgetInk() { std::fill(std::begin(mInkKnown), std::end(mInkKnown), false); }

ActiveFontLayer::~ActiveFontLayer()
{
    if (mOwnsImage)
        delete mScaledImage;
}

ImageFont::ImageFont(FontHost* app, const std::string& descriptorPath) : mFontData(new FontData())
{
    // Balanced by the Release in the destructor.
    mFontData->AddRef();
    mFontData->LoadDescriptor(app, descriptorPath);
    // If loading failed, mInitialized is false and no layers are built. The list still counts as
    // valid, so Prepare does not retry; drawing and InkBox check mInitialized.
    mPointSize = mFontData->mDefaultPointSize;
    GenerateActiveFontLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(FontData* fontData) : mFontData(fontData)
{
    mFontData->AddRef();
    mPointSize = mFontData->mDefaultPointSize;
    GenerateActiveFontLayers();
    mActiveListValid = true;
}

// The copy shares mFontData under one more reference. When the source's list is stale, the copy
// starts empty and its first Prepare rebuilds it.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid), mSolidStrokes(other.mSolidStrokes)
{
    mFontData->AddRef();
    if (mActiveListValid)
        for (const ActiveFontLayer& layer : other.mActiveLayerList)
            mActiveLayerList.emplace_back(layer);
}

ImageFont::~ImageFont()
{
    // Layers point into mFontData's layer list, so they go before the reference is dropped.
    mActiveLayerList.clear();
    mFontData->Release();
}

const std::string& ImageFont::LoadError() const { return mFontData->mLoadError; }
bool ImageFont::LoadErrorShown() const { return mFontData->mErrorShown; }

bool ImageFont::IsLoaded() const
{
    return mFontData->mInitialized;
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

void ImageFont::GenerateActiveFontLayers()
{
    // Without loaded data the previous list and metrics stay as they were.
    if (!mFontData->mInitialized)
        return;
    mActiveLayerList.clear();
    mAscent = 0;
    mAscentPadding = 0;
    mHeight = 0;
    mLineSpacingOffset = 0;
    const int P = mPointSize;
    bool first = true;
    for (FontLayer& layer : mFontData->mFontLayerList) {
        // A maximum of -1 means no upper bound.
        if (P < layer.mMinPointSize || (layer.mMaxPointSize != -1 && P > layer.mMaxPointSize))
            continue;
        bool tagsFit = true;
        // A layer applies only when this font has every tag it requires and none it excludes.
        for (const std::string& tag : layer.mRequiredTags)
            if (std::find(mTagVector.begin(), mTagVector.end(), tag) == mTagVector.end())
                tagsFit = false;
        for (const std::string& tag : mTagVector)
            if (std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), tag) != layer.mExcludedTags.end())
                tagsFit = false;
        if (!tagsFit)
            continue;

        ActiveFontLayer& active = mActiveLayerList.emplace_back();
        active.mBaseFontLayer = &layer;
        int n = 1;
        int d = 1;
        // A layer of any size (0) or of exactly this size borrows the layer's image and cells
        // unchanged.
        if (layer.mPointSize == 0 || layer.mPointSize == P) {
            active.mScaledImage = layer.mImage;
            active.mOwnsImage = false;
            for (int c = 0; c < 256; ++c)
                active.mScaledCharImageRects[c] = layer.mCharData[c].mImageRect;
        } else {
            n = P;
            d = layer.mPointSize;
            // Glyphs side by side in one row, each scaled by n / d.
            int64_t x = 0;
            int64_t tallest = 0;
            for (int c = 0; c < 256; ++c) {
                const Rect& r = layer.mCharData[c].mImageRect;
                int64_t w = std::clamp<int64_t>(int64_t(r.width) * n / d, 0, MAX_SCALED_SIDE);
                int64_t h = std::clamp<int64_t>(int64_t(r.height) * n / d, 0, MAX_SCALED_SIDE);
                active.mScaledCharImageRects[c] = Rect(static_cast<int>(x), 0, static_cast<int>(w), static_cast<int>(h));
                x += w;
                tallest = std::max(tallest, h);
            }
            FontHost* host = mFontData->mApp;
            // When the strip is too large, every cell is emptied. The layer still counts for
            // metrics and pen movement but draws no glyph.
            if (x * tallest <= MAX_SCALED_PIXELS && x <= INT32_MAX) {
                MemoryImage* image = host ? host->NewFontImage() : new MemoryImage();
                image->Create(static_cast<int>(x), static_cast<int>(tallest));
                active.mScaledImage = image;
                active.mOwnsImage = true;
                if (layer.mImage && x > 0 && tallest > 0) {
                    // Each glyph is stretched from the layer's image into its cell.
                    Graphics g(image);
                    for (int c = 0; c < 256; ++c) {
                        const Rect& dest = active.mScaledCharImageRects[c];
                        if (dest.width > 0 && dest.height > 0)
                            g.DrawImage(layer.mImage, dest, layer.mCharData[c].mImageRect);
                    }
                }
            } else {
                for (Rect& r : active.mScaledCharImageRects)
                    r = Rect();
            }
        }

        // A height of 0 falls back to the layer's default.
        int height = layer.mHeight == 0 ? layer.mDefaultHeight : layer.mHeight;
        // For unscaled layers n and d stay 1, so Scale leaves values as they are. Ascent and
        // height take the largest value over layers. Padding takes the smallest and line spacing
        // the largest, each seeded by the first layer.
        mAscent = std::max(mAscent, Scale(layer.mAscent, n, d));
        mHeight = std::max(mHeight, Scale(height, n, d));
        int padding = Scale(layer.mAscentPadding, n, d);
        int lineSpacing = Scale(layer.mLineSpacingOffset, n, d);
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? lineSpacing : std::max(mLineSpacingOffset, lineSpacing);
        first = false;
    }
}

void ImageFont::SetSolidStrokes(bool solid)
{
    if (solid == mSolidStrokes)
        return;
    mSolidStrokes = solid;
    // The rebuild waits for the next Prepare.
    mActiveListValid = false;
}

// For each layer, copies every cell into a new strip packed left to right in character order. Each
// pixel's alpha is doubled and capped at 255, and its colour is kept; for example, alpha 100
// becomes 200 and 200 becomes 255. Negative cell sizes count as 0.
void ImageFont::MakeStrokesSolid()
{
    for (ActiveFontLayer& active : mActiveLayerList) {
        int64_t width = 0, tallest = 0;
        for (const Rect& cell : active.mScaledCharImageRects) {
            width += std::max(0, cell.width);
            tallest = std::max<int64_t>(tallest, cell.height);
        }
        // A layer without a strip, with no cells, or too large to copy keeps its current strip.
        if (active.mScaledImage == nullptr || width <= 0 || tallest <= 0 || width * tallest > MAX_SCALED_PIXELS)
            continue;
        FontHost* host = mFontData->mApp;
        MemoryImage* solid = host ? host->NewFontImage() : new MemoryImage();
        solid->Create(int(width), int(tallest));
        uint32_t* to = solid->GetBits();
        // Zeroed first, so any pixel not copied stays transparent.
        std::fill_n(to, size_t(width) * size_t(tallest), 0u);
        Rect cells[256];
        int x = 0;
        for (int c = 0; c < 256; ++c) {
            const Rect& cell = active.mScaledCharImageRects[c];
            cells[c] = Rect(x, 0, std::max(0, cell.width), std::max(0, cell.height));
            Rect part = cell;
            Image* source = cell.width > 0 && cell.height > 0 ? active.mScaledImage->PartToDraw(part) : nullptr;
            MemoryImage* memory = source != nullptr ? source->AsMemoryImage() : nullptr;
            const uint32_t* from = memory != nullptr ? memory->GetDrawBits() : nullptr;
            if (from != nullptr)
                for (int y = 0; y < cell.height; ++y)
                    for (int dx = 0; dx < cell.width; ++dx) {
                        const int sx = part.x + dx, sy = part.y + y;
                        // Pixels outside the source image are skipped and stay transparent.
                        if (sx < 0 || sy < 0 || sx >= memory->GetWidth() || sy >= memory->GetHeight())
                            continue;
                        const uint32_t pixel = from[size_t(sy) * memory->GetWidth() + sx];
                        const uint32_t alpha = std::min<uint32_t>(255, (pixel >> 24) * 2);
                        to[size_t(y) * size_t(width) + size_t(x + dx)] = (alpha << 24) | (pixel & 0xFFFFFFu);
                    }
            x += cells[c].width;
        }
        solid->BitsChanged();
        // A borrowed image belongs to the FontData layer and is not deleted.
        if (active.mOwnsImage)
            delete active.mScaledImage;
        active.mScaledImage = solid;
        active.mOwnsImage = true;
        std::copy(std::begin(cells), std::end(cells), std::begin(active.mScaledCharImageRects));
        active.ForgetInk();
    }
}

void ImageFont::Prepare()
{
    if (!mActiveListValid) {
        GenerateActiveFontLayers();
        // Runs after the rebuild because it works on the newly generated strips.
        if (mSolidStrokes)
            MakeStrokesSolid();
        mActiveListValid = true;
    }
}

int ImageFont::CharWidthKern(char c, char prev)
{
    Prepare();
    // Characters go through the font's character map. A mapped 0 before a character counts as no
    // previous character, so no kerning is added.
    const uint8_t mapped = mFontData->mCharMap[static_cast<uint8_t>(c)];
    const uint8_t mappedPrev = prev != 0 ? mFontData->mCharMap[static_cast<uint8_t>(prev)] : 0;
    int best = 0;
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const FontLayer& layer = *active.mBaseFontLayer;
        int width = layer.mCharData[mapped].mWidth;
        int kern = mappedPrev != 0 ? layer.mKerning.Get(mappedPrev, mapped) + layer.mSpacing : 0;
        if (layer.mPointSize != 0) {
            width = Scale(width, mPointSize, layer.mPointSize);
            kern = Scale(kern, mPointSize, layer.mPointSize);
        }
        // For example, one layer giving 10 + 1 and another giving 12 - 2 yields 11.
        best = std::max(best, width + kern);
    }
    return best;
}

int ImageFont::CharWidth(char c)
{
    return CharWidthKern(c, 0);
}

int ImageFont::StringWidth(const std::string& text)
{
    int width = 0;
    char prev = 0;
    for (char c : text) {
        // The first character has no previous one, so no kerning is added to it.
        width += CharWidthKern(c, prev);
        prev = c;
    }
    return width;
}

Rect ImageFont::InkBox(const std::string& text)
{
    if (!mFontData->mInitialized)
        return Rect();
    Prepare();
    // The box is relative to a pen starting at x 0 on a baseline at y 0. The 64-bit bounds keep
    // the sums from overflowing.
    int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    int penX = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = mFontData->mCharMap[static_cast<uint8_t>(text[i])];
        const uint8_t next = i + 1 < text.size() ? mFontData->mCharMap[static_cast<uint8_t>(text[i + 1])] : 0;
        int nextPenX = penX;
        for (ActiveFontLayer& active : mActiveLayerList) {
            const GlyphPlace place = Place(*active.mBaseFontLayer, c, next, penX, 0, mPointSize);
            // The pen moves as far as the layer that moves it furthest, matching DrawStringEx.
            nextPenX = std::max(nextPenX, penX + place.advance + place.kern);
            const Rect& ink = active.InkInCell(c);
            if (ink.width <= 0 || ink.height <= 0)
                continue;
            left = std::min<int64_t>(left, int64_t(place.x) + ink.x);
            top = std::min<int64_t>(top, int64_t(place.y) + ink.y);
            right = std::max<int64_t>(right, int64_t(place.x) + ink.x + ink.width);
            bottom = std::max<int64_t>(bottom, int64_t(place.y) + ink.y + ink.height);
        }
        penX = nextPenX;
    }
    // No ink in any glyph gives an empty rectangle.
    if (right < left)
        return Rect();
    return Rect(int(left), int(top), int(right - left), int(bottom - top));
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
{
    DrawStringEx(g, x, y, text, color, &clip, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::string& text, const Color& color,
                             const Rect* clip, std::vector<Rect>* rects, int* width)
{
    // Cleared even when nothing is drawn.
    if (rects)
        rects->clear();
    if (!mFontData->mInitialized) {
        if (width)
            *width = 0;
        return;
    }
    Prepare();
    const bool colorizeWas = g->GetColorizeImages();
    // Colourising makes each glyph take its command's colour. The previous flag is restored at the
    // end.
    g->SetColorizeImages(true);
    TextWatch* watch = CurrentTextWatch();
    std::vector<WatchedGlyph> watched;

    int used = 0;
    // These bound the buckets used, so only they are walked and emptied.
    int firstBucket = 256, lastBucket = -1;
    int penX = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = mFontData->mCharMap[static_cast<uint8_t>(text[i])];
        const uint8_t next = i + 1 < text.size() ? mFontData->mCharMap[static_cast<uint8_t>(text[i + 1])] : 0;
        int nextPenX = penX;
        for (const ActiveFontLayer& active : mActiveLayerList) {
            const FontLayer& layer = *active.mBaseFontLayer;
            const CharData& record = layer.mCharData[c];
            const GlyphPlace place = Place(layer, c, next, penX, y, mPointSize);
            const int glyphX = place.x;
            const int glyphY = place.y;
            const int advance = place.advance;
            const int kern = place.kern;
            Color tinted(Channel(layer.mColorMult.red, color.red, layer.mColorAdd.red),
                         Channel(layer.mColorMult.green, color.green, layer.mColorAdd.green),
                         Channel(layer.mColorMult.blue, color.blue, layer.mColorAdd.blue),
                         Channel(layer.mColorMult.alpha, color.alpha, layer.mColorAdd.alpha));
            // For example, base order 0 and record order -1 give bucket 127.
            int bucket = std::clamp(layer.mBaseOrder + record.mOrder + 128, 0, 255);
            // With the pool full, the rest of this character's layers are dropped.
            if (used >= MAX_RENDER_COMMANDS)
                break;
            // The pen still moves for layers the watch hides.
            nextPenX = std::max(nextPenX, penX + advance + kern);
            if (watch != nullptr) {
                // Recorded in target coordinates, with the translation added, along with the clip
                // in force.
                watched.push_back({layer.mName, Rect(glyphX + g->GetTransX(), glyphY + g->GetTransY(),
                                                     active.mScaledCharImageRects[c].width,
                                                     active.mScaledCharImageRects[c].height),
                                   g->GetClipRect()});
                if (!watch->DrawsLayer(layer.mName, tinted))
                    continue;
            }
            RenderCommand& command = gRenderCommandPool[used++];
            command.mImage = active.mScaledImage;
            command.mDestX = glyphX;
            command.mDestY = glyphY;
            command.mSrc = active.mScaledCharImageRects[c];
            command.mMode = layer.mDrawMode;
            command.mColor = tinted;
            command.mNext = nullptr;
            if (gRenderTail[bucket])
                gRenderTail[bucket]->mNext = &command;
            else
                gRenderHead[bucket] = &command;
            gRenderTail[bucket] = &command;
            firstBucket = std::min(firstBucket, bucket);
            lastBucket = std::max(lastBucket, bucket);
            if (rects)
                rects->push_back(Rect(glyphX, glyphY, command.mSrc.width, command.mSrc.height));
        }
        // Once the pool is full, the next character moves the pen nowhere and the walk ends.
        // *width then covers only the characters reached.
        if (used >= MAX_RENDER_COMMANDS && nextPenX == penX)
            break;
        penX = nextPenX;
    }
    if (width)
        *width = penX - x;

    const Color colorWas = g->GetColor();
    if (watch != nullptr)
        watch->TextStarting(g->GetDestImage());
    // Lower buckets are drawn first, so their glyphs sit under higher ones whatever the character
    // order. Emptying each bucket here keeps all of them empty between calls.
    for (int bucket = firstBucket; bucket <= lastBucket; ++bucket) {
        for (RenderCommand* command = gRenderHead[bucket]; command; command = command->mNext) {
            const int modeWas = g->GetDrawMode();
            // A mode of -1 keeps the context's mode. The mode is restored after each glyph.
            if (command->mMode != -1)
                g->SetDrawMode(command->mMode);
            g->SetColor(command->mColor);
            if (command->mImage)
                g->DrawImage(command->mImage, command->mDestX, command->mDestY, command->mSrc);
            g->SetDrawMode(modeWas);
        }
        gRenderHead[bucket] = nullptr;
        gRenderTail[bucket] = nullptr;
    }
    // Colour and flag go back to what the caller had.
    g->SetColor(colorWas);
    g->SetColorizeImages(colorizeWas);
    if (watch != nullptr)
        watch->TextDrawn(g->GetDestImage(), this, text, color, watched);
}

void ImageFont::SetPointSize(int pointSize)
{
    mPointSize = pointSize;
    mActiveListValid = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

int ImageFont::GetDefaultPointSize()
{
    return mFontData->mDefaultPointSize;
}

void ImageFont::AddTag(const std::string& tag)
{
    // Tags are stored upper case: a tag set before in another case is not set again.
    const std::string upper = ToUpperCopy(tag);
    if (HasTag(upper))
        return;
    mTagVector.push_back(upper);
    mActiveListValid = false;
}

void ImageFont::RemoveTag(const std::string& tag)
{
    auto it = std::find(mTagVector.begin(), mTagVector.end(), ToUpperCopy(tag));
    if (it != mTagVector.end())
        mTagVector.erase(it);
    // The list is rebuilt even when the tag was absent.
    mActiveListValid = false;
}

bool ImageFont::HasTag(const std::string& tag)
{
    // The match is exact: tags are stored upper case, so a lower-case tag is not found.
    return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
}

std::string ImageFont::GetDefine(const std::string& name)
{
    DataElement* definition = mFontData->FindDefine(name);
    // An unknown name gives an empty string.
    return definition ? mFontData->DataToString(definition) : std::string();
}

} // namespace Zant

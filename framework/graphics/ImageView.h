#pragma once
// A picture drawn from another one's pixels, mirrored left to right, flipped top to
// bottom and scaled channel by channel as ZantApp's mirrored and tinted copies would
// hold them, without keeping those pixels: Graphics asks it for the part to be drawn,
// which it writes into a scratch image the size of that part, so every copy (software,
// display surfaces, the 3D renderer) draws exactly what the copy would have given.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/ChannelScale.h"
#include "framework/graphics/Image.h"

namespace Zant {

class MemoryImage;
class RowSpans;

class ImageView : public Image {
public:
    // The source outlives the view. Mirroring reverses whole rows, so cel i of a
    // mirrored strip is the mirror of cel n - 1 - i of the source. scale null: the
    // colours as they are.
    ImageView(MemoryImage* source, bool mirrored, bool flipped, const Color* scale);
    ~ImageView() override;

    // What makes a view's pixels out of its source's: views of one source with equal
    // kinds show the same pixels.
    struct Kind {
        bool mirrored = false;
        bool flipped = false;
        bool scaled = false;
        Color scale;
        bool operator==(const Kind& other) const = default;
    };

    Image* PartToDraw(Rect& part) override;
    ImageView* AsImageView() override { return this; }
    // The view's pixels of rect (inside the view), row after row.
    void ReadPixels(const Rect& rect, uint32_t* to) const;
    // count pixels of row y from column x.
    void ReadRow(int y, int x, int count, uint32_t* to) const;

    // Reads rows of the view while its source stays as it is (one draw).
    struct RowReader {
        const uint32_t* table = nullptr; // with indices: the colours, scaled where scale is null
        const uint8_t* indices = nullptr;
        const uint32_t* bits = nullptr;
        const ChannelScale* scale = nullptr;
        int width = 0;
        int height = 0;
        bool mirrored = false;
        bool flipped = false;
        void Read(int y, int x, int count, uint32_t* to) const;
    };
    // For drawing: a scaled view of a palettised source reads a table scaled once
    // (256 colours), so a pixel costs one look-up.
    RowReader DrawingReader();
    // Where the view is clear, opaque and soft, worked out from its pixels when first
    // asked and again once its source changed: a few bytes a row, so a draw onto the
    // screen goes straight from the source, with neither a copy nor a scratch.
    const RowSpans* Spans();
    uint32_t PixelAt(int x, int y) const;
    MemoryImage* Source() const { return mSource; }
    const Kind& GetKind() const { return mKind; }

private:
    MemoryImage* mSource;
    Kind mKind;
    std::unique_ptr<ChannelScale> mScale;
    RowReader Reader(const uint32_t* scaledTable) const;

    std::unique_ptr<RowSpans> mSpans;
    std::vector<uint32_t> mScaledTable;
    const uint32_t* mScaledTableOf = nullptr;
    int mScaledTableOfChange = 0;
    int mSpansOfChange = 0; // the source's change count the spans were worked out at
};

} // namespace Zant

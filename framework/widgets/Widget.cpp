/*
 * Base widget behaviour: position, visibility, colours, focus, mouse state and repaint requests,
 * plus text helpers. Each change that affects the screen goes through MarkDirty, which repaints
 * this widget, or MarkAllDirty, which repaints it and what lies beneath. Both go to the
 * WidgetManager once AddedToManager has set it, and otherwise only set mDirty. Changes of
 * visibility or size ask the manager to recheck what is under the mouse. The text helpers write
 * strings with colour markup through WriteMarkupString, and wrap them by measuring character by
 * character.
 */
#include "framework/widgets/Widget.h"

#include <string>

#include "framework/app/ZantApp.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/FontMarkup.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageView.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"

namespace Zant {

// Handed to NextMarkupStep and WriteMarkupString by the text helpers below.
bool gColorMarkupEnabled = true;


Widget::Widget() = default;
Widget::~Widget() = default;

void Widget::AddedToManager(WidgetManager* manager) { mWidgetManager = manager; }
void Widget::RemovedFromManager(WidgetManager* manager) { mWidgetManager = nullptr; }

void Widget::SetVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    // When shown, only the widget needs drawing; when hidden, what lies beneath must be drawn
    // again.
    if (visible)
        MarkDirty();
    else
        MarkAllDirty();
    if (mWidgetManager)
        mWidgetManager->RehupMouse();
}

void Widget::SetColors(const int rows[][4], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        mColors.emplace_back(rows[i][0], rows[i][1], rows[i][2], rows[i][3]);
    MarkDirty();
}

void Widget::SetColors(const int rows[][3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        mColors.emplace_back(rows[i][0], rows[i][1], rows[i][2], 255);
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    // An index past the end grows the table with opaque black; a negative index is ignored.
    if (static_cast<size_t>(index) >= mColors.size())
        mColors.resize(index + 1, Color(0, 0, 0, 255));
    mColors[index] = color;
    MarkDirty();
}

const Color& Widget::GetColor(int index)
{
    static const Color kBlack(0, 0, 0, 255);
    if (index < 0)
        return kBlack;
    // Reading past the end grows the table the same way, so any non-negative index returns a
    // colour; a negative one gets a shared black.
    if (static_cast<size_t>(index) >= mColors.size())
        mColors.resize(index + 1, Color(0, 0, 0, 255));
    return mColors[index];
}

void Widget::SetOverlay(bool overlay)
{
    if (overlay == mIsOverlay)
        return;
    // The full repaint is requested before the flag is set, and the plain one after it is cleared,
    // so both requests are made while the widget is not an overlay.
    if (overlay) {
        MarkAllDirty();
        mIsOverlay = true;
    } else {
        mIsOverlay = false;
        MarkDirty();
    }
}

void Widget::SetDisabled(bool disabled)
{
    if (disabled == mDisabled)
        return;
    // The manager forgets the widget before it is marked disabled.
    if (disabled && mWidgetManager)
        mWidgetManager->ForgetWidget(this);
    mDisabled = disabled;
    MarkDirty();
    // When the widget is re-enabled under the last mouse position, that position is sent to the
    // manager again so hover and cursor catch up without the mouse moving.
    if (!disabled && mWidgetManager && Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
        mWidgetManager->MousePosition(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::SetHandCursor(bool hand)
{
    if (gZantApp)
        gZantApp->SelectCursor(hand ? CURSOR_HAND : CURSOR_POINTER);
}

void Widget::Resize(const Rect& rect) { Resize(rect.x, rect.y, rect.width, rect.height); }

void Widget::Resize(int x, int y, int width, int height)
{
    if (x == mX && y == mY && width == mWidth && height == mHeight)
        return;
    // The old area is marked fully dirty before the move and the new one after it, so both get
    // repainted.
    MarkAllDirty();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mWidgetManager)
        mWidgetManager->RehupMouse();
}

void Widget::Move(int x, int y) { Resize(x, y, mWidth, mHeight); }

void Widget::Update() { ++mUpdateCnt; }
void Widget::GotFocus() { mHasFocus = true; }
void Widget::LostFocus() { mHasFocus = false; }

void Widget::KeyDown(int key)
{
    if (key != 9 || !mWidgetManager)
        return;
    // Key 9 moves focus to mTabNext, or to mTabPrev while key 16 is down; a missing neighbour
    // leaves focus where it is.
    Widget* target = mWidgetManager->IsKeyDown(16) ? mTabPrev : mTabNext;
    if (target)
        mWidgetManager->SetFocus(target);
}

void Widget::MouseEnter()
{
    mIsOver = true;
    if (mDoFinger)
        SetHandCursor(true);
    // Widgets that look the same when hovered skip the repaint.
    if (!LooksTheSameOver())
        MarkAllDirty();
}

void Widget::MouseLeave()
{
    mIsOver = false;
    if (mDoFinger)
        SetHandCursor(false);
    if (!LooksTheSameOver())
        MarkAllDirty();
}

void Widget::MouseDown(int x, int y, int clickCount) { mIsDown = true; }
// The three-argument form forwards to the two-argument one, which subclasses override.
void Widget::MouseUp(int x, int y, int clickCount) { MouseUp(x, y); }
void Widget::MouseUp(int x, int y) { mIsDown = false; }

void Widget::DrawCenteredLine(Graphics* g, int y, const std::string& text, const Color& textColor,
                              const Color& shadowColor, int shadowOffsetX, int shadowOffsetY)
{
    Font* font = g->GetFont();
    if (!font)
        return;
    int x = (mWidth - font->StringWidth(text)) / 2;
    // The shadow is drawn first, so the text lands on top of it.
    g->SetColor(shadowColor);
    g->DrawString(text, x + shadowOffsetX, y + shadowOffsetY);
    g->SetColor(textColor);
    g->DrawString(text, x, y);
}

void Widget::DrawCenteredLine(Graphics* g, int y, const std::string& text)
{
    Font* font = g->GetFont();
    if (!font)
        return;
    g->DrawString(text, (mWidth - font->StringWidth(text)) / 2, y);
}

int Widget::WriteString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                        bool draw, int start, int length)
{
    if (!g->GetFont())
        return 0;
    // Justification 0 centres and 1 right-aligns, measured by a non-drawing pass over the same
    // span; any other value starts at x. For a width of 100 and a measured 60, x moves by 20 when
    // centred or 40 when right-aligned.
    if (draw && (justification == 0 || justification == 1)) {
        int measured = WriteString(g, text, x, y, width, -1, false, start, length);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }
    if (start < 0)
        start = 0;
    return WriteMarkupString(*g, text, x, y, draw, gColorMarkupEnabled, static_cast<size_t>(start), length);
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                             int justification)
{
    Font* font = g->GetFont();
    if (!font)
        return 0;
    Color saved = g->GetColor();
    // The first baseline: the ascent less the font's padding, measured down from rect.y.
    int y0 = font->GetAscent() - font->GetAscentPadding();
    if (lineSpacing == -1)
        lineSpacing = font->GetLineSpacing();

    int curY = y0;
    size_t n = text.size();
    size_t lineStart = 0;
    long breakAt = -1;
    int width = 0;
    char prev = 0;
    auto drawLine = [&](size_t from, size_t to) {
        WriteString(g, text, rect.x, rect.y + curY, rect.width, justification, true, static_cast<int>(from),
                    static_cast<int>(to - from));
    };

    size_t i = 0;
    while (i < n) {
        MarkupStep step = NextMarkupStep(text, i, n, gColorMarkupEnabled);
        size_t next = i + 1;
        if (step.kind == MarkupKind::Color) {
            i += step.length; // colour codes take no room
            continue;
        }
        // A caret escape counts as one '^' for width and is skipped as a whole.
        char c = step.kind == MarkupKind::Caret ? '^' : text[i];
        if (step.kind == MarkupKind::Caret)
            next = i + step.length;
        if (c == '\n') {
            breakAt = static_cast<long>(i);
            // A newline marks itself as the break and forces the width over the limit, so the line
            // ends there.
            width = rect.width + 1;
        } else {
            if (c == ' ')
                breakAt = static_cast<long>(i);
            width += font->CharWidthKern(c, prev);
            prev = c;
        }

        if (width > rect.width) {
            if (breakAt >= 0) {
                // The line breaks at the last space or newline, which is dropped. Measuring
                // restarts after it, so the characters past it are counted again on the next line.
                drawLine(lineStart, static_cast<size_t>(breakAt));
                next = static_cast<size_t>(breakAt) + 1;
            } else {
                size_t stop = i > lineStart ? i : next; // at least one character a line
                drawLine(lineStart, stop);
                next = stop;
            }
            lineStart = next;
            curY += lineSpacing;
            breakAt = -1;
            width = 0;
            // Kerning does not carry across a break.
            prev = 0;
        }
        i = next;
    }
    if (lineStart < n) {
        drawLine(lineStart, n);
        curY += lineSpacing;
    }
    g->SetColor(saved);
    // The height from rect.y to the lowest descent: for two lines, curY ended at y0 + 2 * spacing,
    // which gives y0 + spacing + descent.
    return curY - lineSpacing + font->GetDescent();
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing)
{
    // Lays the text out left-justified on a Graphics built with no target and the same font, and
    // keeps only the height.
    Graphics measure(nullptr);
    measure.SetFont(g->GetFont());
    return WriteWordWrapped(&measure, Rect(0, 0, width, 0), text, lineSpacing, -1);
}

int Widget::CountDigits(int n)
{
    // Any n below 10, including 0 and negatives, counts as one digit; 1234 counts as four.
    if (n < 10)
        return 1;
    int digits = 0;
    while (n > 0) {
        ++digits;
        n /= 10;
    }
    return digits;
}

void Widget::DrawNumberFromStrip(Graphics* g, int n, int x, int y, Image* strip, int spacing)
{
    if (!strip)
        return;
    // The strip holds ten equal cells, 0 to 9 from left to right.
    int cell = strip->GetWidth() / 10;
    std::string digits = std::to_string(n);
    int pos = 0;
    for (char d : digits) {
        // A minus sign is skipped and takes no room.
        if (d < '0' || d > '9')
            continue;
        int digit = d - '0';
        Graphics cg(*g);
        cg.ClipRect(x + pos, y, cell, strip->GetHeight());
        // The strip is clipped to one cell and shifted left by the digit's number of cells: for a
        // 12-pixel cell, digit 7 draws the strip at x + pos - 84.
        cg.DrawImage(strip, x + pos - digit * cell, y);
        pos += cell + spacing;
    }
}

bool Widget::Contains(int x, int y) const
{
    // The right and bottom edges are excluded.
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

Rect Widget::GetInsetRect() const
{
    return Rect(mX + mInsets.mLeft, mY + mInsets.mTop, mWidth - mInsets.mLeft - mInsets.mRight,
                mHeight - mInsets.mTop - mInsets.mBottom);
}

Rect Widget::GetRect() const { return Rect(mX, mY, mWidth, mHeight); }

bool Widget::Intersects(const Widget* other) const { return GetRect().Intersects(other->GetRect()); }

void Widget::MarkAllDirty()
{
    // Without a manager, both kinds of request reduce to the mDirty flag.
    if (mWidgetManager)
        mWidgetManager->MarkDirtyFull(this);
    else
        mDirty = true;
}

void Widget::MarkDirty()
{
    if (mWidgetManager)
        mWidgetManager->MarkDirty(this);
    else
        mDirty = true;
}

bool ImageBlends(Image* image)
{
    // A view is judged by the image it shows; anything that is not a MemoryImage counts as not
    // blending.
    if (auto* view = dynamic_cast<ImageView*>(image))
        image = view->Source();
    auto* memory = dynamic_cast<MemoryImage*>(image);
    if (memory == nullptr)
        return false;
    // A picture just loaded or drawn into has its flags brought up to date only when
    // first copied: read before that, they would call a soft-rimmed plate opaque.
    memory->CommitBits();
    return memory->HasAlpha() || memory->HasTransparency();
}

} // namespace Zant

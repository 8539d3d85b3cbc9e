/*
 * Reads inline markup one step at a time, then writes or measures the result. NextMarkupStep sorts
 * the text at a position into three kinds: a plain run up to the next caret, a caret to show, or a
 * colour code. WriteMarkupString walks those steps and gathers runs and carets into one pending
 * string. It flushes that string, drawing it and adding its width, before each colour change, so
 * every run is drawn in the colour set before it.
 */
#include "framework/graphics/FontMarkup.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "platform/HexDigit.h"

namespace Zant {

namespace {

const size_t CODE_LENGTH = 8; // "^RRGGBB^"

// The byte of two hex digits at pos; -1 when either is not a hex digit.
int HexByte(const std::string& text, size_t pos)
{
    // Callers keep pos + 1 inside the string. For example, "3F" gives 3 * 16 + 15 = 63.
    const int high = Platform::HexDigit(text[pos]), low = Platform::HexDigit(text[pos + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

MarkupStep NextMarkupStep(const std::string& text, size_t pos, size_t end, bool markupOn)
{
    MarkupStep step;
    // An end past the string is cut to the string's size, so no step reads beyond it.
    end = std::min(end, text.size());
    if (pos >= end)
        return step;
    step.start = pos;
    if (!markupOn) {
        step.kind = MarkupKind::Text;
        step.length = end - pos;
        return step;
    }
    if (text[pos] != '^') {
        size_t stop = text.find('^', pos);
        step.kind = MarkupKind::Text;
        // The search runs to the string's end, so a caret past the range is clipped to end. For
        // example, "ab^^" from 0 gives a Text step of length 2.
        step.length = (stop == std::string::npos || stop > end ? end : stop) - pos;
        return step;
    }
    if (pos + 1 < end && text[pos + 1] == '^') {
        step.kind = MarkupKind::Caret;
        step.length = 2;
        return step;
    }
    // All eight characters must lie in the range. With end = pos + 8 the code still fits.
    const int red = pos + CODE_LENGTH <= end ? HexByte(text, pos + 1) : -1;
    const int green = red >= 0 ? HexByte(text, pos + 3) : -1;
    const int blue = green >= 0 ? HexByte(text, pos + 5) : -1;
    // Too close to the end for a code, or not hex digits: the caret is plain text,
    // and so is what follows it.
    if (blue < 0) {
        step.kind = MarkupKind::Caret;
        step.length = 1;
        return step;
    }
    step.kind = MarkupKind::Color;
    step.length = CODE_LENGTH;
    step.color = Color(red, green, blue, 255);
    return step;
}

int WriteMarkupString(Graphics& g, const std::string& text, int x, int y, bool draw, bool markupOn, size_t start,
                      long length)
{
    size_t end = text.size();
    if (length >= 0 && start + static_cast<size_t>(length) < end)
        end = start + static_cast<size_t>(length);
    Font* font = g.GetFont();
    int width = 0;
    std::string pending;
    auto flush = [&] {
        if (pending.empty())
            return;
        if (draw)
            g.DrawString(pending, x + width, y);
        if (font)
            width += font->StringWidth(pending);
        pending.clear();
    };
    size_t pos = start;
    while (pos < end) {
        MarkupStep step = NextMarkupStep(text, pos, end, markupOn);
        // An End step has length 0 and would never move pos, so it ends the walk.
        if (step.kind == MarkupKind::End)
            break;
        if (step.kind == MarkupKind::Text)
            pending.append(text, step.start, step.length);
        else if (step.kind == MarkupKind::Caret)
            pending += '^';
        else {
            // The text gathered so far is drawn in the old colour before the new colour is set.
            // When drawing, g keeps the last code's colour after the call.
            flush();
            if (draw)
                g.SetColor(step.color);
        }
        pos += step.length;
    }
    flush();
    return width;
}

} // namespace Zant

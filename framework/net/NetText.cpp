/*
 * Small text helpers for network data: strict parsing of decimal or 0x-prefixed hex integers and
 * of plain decimal numbers, trimming of ASCII whitespace, and joining a relative URL onto a base.
 * Both parsers set value to zero first and reject any stray character, so a failed parse leaves
 * zero.
 */
#include "framework/net/NetText.h"

#include <climits>

#include "platform/HexDigit.h"

namespace Zant {

namespace {

int DigitValue(char c, int base)
{
    // A digit value not below base gives -1, so a letter digit fails in decimal.
    const int v = Platform::HexDigit(c);
    return v < base ? v : -1;
}

} // namespace

bool ParseInt(const std::string& text, int& value)
{
    value = 0;
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    int base = 10;
    // The hex prefix is only taken after the minus: "-0x10" gives -16, while "0x" alone fails
    // because no digits remain.
    if (text.size() >= i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    // Accumulated as a negative number so that INT_MIN fits too.
    long long acc = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0)
            return false;
        acc = acc * base + d;
        // Checked after every digit, so the magnitude stops at INT_MAX + 1 and can never overflow;
        // that bound lets "-2147483648" pass, and the next check rejects it without a minus.
        if (acc > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (!negative && acc > INT_MAX)
        return false;
    value = static_cast<int>(negative ? -acc : acc);
    return true;
}

bool ParseDouble(const std::string& text, double& value)
{
    value = 0.0;
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    if (i >= text.size())
        return false;
    double result = 0.0;
    bool fraction = false;
    bool digits = false;
    double scale = 0.1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A second dot fails. "-.5" and "5." parse, but "." has no digits and fails.
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (fraction) {
                // Fraction digits are weighted 0.1, 0.01 and so on: "2.75" sums 2 + 0.7 + 0.05.
                result += (c - '0') * scale;
                scale *= 0.1;
            } else {
                result = result * 10 + (c - '0');
            }
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    value = negative ? -result : result;
    return true;
}

std::string TrimWhitespace(const std::string& text)
{
    const char* blanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(blanks);
    // Text made only of blanks trims to empty.
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string JoinUrl(const std::string& base, const std::string& relative)
{
    if (relative.rfind("http://", 0) == 0)
        return relative;
    if (!relative.empty() && relative[0] == '/') {
        const size_t slash = base.size() > 7 ? base.find('/', 7) : std::string::npos;
        return (slash == std::string::npos ? base : base.substr(0, slash)) + relative;
    }
    const size_t last = base.rfind('/');
    // Without a slash past the scheme, one is added between base and relative; otherwise relative
    // replaces the last path segment.
    if (last == std::string::npos || last < 7)
        return base + "/" + relative;
    return base.substr(0, last + 1) + relative;
}

} // namespace Zant

#pragma once
// The one reading of a hexadecimal digit, shared by every reader of hex text (the
// settings store, colour markup, big numbers, network and crash-report text), so that
// none of them takes a stray character for a digit.

namespace Platform {

// The value of a hexadecimal digit in either case; -1 for any other character.
constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace Platform

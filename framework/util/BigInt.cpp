/*
 * Arbitrary-precision signed integers kept as a sign and a magnitude: mDigits holds 16-bit digits,
 * lowest first, with no zero digit at the top, so zero is the empty vector and is never negative.
 * Every result built from a raw digit vector passes through FromMagnitude, whose Normalise
 * restores that rule. The magnitude helpers (compare, add, subtract) work on those vectors, and
 * the operators choose the sign. / and % share the bit-by-bit long division in DivMod, and ModPow
 * and DigestToBigInt are built on the arithmetic and the shifts.
 */
#include "framework/util/BigInt.h"

#include <algorithm>
#include <cstdlib>

#include "framework/util/MD5.h"
#include "platform/HexDigit.h"

namespace {

// Counts the bits up to and including the highest set one, so 0 gives 0 and 0x0005 gives 3;
// GetBitLength adds 16 for every digit below the top one.
int HighestBit(uint16_t digit)
{
    int n = 0;
    while (digit) {
        ++n;
        digit >>= 1;
    }
    return n;
}

} // namespace

BigInt::BigInt(int value)
{
    // Through 64 bits so that the most negative int keeps its magnitude.
    const int64_t wide = value;
    const uint32_t magnitude = static_cast<uint32_t>(wide < 0 ? -wide : wide);
    mNegative = value < 0;
    // Two 16-bit digits, low first; Normalise then drops a zero top digit, so 5 keeps one digit
    // and 0 keeps none.
    mDigits = {static_cast<uint16_t>(magnitude & 0xFFFF), static_cast<uint16_t>(magnitude >> 16)};
    Normalise();
}

BigInt::BigInt(const std::string& hexText)
{
    // Each character is four bits; the last character is the lowest.
    const size_t n = hexText.size();
    // One 16-bit digit per four characters, rounded up, so five characters take two digits.
    mDigits.assign((n + 3) / 4, 0);
    for (size_t i = 0; i < n; ++i) {
        const size_t fromEnd = n - 1 - i;
        const int digit = std::max(0, Platform::HexDigit(hexText[i])); // as documented: others count as 0
        // For "1A3", the '1' lands at shift 8, the 'A' at shift 4 and the '3' at shift 0, all in
        // digit 0, giving 0x1A3.
        mDigits[fromEnd / 4] |= static_cast<uint16_t>(digit << (4 * (fromEnd % 4)));
    }
    Normalise();
}

uint16_t BigInt::GetDigit(int i) const
{
    // Any index outside the stored digits reads as 0, as a zero digit would.
    return i >= 0 && i < GetDigitCount() ? mDigits[static_cast<size_t>(i)] : 0;
}

void BigInt::SetDigit(int i, uint16_t value)
{
    // A negative index is ignored. A higher one grows the number with zero digits, and Normalise
    // shrinks it again if the top digit written is 0.
    if (i < 0)
        return;
    if (i >= GetDigitCount())
        mDigits.resize(static_cast<size_t>(i) + 1, 0);
    mDigits[static_cast<size_t>(i)] = value;
    Normalise();
}

void BigInt::Clear()
{
    mDigits.clear();
    mNegative = false;
}

int BigInt::GetBitLength() const
{
    if (mDigits.empty())
        return 0;
    // For digits {0x0000, 0x0005} this gives 16 * 1 + 3 = 19 bits; the result is right only
    // because Normalise keeps the top digit non-zero.
    return 16 * (GetDigitCount() - 1) + HighestBit(mDigits.back());
}

std::string BigInt::ToHex() const
{
    if (mDigits.empty())
        return "0";
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = mDigits.size(); i-- > 0;)
        for (int shift = 12; shift >= 0; shift -= 4)
            text += kHex[(mDigits[i] >> shift) & 15];
    // Every digit prints as four characters, so a top digit of 0x01A3 yields "01A3" first; the
    // leading zeros are cut, and since the top digit is never 0, at least one character remains.
    const size_t first = text.find_first_not_of('0');
    text.erase(0, first);
    return mNegative ? "-" + text : text;
}

void BigInt::Normalise()
{
    // This is the rule every other method assumes: no zero digit at the top, and an empty vector,
    // which means zero, is never negative.
    while (!mDigits.empty() && mDigits.back() == 0)
        mDigits.pop_back();
    if (mDigits.empty())
        mNegative = false;
}

BigInt BigInt::FromMagnitude(Digits digits, bool negative)
{
    BigInt r;
    r.mDigits = std::move(digits);
    r.mNegative = negative;
    r.Normalise();
    return r;
}

int BigInt::CompareMagnitude(const Digits& a, const Digits& b)
{
    // Both vectors must be normalised; only then does the longer one hold the larger magnitude.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

BigInt::Digits BigInt::AddMagnitude(const Digits& a, const Digits& b)
{
    const Digits& longer = a.size() >= b.size() ? a : b;
    const Digits& shorter = a.size() >= b.size() ? b : a;
    Digits sum(longer.size());
    uint32_t carry = 0;
    for (size_t i = 0; i < longer.size(); ++i) {
        // s is at most 0xFFFF + 0xFFFF + 1, so the carry out of each digit is 0 or 1.
        const uint32_t s = uint32_t(longer[i]) + (i < shorter.size() ? shorter[i] : 0) + carry;
        sum[i] = static_cast<uint16_t>(s);
        carry = s >> 16;
    }
    if (carry)
        sum.push_back(static_cast<uint16_t>(carry));
    return sum;
}

BigInt::Digits BigInt::SubtractMagnitude(const Digits& a, const Digits& b)
{
    // a must be at least as large as b in magnitude, so no borrow is left after the top digit. The
    // result may keep zero top digits, which FromMagnitude strips.
    Digits diff(a.size());
    int32_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int32_t d = int32_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
        borrow = d < 0 ? 1 : 0;
        if (d < 0)
            d += 0x10000;
        diff[i] = static_cast<uint16_t>(d);
    }
    return diff;
}

BigInt BigInt::operator+(const BigInt& b) const
{
    // With the same signs, the magnitudes add and the sign is kept. With different signs and equal
    // magnitudes, the difference is empty, and Normalise makes that zero positive.
    if (mNegative == b.mNegative)
        return FromMagnitude(AddMagnitude(mDigits, b.mDigits), mNegative);
    // Different signs: the larger magnitude decides the sign.
    if (CompareMagnitude(mDigits, b.mDigits) >= 0)
        return FromMagnitude(SubtractMagnitude(mDigits, b.mDigits), mNegative);
    return FromMagnitude(SubtractMagnitude(b.mDigits, mDigits), b.mNegative);
}

BigInt BigInt::operator-(const BigInt& b) const
{
    return *this + (-b);
}

BigInt BigInt::operator-() const
{
    BigInt r = *this;
    if (!r.mDigits.empty())
        r.mNegative = !r.mNegative;
    return r;
}

BigInt BigInt::operator*(const BigInt& b) const
{
    if (mDigits.empty() || b.mDigits.empty())
        return BigInt();
    // This is schoolbook multiplication of 16-bit digits. Row j writes positions j to j + size,
    // and t stays at most 0xFFFF * 0xFFFF + 0xFFFF + 0xFFFF = 2^32 - 1, so it never overflows 32
    // bits.
    Digits product(mDigits.size() + b.mDigits.size(), 0);
    for (size_t j = 0; j < b.mDigits.size(); ++j) {
        uint32_t carry = 0;
        for (size_t i = 0; i < mDigits.size(); ++i) {
            const uint32_t t = uint32_t(mDigits[i]) * b.mDigits[j] + product[i + j] + carry;
            product[i + j] = static_cast<uint16_t>(t);
            carry = t >> 16;
        }
        // No earlier row has written position j + size, so the row's final carry is stored rather
        // than added.
        product[j + mDigits.size()] = static_cast<uint16_t>(carry);
    }
    return FromMagnitude(std::move(product), mNegative != b.mNegative);
}

// Binary long division on the magnitudes: the quotient is negative when exactly one of a and b is
// (truncating toward zero), and the remainder takes the sign of a. A zero divisor leaves both at
// zero; a divisor larger in magnitude than a gives quotient 0 and remainder a.
void BigInt::DivMod(const BigInt& a, const BigInt& b, BigInt& quotient, BigInt& remainder)
{
    quotient.Clear();
    remainder.Clear();
    if (b.IsZero())
        return;
    if (CompareMagnitude(b.mDigits, a.mDigits) > 0) {
        remainder = a;
        return;
    }
    const int k = a.GetBitLength() - b.GetBitLength();
    // r starts with the top bitlen(b) - 1 bits of |a|, too few to hold b, and one bit is brought
    // down per round, from bit k to bit 0. For a = 13 (1101) and b = 3 (11): k = 2 and r starts at
    // 1; round 2 makes r = 3, sets quotient bit 2 and leaves r = 0; rounds 1 and 0 end with r = 1,
    // so 13 / 3 = 4 remainder 1.
    BigInt r = FromMagnitude(a.mDigits, false) >> (k + 1);
    // Bits 0..k fit in k / 16 + 1 digits.
    Digits q((static_cast<size_t>(k) + 16) / 16, 0);
    for (int i = k; i >= 0; --i) {
        r <<= 1;
        if ((a.GetDigit(i / 16) >> (i % 16)) & 1)
            r.SetDigit(0, static_cast<uint16_t>(r.GetDigit(0) | 1));
        if (CompareMagnitude(r.mDigits, b.mDigits) >= 0) {
            q[static_cast<size_t>(i / 16)] |= static_cast<uint16_t>(1u << (i % 16));
            r = FromMagnitude(SubtractMagnitude(r.mDigits, b.mDigits), false);
        }
    }
    quotient = FromMagnitude(std::move(q), a.mNegative != b.mNegative);
    remainder = FromMagnitude(std::move(r.mDigits), a.mNegative);
}

BigInt BigInt::operator/(const BigInt& b) const
{
    BigInt q, r;
    DivMod(*this, b, q, r);
    return q;
}

BigInt BigInt::operator%(const BigInt& b) const
{
    BigInt q, r;
    DivMod(*this, b, q, r);
    return r;
}

BigInt BigInt::operator<<(int bits) const
{
    if (bits <= 0 || mDigits.empty())
        return bits < 0 ? *this >> -bits : *this;
    const size_t whole = static_cast<size_t>(bits / 16);
    const int part = bits % 16;
    // Each digit spreads over two output digits, whole digits plus part bits up; for 20 bits,
    // whole = 1 and part = 4. The extra top digit takes the last spill.
    Digits out(whole + mDigits.size() + 1, 0);
    for (size_t i = 0; i < mDigits.size(); ++i) {
        const uint32_t v = uint32_t(mDigits[i]) << part;
        out[i + whole] |= static_cast<uint16_t>(v);
        out[i + whole + 1] |= static_cast<uint16_t>(v >> 16);
    }
    return FromMagnitude(std::move(out), mNegative);
}

// Only the magnitude moves and the sign stays, so -5 >> 1 gives -2; shifting out every digit gives
// zero.
BigInt BigInt::operator>>(int bits) const
{
    if (bits <= 0)
        return bits < 0 ? *this << -bits : *this;
    const size_t whole = static_cast<size_t>(bits / 16);
    if (whole >= mDigits.size())
        return BigInt();
    const int part = bits % 16;
    Digits out(mDigits.size() - whole, 0);
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t v = mDigits[i + whole] >> part;
        if (part && i + whole + 1 < mDigits.size())
            v |= uint32_t(mDigits[i + whole + 1]) << (16 - part);
        out[i] = static_cast<uint16_t>(v);
    }
    return FromMagnitude(std::move(out), mNegative);
}

BigInt BigInt::operator|(const BigInt& b) const
{
    Digits out(std::max(mDigits.size(), b.mDigits.size()), 0);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint16_t>((i < mDigits.size() ? mDigits[i] : 0) | (i < b.mDigits.size() ? b.mDigits[i] : 0));
    // ORs the magnitudes and keeps this number's sign.
    return FromMagnitude(std::move(out), mNegative);
}

bool BigInt::operator<(const BigInt& b) const
{
    // When the signs differ, the negative number is the smaller one.
    if (mNegative != b.mNegative)
        return mNegative;
    const int c = CompareMagnitude(mDigits, b.mDigits);
    // When both are negative, the larger magnitude is the smaller number.
    return mNegative ? c > 0 : c < 0;
}

// Square-and-multiply: for exponent 5 (binary 101), result gathers base and base^4, and each
// product is reduced by modulus before the next step. An exponent of zero leaves the loop at once
// and gives 1.
BigInt BigInt::ModPow(const BigInt& exponent, const BigInt& modulus) const
{
    BigInt result(1);
    BigInt base = *this;
    BigInt e = exponent;
    while (e > BigInt(0)) {
        if (e.IsOdd())
            result = (result * base) % modulus;
        e >>= 1;
        base = (base * base) % modulus;
    }
    return result;
}

// Builds a number of at most bits bits from the MD5 digest of the bytes. The 16 digest bytes give
// 32 hex digits; the hex digits 0, 1, 2 ... F, 0 ... are appended up to (bits + 3) / 4 digits, and
// any bits above bits are shifted off the bottom. For bits = 130 that is 33 digits with one extra
// 0, or up to 132 bits, so a digest with its top bit set is shifted right by 2. Below 128, nothing
// is appended and only the shift trims. A digest with leading zero bits gives fewer bits.
BigInt DigestToBigInt(const uint8_t* bytes, size_t length, int bits)
{
    const Zant::MD5Result digest = Zant::MD5Digest(bytes, length);
    BigInt value;
    for (uint8_t b : digest)
        value = (value << 8) + BigInt(b);
    const int extraDigits = (bits + 3) / 4 - 32;
    for (int i = 0; i < extraDigits; ++i)
        value = (value << 4) + BigInt(i % 16);
    const int excess = value.GetBitLength() - bits;
    if (excess > 0)
        value >>= excess;
    return value;
}

#pragma once
// The positions 0..n-1 of a list, of which some are taken out one by one, with the
// k-th position still in it found in log n steps. Picking the k-th of what is left
// of a list and dropping it then costs log n instead of a copy and an erase.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zant {

class OrderStatisticSet {
public:
    // Holds every position 0..size-1 again.
    void Fill(size_t size);
    size_t Count() const { return mCount; }
    // The k-th position still held, in ascending order; k must be below Count().
    size_t Select(size_t k);
    // Takes out a position that is held (one Select gave).
    void Remove(size_t position);
    // Tree nodes visited since the set was made: the work its callers cost.
    uint64_t Steps() const { return mSteps; }

private:
    // A Fenwick tree over 1-based positions: node i counts the held positions in
    // (i - lowbit(i), i].
    std::vector<uint32_t> mTree;
    size_t mCount = 0;
    size_t mTopStep = 0; // the highest power of two not above the size
    uint64_t mSteps = 0;
};

} // namespace Zant

#pragma once

#include <bit>
#include <cstdint>

namespace match {

// A set of cells of a board of up to 128 cells (11x11 and below), one bit per cell at
// x * size + y, so that the cells of a whole board are tested and moved along a direction a
// word at a time. Bits at and above size * size stay clear when every operand keeps them clear.
struct Cell_Bits {
    static constexpr int capacity = 128;

    std::uint64_t low = 0;
    std::uint64_t high = 0;

    static Cell_Bits first(int count) { // cells 0 .. count - 1
        Cell_Bits b;
        b.low = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        b.high = count <= 64    ? 0
                 : count >= 128 ? ~std::uint64_t{0}
                                : (std::uint64_t{1} << (count - 64)) - 1;
        return b;
    }

    void set(int i) { (i < 64 ? low : high) |= std::uint64_t{1} << (i & 63); }
    bool test(int i) const { return (((i < 64 ? low : high) >> (i & 63)) & 1) != 0; }
    bool any() const { return (low | high) != 0; }
    // Lowest and highest set bit; only on a set that holds one.
    int lowest() const { return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(high); }
    int highest() const {
        return high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(low);
    }

    // Bit i moves to i + k (up) or i - k (down), 0 < k < 64.
    Cell_Bits up(int k) const { return {low << k, (high << k) | (low >> (64 - k))}; }
    Cell_Bits down(int k) const { return {(low >> k) | (high << (64 - k)), high >> k}; }

    friend Cell_Bits operator&(Cell_Bits a, Cell_Bits b) {
        return {a.low & b.low, a.high & b.high};
    }
    friend Cell_Bits operator|(Cell_Bits a, Cell_Bits b) {
        return {a.low | b.low, a.high | b.high};
    }
    Cell_Bits& operator&=(Cell_Bits b) { return *this = *this & b; }
    Cell_Bits& operator|=(Cell_Bits b) { return *this = *this | b; }
};

} // namespace match

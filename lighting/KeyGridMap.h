#pragma once

#include "config/KeyboardModel.h"
#include "lighting/KeyColorSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Tessera {

// The image the music and screen engines paint: 256 × 64 COLORREF pixels,
// row after row.
struct KeyColorImage {
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 64;
    std::array<std::uint32_t, static_cast<std::size_t>(kWidth) * kHeight> pixels {};

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)]; }
    void Set(int x, int y, std::uint32_t colour) { pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = colour; }
};

// Where the key grid's rows and columns lie on the engine image: row r at
// y = r × q + 2 + q / 2 (q = 62 div rows, the half kept only in its integer
// part), column c at x = c × (255 div columns). A grid without rows or
// columns has no positions.
struct GridPositions {
    std::array<int, kKeyMatrixRows> rowY {};
    std::array<int, kKeyMatrixColumns> columnX {};
    int rows { 0 };
    int columns { 0 };
};
GridPositions PositionsFor(int rowCount, int columnCount);

// Every key of the loaded model's key grid with its pixel on the engine
// image. Fixed size, so it can be copied between threads without
// allocating.
class KeyGridMap {
public:
    static constexpr std::size_t kMaxCells = static_cast<std::size_t>(kKeyMatrixRows) * kKeyMatrixColumns;

    struct Cell {
        int keyCode { 0 };
        int x { 0 };
        int y { 0 };
    };

    KeyGridMap() = default;
    // The cells of `model` within its row and column count that hold a key.
    explicit KeyGridMap(KeyboardModelState const& model);

    std::span<Cell const> Cells() const { return { m_cells.data(), m_count }; }
    // The colour of each key on `image`, in grid order; returns how many
    // keys were written (at most out.size()).
    std::size_t Sample(KeyColorImage const& image, std::span<KeyColor> out) const;

private:
    std::array<Cell, kMaxCells> m_cells {};
    std::size_t m_count { 0 };
};

}

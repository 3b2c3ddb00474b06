#pragma once

#include "config/KeyboardModel.h"
#include "lighting/KeyGridMap.h"
#include "platform/ScreenCapture.h"

#include <array>
#include <cstdint>

namespace Tessera {

// The screen reduced to 18 × 6 cells, each the average colour of its
// part of the area (COLORREF), row after row from the top left.
inline constexpr int kScreenCellColumns = 18;
inline constexpr int kScreenCellRows = 6;
using ReducedScreen = std::array<std::uint32_t, static_cast<std::size_t>(kScreenCellColumns) * kScreenCellRows>;

// Averages every cell's part of `area`, reading a lattice of at most
// 480 × 270 points so a sample costs the same on any screen; an area
// smaller than the grid gives every cell at least one pixel. Returns false
// (and leaves `out`) for a pixel layout other than 32 bits with 8-bit
// channels, or an area that lies outside the image.
[[nodiscard]] bool ReduceScreen(ScreenView const& view, ScreenArea const& area, ReducedScreen& out);

// One colour per key-grid cell: cell (row r, column c) at r + 8 × c. Cells
// of the 18 × 6 reduced screen take its colours; cells beyond it (columns
// from 18 on, rows from 6 on) repeat the colour taken last, walking the
// columns and each column's rows in order (black before the first).
class ScreenColourGrid {
public:
    static constexpr std::size_t Index(int row, int column)
    {
        return static_cast<std::size_t>(row) + static_cast<std::size_t>(kKeyMatrixRows) * static_cast<std::size_t>(column);
    }

    void Fill(ReducedScreen const& screen, int rows, int columns);
    std::uint32_t At(int row, int column) const { return m_cells[Index(row, column)]; }

    // Paints the grid onto the engine image so that each key reads its
    // cell's colour at its grid position: every pixel takes the colour of
    // the cell whose position lies at or before it.
    void PaintImage(KeyColorImage& image) const;

private:
    std::array<std::uint32_t, static_cast<std::size_t>(kKeyMatrixRows) * kKeyMatrixColumns> m_cells {};
    int m_rows { 0 };
    int m_columns { 0 };
};

}

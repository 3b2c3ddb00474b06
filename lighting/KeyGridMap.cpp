/*
 * Places each key of the model's matrix on the engine image and reads its colour there.
 * PositionsFor gives a pixel row per grid row and a pixel column per grid column. The constructor
 * walks the grid row by row and skips kNoKey cells, and Sample reads one pixel per kept cell in
 * that same order.
 */
#include "lighting/KeyGridMap.h"

#include <algorithm>

namespace Tessera {

namespace {

// The grid spreads over the image's height less a margin of two pixels.
constexpr int kRowSpan = 62;
constexpr int kRowMargin = 2;
constexpr int kColumnSpan = 255;

}

GridPositions PositionsFor(int rowCount, int columnCount)
{
    GridPositions positions;
    // Row and column counts are clamped to the matrix size, so the indexes fit the position arrays
    // and m_count can never pass kMaxCells.
    positions.rows = std::clamp(rowCount, 0, kKeyMatrixRows);
    positions.columns = std::clamp(columnCount, 0, kKeyMatrixColumns);
    if (positions.rows > 0) {
        // For example, 6 rows give q = 62 / 6 = 10 and y = 7, 17, 27, 37, 47, 57, since q / 2 is
        // 5.
        int const q = kRowSpan / positions.rows;
        for (int r = 0; r < positions.rows; ++r)
            positions.rowY[static_cast<std::size_t>(r)] = r * q + kRowMargin + q / 2;
    }
    if (positions.columns > 0) {
        // For example, 21 columns give step 255 / 21 = 12 and x = 0, 12, ... 240.
        int const step = kColumnSpan / positions.columns;
        for (int c = 0; c < positions.columns; ++c)
            positions.columnX[static_cast<std::size_t>(c)] = c * step;
    }
    return positions;
}

KeyGridMap::KeyGridMap(KeyboardModelState const& model)
{
    GridPositions const positions = PositionsFor(model.rowCount, model.columnCount);
    for (int r = 0; r < positions.rows; ++r) {
        for (int c = 0; c < positions.columns; ++c) {
            std::uint8_t const code = model.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (code == KeyboardModelState::kNoKey)
                continue;
            m_cells[m_count++] = { code, positions.columnX[static_cast<std::size_t>(c)],
                positions.rowY[static_cast<std::size_t>(r)] };
        }
    }
}

std::size_t KeyGridMap::Sample(KeyColorImage const& image, std::span<KeyColor> out) const
{
    // When `out` is shorter than the map, only the first cells in grid order are sampled.
    std::size_t const count = std::min(out.size(), m_count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = { m_cells[i].keyCode, image.At(m_cells[i].x, m_cells[i].y) };
    return count;
}

}

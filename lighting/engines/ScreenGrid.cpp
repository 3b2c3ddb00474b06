/*
 * Reduces a captured 32-bit screen image to an 18 × 6 grid of average colours, then spreads that
 * grid over the key matrix and the engine image. ReduceScreen checks the pixel layout and the
 * area, then averages a strided lattice of each cell's pixels. ScreenColourGrid::Fill maps the
 * reduced cells onto the model's rows and columns, and PaintImage turns those cells into pixels
 * using the model's grid positions. Fill has to come before PaintImage, which draws nothing while
 * the grid has no rows or columns.
 */
#include "lighting/engines/ScreenGrid.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Tessera {

namespace {

// The lattice the average reads: no more points than a 480 × 270 picture.
constexpr int kLatticeWidth = 480;
constexpr int kLatticeHeight = 270;

struct ChannelShifts {
    int red, green, blue;
};

// Accepts only masks that are one run of eight set bits. For example, 0x00FF0000 gives shift 16,
// while 0x0000FFFF fails because shifted down it is not 0xFF.
bool ShiftOf(std::uint32_t mask, int& shift)
{
    if (mask == 0)
        return false;
    shift = std::countr_zero(mask);
    return (mask >> shift) == 0xFF;
}

// [begin, end) of part `index` of `parts` over `length`, never empty.
void Span(int length, int parts, int index, int& begin, int& end)
{
    // The 64-bit products keep length × index from overflowing. For length 4 in 6 parts, the parts
    // come out as [0,1), [0,1), [1,2), [2,3), [2,3) and [3,4).
    begin = static_cast<int>(static_cast<long long>(length) * index / parts);
    end = static_cast<int>(static_cast<long long>(length) * (index + 1) / parts);
    // Clamping begin and widening end give every part at least one pixel, so the averages below
    // never divide by a zero count.
    begin = std::min(begin, length - 1);
    end = std::max(end, begin + 1);
}

}

bool ReduceScreen(ScreenView const& view, ScreenArea const& area, ReducedScreen& out)
{
    ChannelShifts shifts {};
    if (view.data == nullptr || view.bitsPerPixel != 32 || !ShiftOf(view.redMask, shifts.red)
        || !ShiftOf(view.greenMask, shifts.green) || !ShiftOf(view.blueMask, shifts.blue))
        return false;
    // The area must lie inside the image, and each line must hold at least width × 4 bytes, before
    // any pixel is read.
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || area.x + area.width > view.width
        || area.y + area.height > view.height || view.bytesPerLine < view.width * 4)
        return false;
    // These are strides, not sizes. A 1920-pixel-wide area reads every fourth pixel (1920 / 480 =
    // 4), and an area narrower than the lattice reads every pixel.
    int const stepX = std::max(1, area.width / kLatticeWidth);
    int const stepY = std::max(1, area.height / kLatticeHeight);
    for (int cy = 0; cy < kScreenCellRows; ++cy) {
        int top, bottom;
        Span(area.height, kScreenCellRows, cy, top, bottom);
        for (int cx = 0; cx < kScreenCellColumns; ++cx) {
            int left, right;
            Span(area.width, kScreenCellColumns, cx, left, right);
            std::uint64_t red = 0, green = 0, blue = 0, count = 0;
            for (int y = top; y < bottom; y += stepY) {
                std::uint8_t const* line = view.data + static_cast<std::ptrdiff_t>(area.y + y) * view.bytesPerLine;
                for (int x = left; x < right; x += stepX) {
                    std::uint32_t pixel;
                    // memcpy reads the four bytes without relying on the line's alignment.
                    std::memcpy(&pixel, line + static_cast<std::ptrdiff_t>(area.x + x) * 4, sizeof pixel);
                    red += (pixel >> shifts.red) & 0xFF;
                    green += (pixel >> shifts.green) & 0xFF;
                    blue += (pixel >> shifts.blue) & 0xFF;
                    ++count;
                }
            }
            // Adding count / 2 rounds to the nearest value. For example, sums of 5 over 2 pixels
            // give 3.
            auto const average = [count](std::uint64_t sum) { return static_cast<std::uint32_t>((sum + count / 2) / count); };
            // Red goes to the low byte and blue to bits 16–23, whatever order the source masks
            // used.
            out[static_cast<std::size_t>(cy * kScreenCellColumns + cx)] = average(red) | (average(green) << 8) | (average(blue) << 16);
        }
    }
    return true;
}

void ScreenColourGrid::Fill(ReducedScreen const& screen, int rows, int columns)
{
    // Out-of-range sizes are clamped to the key matrix, so negative counts give an empty grid.
    m_rows = std::clamp(rows, 0, kKeyMatrixRows);
    m_columns = std::clamp(columns, 0, kKeyMatrixColumns);
    // Walks column by column, each column top to bottom. A cell outside the 18 × 6 reduced screen
    // repeats the colour set last, which is black before any colour has been read.
    std::uint32_t last = 0;
    for (int c = 0; c < m_columns; ++c) {
        for (int r = 0; r < m_rows; ++r) {
            if (c < kScreenCellColumns && r < kScreenCellRows)
                last = screen[static_cast<std::size_t>(r * kScreenCellColumns + c)];
            m_cells[Index(r, c)] = last;
        }
    }
}

void ScreenColourGrid::PaintImage(KeyColorImage& image) const
{
    if (m_rows == 0 || m_columns == 0)
        return;
    GridPositions const positions = PositionsFor(m_rows, m_columns);
    std::array<int, KeyColorImage::kWidth> columnOf {};
    // Each pixel column takes the last grid column whose x position is at or before it. Pixels
    // before the second column's position go to column 0. The walk only moves forward, so it
    // expects the positions to rise.
    for (int x = 0, c = 0; x < KeyColorImage::kWidth; ++x) {
        while (c + 1 < m_columns && positions.columnX[static_cast<std::size_t>(c + 1)] <= x)
            ++c;
        columnOf[static_cast<std::size_t>(x)] = c;
    }
    // Rows map the same way, using the row y positions.
    for (int y = 0, r = 0; y < KeyColorImage::kHeight; ++y) {
        while (r + 1 < m_rows && positions.rowY[static_cast<std::size_t>(r + 1)] <= y)
            ++r;
        for (int x = 0; x < KeyColorImage::kWidth; ++x)
            image.Set(x, y, m_cells[Index(r, columnOf[static_cast<std::size_t>(x)])]);
    }
}

}

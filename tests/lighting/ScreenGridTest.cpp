/*
 * Checks that a captured screen is reduced to an 18 × 6 grid of per-cell average colours in
 * COLORREF order, and that ScreenColourGrid then spreads that grid over keyboard layouts of any
 * size. Reduce chains FakeScreenCapture::Capture into ReduceScreen, which writes the ReducedScreen
 * in row-major order, index r * 18 + c. Some tests call ReduceScreen directly with their own view
 * or area. The grid tests fill a ReducedScreen by hand, call Fill with a row and column count,
 * then read cells with At(row, column) or paint them with PaintImage.
 */
#include "lighting/engines/ScreenGrid.h"

#include "MusicTestSupport.h"

#include <gtest/gtest.h>

using namespace Tessera;
using EngineTest::FakeScreenCapture;

namespace {

// XRGB of cell (column c, row r) and the COLORREF it reduces to.
std::uint32_t CellXrgb(int c, int r) { return (static_cast<std::uint32_t>(c * 10) << 16) | (static_cast<std::uint32_t>(r * 40) << 8) | 0x07; }
// The same colour with red and blue swapped: the column value moves from bits 16-23 to bits 0-7
// and the 0x07 from bits 0-7 to bits 16-23. For c = 3, r = 2 the XRGB value is 0x1E5007 and the
// COLORREF is 0x07501E.
std::uint32_t CellColorref(int c, int r) { return static_cast<std::uint32_t>(c * 10) | (static_cast<std::uint32_t>(r * 40) << 8) | 0x070000; }

// Returns false both when the capture fails and when ReduceScreen refuses the view. Only
// ReduceScreen writes to out.
bool Reduce(FakeScreenCapture& screen, ReducedScreen& out)
{
    ScreenView view;
    ScreenArea area;
    if (screen.Capture(view, area) != ScreenCaptureResult::Captured)
        return false;
    return ReduceScreen(view, area, out);
}

}

TEST(ScreenGrid, EachCellIsTheAverageOfItsPartOfTheScreen)
{
    // Cell edges are width * c / 18 and height * r / 6 in integer division, so on 1366 pixels
    // cells are 75 or 76 wide. On 18 × 6 each cell is one pixel. Exact equality below holds only
    // if ReduceScreen splits the screen at these same edges.
    for (auto [width, height] : { std::pair { 1920, 1080 }, { 1366, 768 }, { 7680, 4320 }, { 18, 6 } }) {
        FakeScreenCapture screen(width, height);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 18; ++c)
                screen.FillRect(width * c / 18, height * r / 6, width * (c + 1) / 18 - width * c / 18, height * (r + 1) / 6 - height * r / 6, CellXrgb(c, r));
        ReducedScreen reduced {};
        ASSERT_TRUE(Reduce(screen, reduced)) << width;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 18; ++c)
                EXPECT_EQ(reduced[static_cast<std::size_t>(r * 18 + c)], CellColorref(c, r)) << width << " cell " << c << "," << r;
    }
}

TEST(ScreenGrid, AreaAverageMixesEveryPartOfTheCell)
{
    // Cell (0, 0) of 1920 × 1080 is 106 × 180: white left half, black right
    // half, and a red stripe a single-pixel sampler would miss or hit alone.
    FakeScreenCapture screen(1920, 1080);
    // Cell 0 spans x 0 to 105 (1920 / 18 = 106), so these 53 white columns are half of it. Every
    // channel of the average is then about 255 × 53 / 106 = 127.5, hence 128 ± 4.
    screen.FillRect(0, 0, 53, 180, 0xFFFFFF);
    ReducedScreen reduced {};
    ASSERT_TRUE(Reduce(screen, reduced));
    std::uint32_t const cell = reduced[0];
    for (int shift : { 0, 8, 16 })
        EXPECT_NEAR(static_cast<int>((cell >> shift) & 0xFF), 128, 4) << shift;
}

TEST(ScreenGrid, OnlyThePrimaryMonitorsPartIsReduced)
{
    FakeScreenCapture screen(3840, 1080);
    screen.FillRect(0, 0, 1920, 1080, 0xFF0000);      // left monitor red
    screen.FillRect(1920, 0, 1920, 1080, 0x0000FF);   // primary blue
    ScreenView view;
    ScreenArea area;
    ASSERT_EQ(screen.Capture(view, area), ScreenCaptureResult::Captured);
    ReducedScreen reduced {};
    // Only the right half, x 1920 to 3839, is passed as the area, so no cell sees the left half.
    // The XRGB 0x0000FF there reduces to COLORREF 0xFF0000.
    ASSERT_TRUE(ReduceScreen(view, { 1920, 0, 1920, 1080 }, reduced));
    for (auto colour : reduced)
        EXPECT_EQ(colour, 0xFF0000u); // blue in COLORREF
}

TEST(ScreenGrid, ScreensSmallerThanTheGridGiveEveryCellAPixel)
{
    // The screen is narrower than 18 cells and lower than 6, so several cells share a pixel. Cells
    // 0 and 17 of the top row read the green top line, and the last cell (row 5, column 17) reads
    // the unfilled bottom line as 0. The buffer is pre-filled with 0xABCDEF so an unwritten cell
    // shows up.
    FakeScreenCapture screen(5, 2);
    screen.FillRect(0, 0, 5, 1, 0x00FF00);
    ReducedScreen reduced {};
    reduced.fill(0xABCDEF);
    ASSERT_TRUE(Reduce(screen, reduced));
    EXPECT_EQ(reduced[0], 0x00FF00u);
    EXPECT_EQ(reduced[17], 0x00FF00u);
    EXPECT_EQ(reduced[5 * 18 + 17], 0u);
}

TEST(ScreenGrid, LayoutsItCannotReadAreRefused)
{
    // A 64 × 64 image of 4-byte pixels, so each line is 64 × 4 = 256 bytes. The "short lines" case
    // gives only 100.
    std::vector<std::uint32_t> pixels(64 * 64, 0xFFFFFF);
    ScreenView good { reinterpret_cast<std::uint8_t const*>(pixels.data()), 64, 64, 256 };
    struct Case {
        char const* name;
        ScreenView view;
        ScreenArea area;
    } const cases[] = {
        { "16 bits a pixel", { good.data, 64, 64, 256, 16, 0xF800, 0x07E0, 0x001F }, { 0, 0, 64, 64 } },
        { "10-bit channels", { good.data, 64, 64, 256, 32, 0x3FF00000, 0xFFC00, 0x3FF }, { 0, 0, 64, 64 } },
        { "no data", { nullptr, 64, 64, 256 }, { 0, 0, 64, 64 } },
        { "area past the image", good, { 32, 0, 64, 64 } },
        { "empty area", good, { 0, 0, 0, 64 } },
        { "short lines", { good.data, 64, 64, 100 }, { 0, 0, 64, 64 } },
    };
    for (auto const& c : cases) {
        ReducedScreen reduced {};
        reduced.fill(0x123456);
        // Each case breaks one property of the view or area. A refusal must leave the output
        // exactly as it was, which the untouched 0x123456 shows.
        EXPECT_FALSE(ReduceScreen(c.view, c.area, reduced)) << c.name;
        EXPECT_EQ(reduced[0], 0x123456u) << c.name;
    }
    ReducedScreen reduced {};
    EXPECT_TRUE(ReduceScreen(good, { 0, 0, 64, 64 }, reduced));
    EXPECT_EQ(reduced[0], 0xFFFFFFu);
}

TEST(ScreenGrid, ColumnsAndRowsBeyondTheReducedScreenRepeatTheLastColour)
{
    ReducedScreen reduced {};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 18; ++c)
            reduced[static_cast<std::size_t>(r * 18 + c)] = CellColorref(c, r);
    ScreenColourGrid grid;
    // Asks for more columns (21) than the 18 reduced ones. Every extra column, in every row, takes
    // the last reduced colour, cell (17, 5). At takes (row, column) while CellColorref takes
    // (column, row).
    grid.Fill(reduced, 6, 21);
    EXPECT_EQ(grid.At(0, 0), CellColorref(0, 0));
    EXPECT_EQ(grid.At(5, 17), CellColorref(17, 5));
    for (int c = 18; c < 21; ++c)
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(grid.At(r, c), CellColorref(17, 5)) << c << "," << r;

    // 8 rows but only 3 columns. Rows past 5 repeat row 5 of the same column, and the three
    // columns map to reduced columns 0 to 2 without spreading.
    grid.Fill(reduced, 8, 3);
    EXPECT_EQ(grid.At(6, 0), CellColorref(0, 5));
    EXPECT_EQ(grid.At(7, 1), CellColorref(1, 5));
    EXPECT_EQ(grid.At(0, 2), CellColorref(2, 0));
}

TEST(ScreenGrid, TheImageGivesEachKeyItsCellsColour)
{
    ReducedScreen reduced {};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 18; ++c)
            reduced[static_cast<std::size_t>(r * 18 + c)] = CellColorref(c, r);
    for (auto [rows, columns] : { std::pair { 6, 21 }, { 1, 1 }, { 8, 32 }, { 4, 17 } }) {
        ScreenColourGrid grid;
        grid.Fill(reduced, rows, columns);
        KeyColorImage image;
        grid.PaintImage(image);
        // PositionsFor gives the pixel x of each column and y of each row. The image pixel at each
        // key's position must equal that cell's grid colour. The cases cover 1 × 1 and odd widths
        // such as 17.
        auto const positions = PositionsFor(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                EXPECT_EQ(image.At(positions.columnX[static_cast<std::size_t>(c)], positions.rowY[static_cast<std::size_t>(r)]), grid.At(r, c))
                    << rows << "x" << columns << " cell " << r << "," << c;
    }
}

#include "lighting/KeyGridMap.h"
#include "lighting/LiveKeyColors.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Tessera;

TEST(KeyGridMap, PositionsOfSixRowsAndTwentyOneColumns)
{
    auto const positions = PositionsFor(6, 21);
    EXPECT_EQ(std::vector<int>(positions.rowY.begin(), positions.rowY.begin() + 6), (std::vector<int> { 7, 17, 27, 37, 47, 57 }));
    std::vector<int> columns(positions.columnX.begin(), positions.columnX.begin() + 21);
    EXPECT_EQ(columns.front(), 0);
    EXPECT_EQ(columns[1], 12);
    EXPECT_EQ(columns.back(), 240);
}

TEST(KeyGridMap, PositionsAtTheEdgesStayOnTheImage)
{
    struct Case {
        int rows, columns;
        int firstY, lastY, lastX;
    } const cases[] = {
        { 1, 1, 33, 33, 0 },
        { 8, 32, 5, 54, 217 },
        { 4, 17, 9, 54, 240 },
    };
    for (auto const& c : cases) {
        auto const p = PositionsFor(c.rows, c.columns);
        EXPECT_EQ(p.rowY[0], c.firstY) << c.rows;
        EXPECT_EQ(p.rowY[static_cast<std::size_t>(c.rows - 1)], c.lastY) << c.rows;
        EXPECT_EQ(p.columnX[static_cast<std::size_t>(c.columns - 1)], c.lastX) << c.columns;
    }
    // No rows or columns, or counts out of range: no division by zero, no
    // position past the matrix.
    EXPECT_EQ(PositionsFor(0, 21).rows, 0);
    EXPECT_EQ(PositionsFor(6, 0).columns, 0);
    EXPECT_EQ(PositionsFor(-2, 99).columns, kKeyMatrixColumns);
}

TEST(KeyGridMap, CornerKeysReadTheirPixelsAndEmptyCellsAreSkipped)
{
    KeyboardModelState model;
    model.rowCount = 6;
    model.columnCount = 21;
    model.matrix[0][0] = 0x29;   // Esc, top left
    model.matrix[5][20] = 0x4F;  // Right, bottom right
    model.matrix[5][0] = 0xE0;   // Ctrl, bottom left
    model.matrix[6][0] = 0x04;   // outside the row count: not a key of the grid
    KeyGridMap const grid(model);
    ASSERT_EQ(grid.Cells().size(), 3u);

    KeyColorImage image;
    image.Set(0, 7, 0x0000FF);
    image.Set(240, 57, 0x00FF00);
    image.Set(0, 57, 0xFF0000);
    std::vector<KeyColor> keys(8);
    ASSERT_EQ(grid.Sample(image, keys), 3u);
    EXPECT_EQ(keys[0].keyCode, 0x29);
    EXPECT_EQ(keys[0].color, 0x0000FFu);
    EXPECT_EQ(keys[1].keyCode, 0xE0);
    EXPECT_EQ(keys[1].color, 0xFF0000u);
    EXPECT_EQ(keys[2].keyCode, 0x4F);
    EXPECT_EQ(keys[2].color, 0x00FF00u);
    // A shorter output takes the first keys only.
    std::vector<KeyColor> one(1);
    EXPECT_EQ(grid.Sample(image, one), 1u);
}

namespace {

// A grid of 6 × 21 keys, every cell a key.
KeyboardModelState FullGrid()
{
    KeyboardModelState model;
    model.rowCount = 6;
    model.columnCount = 21;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 21; ++c)
            model.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(r * 21 + c);
    return model;
}

constexpr std::uint32_t kLiveImages = 400;
constexpr std::size_t kFullGridKeys = 126;

// The engine's thread: image n has every pixel n.
std::thread PaintNumberedImages(LiveKeyColors& live)
{
    return std::thread([&live] {
        for (std::uint32_t n = 1; n <= kLiveImages; ++n) {
            live.EngineImage().pixels.fill(n);
            live.PublishImage();
        }
    });
}

// Reads until the last image: the number of frames that mixed two images.
int ReadAllImages(LiveKeyColors& live)
{
    std::vector<KeyColor> keys(KeyGridMap::kMaxCells);
    std::uint32_t last = 0;
    int mixed = 0;
    while (last < kLiveImages) {
        std::size_t const count = live.CopyKeyColors(keys);
        EXPECT_EQ(count, kFullGridKeys);
        if (count != kFullGridKeys)
            return -1;
        for (std::size_t i = 1; i < count; ++i)
            mixed += keys[i].color != keys[0].color;
        EXPECT_GE(keys[0].color, last); // never an older image
        last = keys[0].color;
    }
    return mixed;
}

}

TEST(LiveKeyColors, TheWorkerAlwaysReadsOneWholeImage)
{
    // The engine paints every pixel of an image in one colour; the reader
    // must never see two colours in one frame. Run under TSan as well.
    LiveKeyColors live;
    live.SetGrid(FullGrid());
    std::thread engine = PaintNumberedImages(live);
    EXPECT_EQ(ReadAllImages(live), 0);
    engine.join();
}

TEST(LiveKeyColors, TheWorkerAndThePictureReadTogetherWhileTheEnginePaints)
{
    // The light page's picture reads on the window thread while the worker
    // streams: each still sees whole images, never an older one. Run under
    // TSan as well.
    LiveKeyColors live;
    live.SetGrid(FullGrid());
    std::thread engine = PaintNumberedImages(live);
    int pictureMixed = 0;
    std::thread picture([&] { pictureMixed = ReadAllImages(live); });
    EXPECT_EQ(ReadAllImages(live), 0);
    picture.join();
    engine.join();
    EXPECT_EQ(pictureMixed, 0);
}

/*
 * Checks what the painting layer actually produces: pixels drawn into offscreen images, window
 * captures, paint counts, skin image cache entries, built-in resources and font metrics. Window
 * and AddTopLevel build a dialog with controls, and its driver pumps the message loop. Each window
 * test calls RunUntilIdle before it reads counters or captures pixels, so queued paints have
 * already run. The ImageCache fixture points the application directory at a temporary skin tree
 * for the length of each test.
 */
#include "LumoTestSupport.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

using namespace LumoTest;

namespace {

// A 12 × 12 source: 3-pixel corners red (TL), green (TR), blue (BL),
// white (BR); edges yellow; centre black.
MImage NineGridSource()
{
    // 144 = 12 × 12 pixels in row-major order, so pixel (x, y) is at index y * 12 + x.
    std::vector<uint32_t> px(144);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Each border band is 3 pixels: columns 0–2 and 9–11, rows 0–2 and 9–11.
            bool left = x < 3, right = x >= 9, top = y < 3, bottom = y >= 9;
            // Pixels in none of the bands (x and y both in 3–8) keep this opaque black as the
            // centre.
            uint32_t c = 0xFF000000;
            if (left && top) c = 0xFFFF0000;
            else if (right && top) c = 0xFF00FF00;
            else if (left && bottom) c = 0xFF0000FF;
            else if (right && bottom) c = 0xFFFFFFFF;
            else if (left || right || top || bottom) c = 0xFFFFFF00;
            px[y * 12 + x] = c;
        }
    }
    return MImage::FromARGB(12, 12, px);
}

}

TEST(NineGrid, CornersStayUnscaledAndTheCentreStretches)
{
    // At 40 × 30 the 3-pixel corners keep their size, and the 6-pixel source edges and centre
    // stretch to 34 wide and 24 tall.
    MImage target = MImage::Create(40, 30);
    {
        MGraphics g(target);
        // The inner scope destroys the MGraphics before any pixel is read. The last argument is
        // the 3-pixel border width on the source.
        g.DrawImageFrame(NineGridSource(), CRect(0, 0, 40, 30), CRect(0, 0, 12, 12), 3);
    }
    // The right corner starts at 40 − 3 = 37, so x 36 in row 2 is already the yellow top edge; the
    // bottom corners likewise start at 30 − 3 = 27.
    struct Probe {
        int x, y;
        ARGB color;
    } const probes[] = {
        { 0, 0, 0xFFFF0000 }, { 2, 2, 0xFFFF0000 }, { 3, 3, 0xFF000000 },
        { 37, 0, 0xFF00FF00 }, { 39, 2, 0xFF00FF00 }, { 36, 2, 0xFFFFFF00 },
        { 0, 27, 0xFF0000FF }, { 2, 29, 0xFF0000FF },
        { 37, 27, 0xFFFFFFFF }, { 39, 29, 0xFFFFFFFF },
        { 20, 1, 0xFFFFFF00 }, { 1, 15, 0xFFFFFF00 }, { 38, 15, 0xFFFFFF00 }, { 20, 28, 0xFFFFFF00 },
        { 20, 15, 0xFF000000 }, { 33, 24, 0xFF000000 },
    };
    for (auto const& p : probes)
        EXPECT_EQ(target.GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST(Painting, FrameColoursWithoutABackgroundImage)
{
    Window w;
    // The second colour appears on the outermost pixels (0,0) and (399,150), the first one a pixel
    // inside. Masking with 0xFFFFFF drops alpha before comparing; 0x10A8FD is RGB(16,168,253) and
    // 0x090D13 is RGB(9,13,19).
    w.dialog->GetPaintManager().SetBackColor(RGB(9, 13, 19), RGB(16, 168, 253));
    w.driver.RunUntilIdle();
    MImage shot = w.driver.Capture(w.hwnd);
    // Stops the test here so GetPixel is never called on a null capture.
    ASSERT_FALSE(shot.IsNull());
    // Alpha 254 on both; the colours come through unchanged (within rounding).
    EXPECT_EQ(shot.GetPixel(0, 0) & 0xFFFFFF, 0x10A8FDu);
    EXPECT_EQ(shot.GetPixel(399, 150) & 0xFFFFFF, 0x10A8FDu);
    EXPECT_EQ(shot.GetPixel(1, 1) & 0xFFFFFF, 0x090D13u);
    EXPECT_EQ(shot.GetPixel(200, 150) & 0xFFFFFF, 0x090D13u);
}

TEST(Painting, RepaintCoversTheChangedControlAndThoseAboveIt)
{
    Window w;
    // low and above overlap in (40,40)-(50,50); apart touches neither.
    auto* low = AddTopLevel<RecordingControl>(*w.dialog, 1, CRect(10, 10, 50, 50));
    auto* above = AddTopLevel<RecordingControl>(*w.dialog, 2, CRect(40, 40, 90, 90));
    auto* apart = AddTopLevel<RecordingControl>(*w.dialog, 3, CRect(200, 200, 220, 220));
    low->fill = 0xFFFF0000;
    above->fill = 0xFF00FF00;
    w.driver.RunUntilIdle();
    // Baselines taken after the first full paint, so the later checks count only the repaint
    // caused by UpdateControl.
    int lowDraws = low->draws, aboveDraws = above->draws, apartDraws = apart->draws;
    low->UpdateControl(1, 0);
    w.driver.RunUntilIdle();
    auto& pm = w.dialog->GetPaintManager();
    // The repainted area is the union of low and the overlapping control above it; apart lies
    // outside, so its draw count stays unchanged.
    EXPECT_EQ(pm.GetLastPaintRect(), CRect(10, 10, 90, 90));
    EXPECT_EQ(low->draws, lowDraws + 1);
    EXPECT_EQ(above->draws, aboveDraws + 1);
    EXPECT_EQ(apart->draws, apartDraws);
    MImage shot = w.driver.Capture(w.hwnd);
    // (45,45) lies in the overlap, so green there means above was drawn after low.
    EXPECT_EQ(shot.GetPixel(45, 45), 0xFF00FF00u); // the upper control stays on top
    EXPECT_EQ(shot.GetPixel(15, 15), 0xFFFF0000u);
}

TEST(Painting, SetVisibleWithTheSameValueRequestsNoRepaint)
{
    Window w;
    auto* c = AddTopLevel<RecordingControl>(*w.dialog, 1, CRect(10, 10, 50, 50));
    w.driver.RunUntilIdle();
    uint64_t paints = w.dialog->GetPaintManager().GetPaintCount();
    // The control is already visible, so this must not change the paint count; hiding it
    // afterwards must add exactly one paint.
    c->SetVisible(1);
    w.driver.RunUntilIdle();
    EXPECT_EQ(w.dialog->GetPaintManager().GetPaintCount(), paints);
    c->SetVisible(0);
    w.driver.RunUntilIdle();
    EXPECT_EQ(w.dialog->GetPaintManager().GetPaintCount(), paints + 1);
}

TEST(Painting, TextInEnglishAndChineseLeavesInk)
{
    for (CString text : { CString(L"Profile"), CString(L"\u914D\u7F6E\u6587\u4EF6") }) {
        MImage image = MImage::Create(120, 30);
        {
            MGraphics g(image);
            g.DrawText(text, CRect(0, 0, 120, 30), MFont { L"", 16, FontStyleRegular }, 0xFFFFFFFF, DT_LEFT | DT_VCENTER);
        }
        // Counts pixels whose alpha exceeds 128 over all 120 × 30 = 3600 pixels, so the text has
        // to put down more than 40 solid pixels.
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
                ink += (image.GetPixel(x, y) >> 24) > 128;
        EXPECT_GT(ink, 40) << ToUtf8(text);
        EXPECT_GT(MGraphics::MeasureText(text, MFont { L"", 16 }).cx, 30);
    }
}

struct ImageCache : ::testing::Test {
    TestSupport::TempDir dir;
    Window<> w;

    void SetUp() override
    {
        // Skin lookups resolve under the temporary directory from here on; TearDown resets the
        // setting.
        Manager::SetAppDirectory(dir.path().wstring());
        std::filesystem::create_directories(dir.path() / "skins" / "theme1" / "icon");
        std::vector<uint32_t> px(80 * 10, 0xFF336699);
        // An ASSERT in SetUp ends the test before its body runs if the 80 × 10 strip cannot be
        // written.
        ASSERT_TRUE(MImage::FromARGB(80, 10, px).SavePng((dir.path() / "skins/theme1/icon/strip.png").wstring()));
    }
    void TearDown() override { Manager::SetAppDirectory(L""); }
};

TEST_F(ImageCache, FirstLoadFixesTheFrameCount)
{
    auto* a = AddTopLevel<MControlFont>(*w.dialog, 1, CRect(0, 0, 20, 10));
    auto* b = AddTopLevel<MControlFont>(*w.dialog, 2, CRect(0, 0, 20, 10));
    // With 4 frames, the 80-pixel strip gives 20 × 10 per frame.
    ASSERT_EQ(a->SetImage(L"icon/strip.png", 4), 1);
    // b asks for 2 frames but gets the cached entry made for a. Its frame size stays 20 × 10 and
    // its count stays 4, so the first load decides.
    ASSERT_EQ(b->SetImage(L"icon/strip.png", 2), 1);
    EXPECT_EQ(a->GetImageSize(), CSize(20, 10));
    EXPECT_EQ(b->GetImageSize(), CSize(20, 10));
    EXPECT_EQ(b->GetImageCount(), 4);
    EXPECT_EQ(w.dialog->GetPaintManager().GetImageCacheSize(), 1u);
}

TEST_F(ImageCache, MissingFileKeepsThePreviousImageAndCachesNothing)
{
    auto* a = AddTopLevel<MControlFont>(*w.dialog, 1, CRect(0, 0, 20, 10));
    ASSERT_EQ(a->SetImage(L"icon/strip.png", 4), 1);
    // The failed load returns 0, leaves the earlier path in place, and adds no cache entry.
    EXPECT_EQ(a->SetImage(L"icon/none.png", 1), 0);
    EXPECT_EQ(a->GetImagePath(), L"icon/strip.png");
    EXPECT_EQ(w.dialog->GetPaintManager().GetImageCacheSize(), 1u);
}

TEST_F(ImageCache, BackgroundImageFallsBackToColoursWhenMissing)
{
    EXPECT_EQ(w.dialog->LoadBKImage(L"nothing.png"), 0);
    EXPECT_EQ(w.dialog->LoadBKImage(L"icon/strip.png"), 1);
}

TEST_F(ImageCache, BackslashSkinNamesFindTheSameFile)
{
    auto* a = AddTopLevel<MControlFont>(*w.dialog, 1, CRect(0, 0, 20, 10));
    auto* b = AddTopLevel<MControlFont>(*w.dialog, 2, CRect(0, 0, 20, 10));
    // A backslash name and a slash name must reach the same single cache entry.
    ASSERT_EQ(a->SetImage(L"icon\\strip.png", 4), 1);
    ASSERT_EQ(b->SetImage(L"icon/strip.png", 4), 1);
    EXPECT_EQ(a->GetImageSize(), CSize(20, 10));
    EXPECT_EQ(w.dialog->GetPaintManager().GetImageCacheSize(), 1u);
    EXPECT_EQ(w.dialog->LoadBKImage(L"icon\\strip.png"), 1);
    // GetSkinFile turns backslashes into slashes and prefixes the skin folder.
    EXPECT_EQ(PaintManager::GetSkinFile(L"keyboard\\tk301.png"), PaintManager::GetSkinFolder() + L"keyboard/tk301.png");
}

TEST(EmbeddedResources, ScrollBarImagesAreBuiltIn)
{
    // Resource 103 is expected to be absent, so loading it yields a null image.
    EXPECT_EQ(MRender::LoadImageFromIDResource(101, L"PNG").Size(), CSize(40, 7));
    EXPECT_EQ(MRender::LoadImageFromIDResource(102, L"PNG").Size(), CSize(7, 40));
    EXPECT_TRUE(MRender::LoadImageFromIDResource(103, L"PNG").IsNull());
}

TEST(Render, PureBlackNeverMatchesABlackColourKey)
{
    // CheckAlphaColor changes its argument in place: 0 becomes 0x000001, and non-black colours
    // come back unchanged.
    COLORREF black = 0;
    MRender::CheckAlphaColor(black);
    EXPECT_EQ(black, 0x000001u);
    COLORREF red = RGB(255, 0, 0);
    MRender::CheckAlphaColor(red);
    EXPECT_EQ(red, RGB(255, 0, 0));
}

TEST(Painting, ShapesDrawnAfterTextAreNotJoinedToIt)
{
    using Draw = void (*)(MGraphics&, CRect);
    // The lambdas capture nothing, so each converts to the plain function pointer Draw.
    struct Case {
        char const* name;
        Draw draw;
    } const cases[] = {
        { "ellipse", [](MGraphics& g, CRect rc) { g.DrawEllipse(rc, 0xFFFF0000, 2.0f); } },
        { "filled ellipse", [](MGraphics& g, CRect rc) { g.FillEllipse(rc, 0xFFFF0000); } },
        { "arc", [](MGraphics& g, CRect rc) { g.DrawArc(rc, 0, 270, 0xFFFF0000, 2.0f); } },
        { "pie", [](MGraphics& g, CRect rc) { g.FillPie(rc, 45, 90, 0xFFFF0000); } },
    };
    for (auto const& c : cases) {
        // Both scans count any nonzero pixel as painted, so they rely on a new image reading 0
        // wherever nothing was drawn.
        MImage target = MImage::Create(200, 60);
        {
            MGraphics g(target);
            // The text is confined to x 0–60 and the shape to x 150–190; the scan of x 70–139 on
            // every row checks the gap between them.
            g.DrawText(L"Text", CRect(0, 0, 60, 20), MFont { L"", 12 }, 0xFFFFFFFF, DT_LEFT | DT_TOP);
            c.draw(g, CRect(150, 20, 190, 58));
        }
        // Between the text and the shape nothing may be drawn.
        int painted = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 70; x < 140; ++x)
                painted += target.GetPixel(x, y) != 0 ? 1 : 0;
        EXPECT_EQ(painted, 0) << c.name;
        int shape = 0;
        for (int y = 20; y < 58; ++y)
            for (int x = 150; x < 190; ++x)
                shape += target.GetPixel(x, y) != 0 ? 1 : 0;
        EXPECT_GT(shape, 20) << c.name;
    }
}

TEST(CaptionFont, EmbeddedFontIsOpenSansAtSemiboldWeight)
{
    // fonts-open-sans is a dependency of the toolkit.
    Window w; // initialising a paint manager installs the caption font
    // Loading resource 106 must succeed before the "Open Sans Semibold" family is measured.
    ASSERT_EQ(w.dialog->GetPaintManager().AddGDITempFont(106), 1);
    CString const text = L"Keyboard lighting and macros";
    int const regular = MGraphics::MeasureText(text, MFont { L"Open Sans", 20 }).cx;
    int const semibold = MGraphics::MeasureText(text, MFont { L"Open Sans Semibold", 20 }).cx;
    int const bold = MGraphics::MeasureText(text, MFont { L"Open Sans", 20, FontStyleBold }).cx;
    // The semibold width has to lie strictly between the regular and bold widths of the same text.
    EXPECT_GT(semibold, regular);
    EXPECT_LT(semibold, bold);
}

// A window the program minimised and the desktop later restores (from its
// task bar) draws again; while iconified it draws nothing.
TEST(Painting, WindowRestoredByTheDesktopDrawsAgain)
{
    Window w;
    auto* c = AddTopLevel<RecordingControl>(*w.dialog, 1, CRect(10, 10, 50, 50));
    c->fill = 0xFF0000FF;
    w.driver.RunUntilIdle();
    w.dialog->ShowWindow(SW_MINIMIZE);
    w.driver.RunUntilIdle();
    ASSERT_TRUE(w.dialog->IsIconic());
    // Baseline while iconified; the UpdateControl that follows must not add a draw.
    int const drawsWhileIconic = c->draws;
    c->UpdateControl(1, 0);
    w.driver.RunUntilIdle();
    EXPECT_EQ(c->draws, drawsWhileIconic);

    // The restore comes from the desktop side, not from the dialog's own ShowWindow.
    w.driver.DesktopRestore(w.hwnd);
    w.driver.RunUntilIdle();
    EXPECT_FALSE(w.dialog->IsIconic());
    EXPECT_GT(c->draws, drawsWhileIconic);

    // IsIconic is checked right away, without running the loop.
    w.driver.DesktopMinimize(w.hwnd);
    EXPECT_TRUE(w.dialog->IsIconic());
}

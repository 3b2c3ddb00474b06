// The frame, its pages, the dispatch tables and the text reload.
#include "MainWindowFixture.h"

#include "keys/ForbiddenNames.h"
#include "app/NoKeyboardPage.h"
#include "app/worker/TaskCodes.h"

using namespace MainWindowTest;

namespace {

// Uses the fixture as it is; each test opens its own window.
class MainWindowFrame : public MainWindowFixture { };

// Pages in tab order: container id and title text.
struct PageRow {
    // Control id of the page's container; the page's title control sits at this id plus
    // kIdPageTitleOffset.
    unsigned container;
    // Text number used both as the tab text and as the page title.
    int title;
};
// Rows follow tab order from tab item 1. Item 0 is the hidden item for the page without keyboard,
// so row i matches item i + 1.
constexpr PageRow kPages[] = {
    { kIdPageKeys, 51 },
    { kIdPageMacros, 52 },
    { kIdPageLighting, 53 },
    { kIdPageSettings, 55 },
};

}

TEST_F(MainWindowFrame, IsACaptionlessWindowOf1280By720WithTheDeviceNameAsTitle)
{
    KeyboardDlg& window = Open();
    CRect client;
    window.GetClientRect(client);
    EXPECT_EQ(client, CRect(0, 0, 1280, 720));
    EXPECT_TRUE(window.GetStyle() & WS_POPUP);
    CString title;
    window.GetWindowTextW(title);
    EXPECT_EQ(title, Manager::GetDeviceName());
}

TEST_F(MainWindowFrame, BuildsEveryFrameControlAndTheCaptionsOfTheDescriptionFile)
{
    KeyboardDlg& window = Open();
    // Each id must name a control right after Open; a missing one is reported with its id.
    for (unsigned id : { 30u, 31u, 32u, 33u, 34u, 36u, 37u, 38u, 39u, 40u, 41u, 42u, 44u, 46u, 47u, 48u, 49u, 50u, 56u })
        EXPECT_NE(window.GetControl(id), nullptr) << "control " << id;
    EXPECT_EQ(TitleOf(kIdProductCaption), MainFrame::kProductCaption);
    EXPECT_EQ(TitleOf(kIdVersionCaption), L"Ver: 1.0.0");
    EXPECT_EQ(TitleOf(kIdCopyrightCaption), window.Description().copyright);
    EXPECT_FALSE(window.Description().copyright.empty());
    // One tile per keyboard of config.xml.
    EXPECT_EQ(window.Frame().DeviceSelector()->GetDeviceCount(), 3);
}

TEST_F(MainWindowFrame, TabBarHoldsThePagesWithTheirTitlesAndHidesTheItemWithoutKeyboard)
{
    KeyboardDlg& window = Open();
    MTabCtrl* tabs = window.Frame().TabControl();
    ASSERT_NE(tabs, nullptr);
    // Five items: the hidden no-keyboard item plus the four pages of kPages.
    ASSERT_EQ(tabs->GetItemCount(), 5);
    EXPECT_EQ(tabs->GetItemInfo(0)->visible, 0);
    EXPECT_EQ(tabs->GetSelectItem(), 0);
    for (size_t i = 0; i < std::size(kPages); ++i) {
        TabItemInfo* item = tabs->GetItemInfo(static_cast<int>(i) + 1);
        EXPECT_EQ(item->text, Text(kPages[i].title));
        EXPECT_EQ(item->page, window.GetControl(kPages[i].container));
        EXPECT_EQ(TitleOf(kPages[i].container + kIdPageTitleOffset), Text(kPages[i].title));
        EXPECT_FALSE(Text(kPages[i].title).empty());
    }
    // Before a keyboard is found the page without keyboard shows text 61.
    EXPECT_TRUE(Visible(kIdPageNoKeyboard));
    EXPECT_EQ(TitleOf(NoKeyboardPage::kIdMessage), Text(61));
}

TEST_F(MainWindowFrame, StartQueuesTheVersionCheckThenTheFirstConnection)
{
    KeyboardDlg& window = Open();
    // startWorker is false, so both tasks queued by Open stay in the queue in order: the software
    // check first, then the first connection.
    ASSERT_EQ(window.Tasks().Size(), 2u);
    EXPECT_EQ(window.Tasks().Front()->code, kTaskCheckSoftware);
    window.Tasks().PopFront();
    EXPECT_EQ(window.Tasks().Front()->code, kTaskFirstConnection);
}

TEST_F(MainWindowFrame, LoadsModel301WithItsKeyboardPictureOnTheKeyAndLightPages)
{
    KeyboardDlg& window = Open();
    auto model = window.ModelTables();
    EXPECT_EQ(model->deviceType, 301);
    EXPECT_EQ(model->modelName, L"TK301");
    // The model's picture has 108 key items, and opening creates the model's database file under
    // the data folder.
    EXPECT_EQ(window.Frame().PageForPicture(kPageKeys)->KeyItems().size(), 108u);
    EXPECT_TRUE(std::filesystem::exists(m_data.path() / "db" / "TK301_data_v1.db"));
}

TEST_F(MainWindowFrame, UnknownNotificationsAndMessagesAreNotHandled)
{
    KeyboardDlg& window = Open();
    // Unknown control ids, such as 9999 and 1, return 0 for a click.
    EXPECT_EQ(window.OnMessage(9999, NOTIFY_CLICK, 0, 0), 0);
    EXPECT_EQ(window.OnMessage(1, NOTIFY_CLICK, 0, 0), 0);
    EXPECT_FALSE(window.WindowMessages().Handles(0x7777));
    // A known control with another code is taken but does nothing.
    EXPECT_EQ(window.OnMessage(kIdCloseButton, NOTIFY_LBUTTONDOWN, 0, 0), 1);
    EXPECT_TRUE(m_modalTitles.empty());
    EXPECT_TRUE(m_exitCodes.empty());
}

// The first row whose id range holds the id decides. For example, 90 matches row 88–95, so the
// any-code row for 90 never runs. 95 with LBUTTONDOWN returns 1 but runs nothing, and 96 and 87
// match no row and return 0.
TEST(NotificationTable, FirstRowHoldingTheIdDecidesAndRunsOnlyForItsCode)
{
    NotificationTable table;
    std::vector<std::string> calls;
    table.Add(88, 95, NOTIFY_CLICK, [&](unsigned id, unsigned, WPARAM, LPARAM) { calls.push_back("colour " + std::to_string(id)); });
    table.Add(90, NotificationTable::kAnyCode, [&](unsigned, unsigned, WPARAM, LPARAM) { calls.push_back("never"); });
    table.Add(66, NotificationTable::kAnyCode, [&](unsigned, unsigned code, WPARAM, LPARAM) { calls.push_back("list " + std::to_string(code)); });

    struct Case {
        unsigned id;
        unsigned code;
        LRESULT result;
    } const cases[] = { { 90, NOTIFY_CLICK, 1 }, { 95, NOTIFY_LBUTTONDOWN, 1 }, { 66, 27, 1 }, { 96, NOTIFY_CLICK, 0 }, { 87, NOTIFY_CLICK, 0 } };
    for (Case const& c : cases)
        EXPECT_EQ(table.Dispatch(c.id, c.code, 0, 0), c.result) << c.id;
    EXPECT_EQ(calls, (std::vector<std::string> { "colour 90", "list 27" }));
}

TEST(WindowMessageTable, MessagesWithoutRowArePassedOn)
{
    WindowMessageTable table;
    table.Add(2022, [](WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); });
    // A row's handler result is returned as is; a message without a row gives nullopt so the
    // caller passes it on.
    EXPECT_EQ(table.Dispatch(2022, 2, 3), 5);
    EXPECT_EQ(table.Dispatch(2023, 2, 3), std::nullopt);
}

TEST_F(MainWindowFrame, Message2022ReloadsEveryTextWithoutRebuildingControls)
{
    KeyboardDlg& window = Open();
    // A status title and the connected state are set first, so the reload must also redo texts set
    // at run time.
    window.SetStatusTitle(60);
    window.ShowConnected(51, "icon\\icon_keyboard.png", 1);
    MControl* tabs = window.GetControl(kIdTabControl);
    MControl* keysTitle = window.GetControl(kIdPageKeys + kIdPageTitleOffset);
    size_t controls = window.GetControls()->Size();
    std::wstring englishKeys = Text(51);

    // The language changes to Simplified Chinese. After the reload message every text follows,
    // while the controls stay the same objects and their count is unchanged.
    SetCurrentLanguageId(kLanguageChineseSimplified);
    window.SendMessageW(kMsgReloadTexts, 0, 0);

    EXPECT_NE(Text(51), englishKeys);
    EXPECT_EQ(window.GetControl(kIdTabControl), tabs);
    EXPECT_EQ(window.GetControl(kIdPageKeys + kIdPageTitleOffset), keysTitle);
    EXPECT_EQ(window.GetControls()->Size(), controls);
    EXPECT_EQ(window.Frame().TabControl()->GetItemInfo(1)->text, Text(51));
    EXPECT_EQ(TitleOf(kIdPageKeys + kIdPageTitleOffset), Text(51));
    EXPECT_EQ(TitleOf(kIdStatusTitle), Text(60));
    EXPECT_EQ(TitleOf(kIdDeviceLabel), Text(51));
    EXPECT_EQ(TitleOf(NoKeyboardPage::kIdMessage), Text(61));
    EXPECT_EQ(window.GetControl(kIdCloseButton)->GetTooltip(), Text(171));
    // The tray menu follows too.
    EXPECT_EQ(m_tray->shown.menu, (std::vector<TrayIcon::MenuItem> { { 200, Text(10) }, { 100, Text(11) } }));
}

TEST(ForbiddenNames, FifteenWordsFoundInAnyLetterCase)
{
    // The list is filled before it is read. The match ignores letter case and finds nothing in an
    // empty string.
    FillForbiddenNames();
    EXPECT_EQ(ForbiddenNames().size(), 15u);
    EXPECT_TRUE(ContainsForbiddenWord(L"My SHIT profile"));
    EXPECT_TRUE(ContainsForbiddenWord(L"游戏傻逼"));
    EXPECT_FALSE(ContainsForbiddenWord(L"Gaming 1"));
    EXPECT_FALSE(ContainsForbiddenWord(L""));
}

TEST_F(MainWindowFrame, EmptySpotsDragTheWindowAndControlsDoNot)
{
    Open();
    struct Case {
        CPoint press;
        bool moves;
    } const cases[] = {
        { CPoint(700, 600), true },  // the page area without keyboard
        { CPoint(900, 30), true },   // the caption band
        { CPoint(95, 688), false },  // a device tile
        { CPoint(1206, 30), false }, // the minimise button
    };
    // DragMovesWindow puts the window back after each press, so the cases do not affect each
    // other.
    for (Case const& c : cases)
        EXPECT_EQ(DragMovesWindow(c.press), c.moves) << c.press.x << "," << c.press.y;
}

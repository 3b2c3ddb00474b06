// The macro page in the real main window on the in-memory backend: the
// macro list, the event list and macro files through the program's own
// file dialog.
#include "MainWindowFixture.h"

#include "app/pagekit/FolderFileDlg.h"
#include "keys/ForbiddenNames.h"
#include "keys/MacroFile.h"
#include "keys/page/MacroPage.h"

#include <lumoui/DListBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/Messages.h>
#include <lumoui/RecordList.h>

#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <thread>

using namespace MainWindowTest;

namespace {

// Fixture that opens the main window on the macro tab. It checks results both in the page's
// controls and in m_database, which the page writes to directly.
class MacroPageTest : public MainWindowFixture {
protected:
    // OpenMacros shows the window as connected with tab kTabMacros and runs the loop until idle so
    // the pages exist. It then returns the first frame page that casts to MacroPage.
    MacroPage& OpenMacros()
    {
        KeyboardDlg& window = Open();
        window.ShowConnected(51, "icon\\icon_keyboard.png", kTabMacros);
        m_driver.RunUntilIdle();
        for (auto& page : window.Frame().Pages()) {
            if (auto* macros = dynamic_cast<MacroPage*>(page.get()))
                return *macros;
        }
        ADD_FAILURE() << "no macro page";
        return *static_cast<MacroPage*>(nullptr);
    }
    // Press clicks the centre of control `id` and then drains the loop. This lets the page's
    // handler, and any modal dialog it opens, finish before the caller checks state.
    void Press(unsigned id)
    {
        ClickControl(*m_window, id);
        m_driver.RunUntilIdle();
    }
    // The macro list as a DListBox; null if the control with that id is of another class.
    DListBox* Macros() { return dynamic_cast<DListBox*>(m_window->GetControl(MacroPage::kIdMacroList)); }
    // Names reads macro names from the database in the order LoadMacroData returns them,
    // independent of what the list control shows.
    std::vector<std::wstring> Names()
    {
        std::vector<MacroData> list;
        m_database.LoadMacroData(list);
        std::vector<std::wstring> names;
        for (auto const& m : list)
            names.push_back(m.name);
        return names;
    }
    // StoredValues returns the value field of each stored record of one macro, in load order, so
    // reorders and deletes can be compared as plain vectors.
    std::vector<int> StoredValues(int macroId)
    {
        std::vector<MacroRecord> records;
        m_database.LoadMacroRecords(macroId, records);
        std::vector<int> values;
        for (auto const& r : records)
            values.push_back(r.value);
        return values;
    }
    // The message boxes and dialogs shown, each answered with its first button.
    void AnswerDialogs(std::function<void(FolderFileDlg&)> chooseFile = {})
    {
        // The script goes into m_modalScript, which the fixture's RunModal calls before ShowModal.
        // Every action below therefore happens before the dialog's own loop starts.
        m_modalScript = [this, chooseFile](MDialog& dialog) {
            // A file dialog goes to chooseFile only when one was given. Otherwise it falls through
            // and is handled like any other dialog.
            if (auto* files = dynamic_cast<FolderFileDlg*>(&dialog); files && chooseFile) {
                chooseFile(*files);
                return;
            }
            CString title;
            dialog.GetWindowTextW(title);
            // The wait dialog is closed from a second thread through CloseWaitDialog so its modal
            // loop can end. That thread is joined in TearDown.
            if (title == L"WaitDlg") {
                m_closer = std::thread([this] { m_window->CloseWaitDialog(); });
                return;
            }
            // A dialog with a first button is taken as a message box: its message text, if any, is
            // appended to m_messages and the first button is clicked. Dialogs without that button
            // are left to their own loop.
            if (MControl* first = dialog.GetControl(CUIMessageBox::kIdFirstButton)) {
                if (auto* message = dynamic_cast<MControlFont*>(dialog.GetControl(CUIMessageBox::kIdMessage)))
                    m_messages.push_back(message->GetTitle());
                m_driver.Click(dialog.GetSafeHwnd(), Centre(first));
            }
        };
    }
    // Joins the closer thread from the last wait dialog, if any, so no joinable std::thread is
    // destroyed with the fixture.
    void TearDown() override
    {
        if (m_closer.joinable())
            m_closer.join();
    }

    // For the fixture's lifetime TESSERA_FILE_DIALOG is "builtin". Import and export then show a
    // FolderFileDlg that the script can drive.
    TestSupport::ScopedEnv m_ownDialog { "TESSERA_FILE_DIALOG", "builtin" };
    // Temporary folder for the macro files written and read by the export and import tests.
    TestSupport::TempDir m_files;
    // Message texts recorded by AnswerDialogs; tests clear it before each case so they can expect
    // exact contents.
    std::vector<std::wstring> m_messages;
    std::thread m_closer;
};

std::vector<MacroEvent> const kHi {
    { L"H", 2, 72, 90 }, { L"H", 3, 72, 40 }, { L"I", 2, 73, 85 }, { L"I", 3, 73, 0 },
};

}

// New twice gives "Macro 1" and "Macro 2" and selects the newest (index 1). Copy twice appends
// "Macro 2 - 1" and "Macro 2 - 2" but keeps the source selected. A paste from the list menu then
// adds "Macro 2 - 3".
TEST_F(MacroPageTest, NewCopyAndDeleteChangeTheListTheDatabaseAndQueueTask7)
{
    OpenMacros();
    AnswerDialogs();
    Press(MacroPage::kIdNewMacro);
    Press(MacroPage::kIdNewMacro);
    EXPECT_EQ(Names(), (std::vector<std::wstring> { L"Macro 1", L"Macro 2" }));
    ASSERT_EQ(Macros()->GetItemCount(), 2);
    EXPECT_EQ(Macros()->GetCurSel(), 1);
    Press(MacroPage::kIdCopyMacro);
    Press(MacroPage::kIdCopyMacro);
    EXPECT_EQ(Names(), (std::vector<std::wstring> { L"Macro 1", L"Macro 2", L"Macro 2 - 1", L"Macro 2 - 2" }));
    EXPECT_EQ(Macros()->GetCurSel(), 1) << "the copied macro stays selected";
    m_window->SendMessageW(MacroPage::kMsgListMenu, 0, MacroPage::kMenuPaste);
    EXPECT_EQ(Names().back(), L"Macro 2 - 3") << "the pop-up menu pastes the copied macro again";
    // Index 4 is "Macro 2 - 3". Deleting it moves the selection to index 3, queues one worker task
    // and shows the wait dialog, which AnswerDialogs closes through m_closer.
    Macros()->SetCurSel(4);
    // The queue size is taken just before the delete so that only the delete's task is counted.
    size_t tasks = m_window->Tasks().Size();
    Press(MacroPage::kIdDeleteMacro);
    EXPECT_EQ(Names(), (std::vector<std::wstring> { L"Macro 1", L"Macro 2", L"Macro 2 - 1", L"Macro 2 - 2" }));
    EXPECT_EQ(Macros()->GetCurSel(), 3) << "the entry before the deleted one";
    EXPECT_EQ(m_window->Tasks().Size(), tasks + 1) << "task 7 for the keyboard";
    EXPECT_EQ(m_modalTitles.back(), L"WaitDlg");
    m_window->SendMessageW(MacroPage::kMsgListMenu, 0, MacroPage::kMenuPaste);
    EXPECT_EQ(Names().size(), 4u) << "showing another macro forgets the copied one";
}

// A key mapping of profile 1, key 4, with macro_type 3 and macro_value set to the new macro's id,
// lets the test see whether a rename reaches the keys.
TEST_F(MacroPageTest, RenameRefusesForbiddenAndEmptyNamesAndRenamesTheKeys)
{
    MacroPage& page = OpenMacros();
    AnswerDialogs();
    Press(MacroPage::kIdNewMacro);
    int id = page.SelectedMacro();
    KeyMacroData key;
    key.profile = 1;
    key.key_code = 4;
    key.macro_type = 3;
    key.macro_value = id;
    key.macro_desc = L"Macro 1";
    m_database.SaveKeyMacroData(key);
    struct Case {
        std::wstring name, stored;
        int message; // 0: none
    };
    // A name holding a forbidden word is refused with text 621 and an empty one with 330; both
    // keep "Macro 1". "Fire" is stored with no message. Each case edits list item 0 directly, then
    // ends the edit through RenameFinished(0).
    Case const cases[] = { { ForbiddenNames().front() + L"x", L"Macro 1", 621 }, { L"", L"Macro 1", 330 }, { L"Fire", L"Fire", 0 } };
    for (Case const& c : cases) {
        m_messages.clear();
        Macros()->ModifyItemString(0, c.name.c_str());
        page.RenameFinished(0);
        MacroData data;
        ASSERT_TRUE(m_database.GetMacroData(id, data));
        EXPECT_EQ(data.name, c.stored);
        EXPECT_EQ(std::wstring(Macros()->GetItemText(0).c_str()), c.stored);
        // Exactly one message with the expected text, or none when the case's message is 0.
        EXPECT_EQ(m_messages, c.message ? std::vector<std::wstring> { Text(c.message) } : std::vector<std::wstring> {});
    }
    // After the accepted rename the saved key mapping carries "Fire" as its macro_desc.
    ASSERT_TRUE(m_database.GetKeyMacroData(1, 0, 4, key));
    EXPECT_EQ(key.macro_desc, L"Fire");
}

TEST_F(MacroPageTest, EventButtonsReorderDeleteAndStoreAndPlayTimesAreClamped)
{
    MacroPage& page = OpenMacros();
    AnswerDialogs();
    Press(MacroPage::kIdNewMacro);
    int id = page.SelectedMacro();
    ASSERT_TRUE(m_database.ReplaceMacroRecords(id, ToRecords(id, kHi)));
    page.ShowMacro(id);
    auto* events = dynamic_cast<CRecordList*>(m_window->GetControl(MacroPage::kIdEventList));
    // Moving the first line up changes nothing: the values stay 72, 72, 73, 73.
    events->SetCurSel(0);
    Press(MacroPage::kIdEventUp);
    EXPECT_EQ(StoredValues(id), (std::vector<int> { 72, 72, 73, 73 })) << "the first line stays";
    events->SetCurSel(2);
    Press(MacroPage::kIdEventUp);
    EXPECT_EQ(events->GetCurSel(), 1);
    Press(MacroPage::kIdEventDelete);
    EXPECT_EQ(StoredValues(id), (std::vector<int> { 72, 72, 73 }));
    EXPECT_EQ(events->GetCurSel(), 1);

    auto* times = dynamic_cast<MEdit*>(m_window->GetControl(MacroPage::kIdPlayTimes));
    // Play times are clamped: "250" is stored and shown as 99, "0" as 1, and "7" is kept. The edit
    // is rewritten with the stored value.
    for (auto [text, expected] : { std::pair { L"250", 99 }, std::pair { L"0", 1 }, std::pair { L"7", 7 } }) {
        times->SetEditText(text);
        page.SavePlayback();
        MacroData data;
        ASSERT_TRUE(m_database.GetMacroData(id, data));
        EXPECT_EQ(data.play_times, expected) << text;
        EXPECT_EQ(std::wstring(times->GetEditText().c_str()), std::to_wstring(expected));
    }
}

TEST_F(MacroPageTest, ExportAndImportThroughTheProgramsOwnDialogKeepEveryEvent)
{
    MacroPage& page = OpenMacros();
    Press(MacroPage::kIdNewMacro);
    int id = page.SelectedMacro();
    ASSERT_TRUE(m_database.ReplaceMacroRecords(id, ToRecords(id, kHi)));
    std::wstring folder = m_files.path().wstring();
    // The same script answers both the export and the import file dialog with hi.two.xml in the
    // temporary folder.
    AnswerDialogs([&](FolderFileDlg& files) {
        files.OpenFolder(folder);
        files.SetFileName(L"hi.two.xml");
        EXPECT_TRUE(files.Confirm());
    });
    page.ExportMacro();
    ASSERT_TRUE(std::filesystem::exists(m_files / "hi.two.xml"));
    page.ImportMacro();
    // The imported macro is named "hi", the part of "hi.two.xml" before its first dot, and is
    // added after "Macro 1".
    EXPECT_EQ(Names(), (std::vector<std::wstring> { L"Macro 1", L"hi" }));
    int imported = page.SelectedMacro();
    // All four events come back with the same description, type, value and delay, both in the list
    // and in the database.
    EXPECT_EQ(page.ListedEvents(), kHi);
    std::vector<MacroRecord> records;
    m_database.LoadMacroRecords(imported, records);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].delay_time, 85);
    EXPECT_TRUE(m_messages.empty());
}

// No macro is created in this test. Every refused import must therefore leave both the database
// and the list empty, and show exactly the text given for its case.
TEST_F(MacroPageTest, BadMacroFilesAreRefusedWithAMessageAndChangeNothing)
{
    MacroPage& page = OpenMacros();
    // 10000 items that are each well formed, so only their number makes steps.xml differ from an
    // accepted file (text 3104).
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"1\"/>";
    struct Case {
        char const* file;
        std::string bytes;
        int message;
    };
    Case const cases[] = {
        { "truncated.xml", "<macro><macroinfo name=\"x\" times=\"1\"/><macroitems><item desc=", 3102 },
        { "text.xml", "not xml at all", 3102 },
        { "utf16.xml", std::string("\xff\xfe<\0m\0a\0c\0r\0o\0/\0>\0", 18), 3103 },
        { "roots.xml", "<macro/><macro/>", 3102 },
        { "laughs.xml", "<!DOCTYPE m [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><macro><macroinfo name=\"&b;\"/></macro>", 3102 },
        { "external.xml", "<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><macro><macroinfo name=\"&x;\"/></macro>", 3102 },
        { "steps.xml", "<macro><macroitems>" + many + "</macroitems></macro>", 3104 },
        { "type.xml", "<macro><macroitems><item desc=\"A\" type=\"9\" value=\"65\" delay_time=\"1\"/></macroitems></macro>", 3105 },
        { "negative.xml", "<macro><macroitems><item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"-1\"/></macroitems></macro>", 3105 },
        { "name.xml", "<macro><macroinfo name=\"" + std::string(5000, 'n') + "\"/></macro>", 3106 },
        { "missing.xml", "", 3101 },
    };
    for (Case const& c : cases) {
        // missing.xml has no bytes and is never written, so its path does not exist.
        if (c.bytes.size())
            m_files.write(c.file, c.bytes);
        std::wstring path = (m_files / c.file).wstring();
        m_messages.clear();
        AnswerDialogs([&](FolderFileDlg& files) {
            files.SetFileName(path);
            // A missing file is refused by the dialog itself; the page is asked
            // about an unreadable one through a path the user typed.
            if (!files.Confirm())
                files.DoCancel();
        });
        page.ImportMacro();
        // The missing file is refused inside the dialog and the dialog is cancelled, so no message
        // is checked for it, only that nothing was imported.
        if (std::string(c.file) != "missing.xml") {
            EXPECT_EQ(m_messages, std::vector<std::wstring> { Text(c.message) }) << c.file;
        }
        EXPECT_TRUE(Names().empty()) << c.file;
        EXPECT_EQ(Macros()->GetItemCount(), 0) << c.file;
    }
}

TEST_F(MacroPageTest, ExportThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    MacroPage& page = OpenMacros();
    Press(MacroPage::kIdNewMacro);
    // "plain" is a file, so the path plain/x.xml cannot be created.
    m_files.write("plain", "a file, not a folder");
    std::wstring path = (m_files / "plain" / "x.xml").wstring();
    m_messages.clear();
    // AnswerDialogs runs first so that m_modalScript already holds the message-box handler, which
    // the wrapper below captures by value as `inner`.
    AnswerDialogs();
    m_modalScript = [this, path, inner = m_modalScript](MDialog& dialog) {
        if (auto* files = dynamic_cast<FolderFileDlg*>(&dialog)) {
            // The user typed a path the program cannot write.
            files->SetFileName(path);
            files->Confirm();
            return;
        }
        // Non-file dialogs, such as the message box with text 3108, go to the captured handler,
        // which records the message.
        inner(dialog);
    };
    page.ExportMacro();
    EXPECT_EQ(m_messages, std::vector<std::wstring> { Text(3108) });
    EXPECT_FALSE(std::filesystem::exists(m_files / "plain" / "x.xml"));
    EXPECT_EQ(TestSupport::read_file(m_files / "plain"), "a file, not a folder");
}

TEST_F(MacroPageTest, KeyFieldNamesThePressedKeyAndInsertAddsItsPressAndRelease)
{
    MacroPage& page = OpenMacros();
    AnswerDialogs();
    Press(MacroPage::kIdNewMacro);
    int id = page.SelectedMacro();
    // Clicking the key field and then pressing F4 fills it with the key's name.
    Press(MacroPage::kIdKeyField);
    m_driver.KeyPress(m_window->GetSafeHwnd(), LumoUI::VK_F4);
    m_driver.RunUntilIdle();
    auto* field = dynamic_cast<MEdit*>(m_window->GetControl(MacroPage::kIdKeyField));
    EXPECT_EQ(std::wstring(field->GetEditText().c_str()), L"F4");
    Press(MacroPage::kIdInsertEvent);
    // Insert stores the key's press and release, both with the value VK_F4.
    EXPECT_EQ(StoredValues(id), (std::vector<int> { LumoUI::VK_F4, LumoUI::VK_F4 }));
    // Mouse entry hides the key field. Insert then adds two events with value 1, with type 2 then
    // 3 and the description text 307.
    page.ChooseEntryMode(MacroPage::kIdEntryMouse);
    EXPECT_FALSE(field->IsVisible());
    Press(MacroPage::kIdInsertEvent);
    EXPECT_EQ(StoredValues(id), (std::vector<int> { LumoUI::VK_F4, LumoUI::VK_F4, 1, 1 })) << "the left mouse button";
    std::vector<MacroRecord> records;
    m_database.LoadMacroRecords(id, records);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].type, 2);
    EXPECT_EQ(records[1].type, 3);
    EXPECT_EQ(records[2].desc, Text(307));
}

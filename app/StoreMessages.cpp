#include "app/StoreMessages.h"

#include "app/KeyboardDlg.h"
#include "app/pagekit/LanguageTexts.h"
#include "platform/base/PathText.h"
#include "store/DeviceDatabase.h"

#include <cstdlib>
#include <memory>

namespace Tessera {

using namespace LumoUI;

namespace {

// Before a device change the main window closes the program's pop-ups by
// their titles, and discovery runs at every start. A notice about the
// user's files has nothing to do with the keyboard and must stay until the
// user has read it, so its box goes by a title the closing leaves alone.
constexpr wchar_t kNoticeBoxTitle[] = L"StoreMessageBox";

std::wstring ShownPath(std::string const& path)
{
    char const* home = std::getenv("HOME");
    std::string const prefix = home && *home ? std::string(home) + "/" : std::string();
    if (!prefix.empty() && path.starts_with(prefix) && prefix != "/")
        return L"~/" + FromNativePath(path.substr(prefix.size()));
    return FromNativePath(path);
}

}

std::wstring StoreNoticeMessage(StoreNotice const& notice)
{
    int text = kTextStoreCannotWrite;
    std::string const* file = &notice.path;
    switch (notice.kind) {
    case StoreNoticeKind::DamagedFileKept:
        text = kTextStoreDamagedFileKept;
        file = &notice.keptPath;
        break;
    case StoreNoticeKind::DamagedFileNotKept:
        text = kTextStoreDamagedFileNotKept;
        break;
    case StoreNoticeKind::CannotOpen:
        text = kTextStoreCannotOpen;
        break;
    case StoreNoticeKind::CannotWrite:
        break;
    }
    std::wstring message = DialogText(text);
    if (auto at = message.find(L"%s"); at != std::wstring::npos)
        message.replace(at, 2, ShownPath(*file));
    return message;
}

void WatchStoreNotices(KeyboardDlg& window, DeviceDatabase& database, ModalRunner modalRunner)
{
    ModalRunner runner = [modalRunner](MDialog& box) {
        box.SetWindowTextW(kNoticeBoxTitle);
        return modalRunner(box);
    };
    auto showing = std::make_shared<bool>(false);
    window.WindowMessages().Add(kMsgShowStoreNotices, [&window, &database, runner, showing](WPARAM, LPARAM) {
        // A notice that arrives while a box is open is taken by the loop
        // below once the box closes, not stacked on top of it.
        if (*showing)
            return LRESULT { 1 };
        *showing = true;
        for (auto notices = database.TakeNotices(); !notices.empty(); notices = database.TakeNotices()) {
            for (StoreNotice const& notice : notices)
                ShowMessageBox(StoreNoticeMessage(notice), &window, DialogText(kTextStoreTitle), kMessageBoxOk, runner);
        }
        *showing = false;
        return LRESULT { 1 };
    });
    HWND handle = window.GetSafeHwnd();
    database.SetNoticeListener([handle] { PostMessageW(handle, kMsgShowStoreNotices, 0, 0); });
}

void StopWatchingStoreNotices(DeviceDatabase& database)
{
    database.SetNoticeListener(nullptr);
}

}

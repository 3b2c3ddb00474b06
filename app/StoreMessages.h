#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "store/StoreNotice.h"

#include <string>

namespace Tessera {

class DeviceDatabase;
class KeyboardDlg;

// Language texts of the configuration database's notices. The messages
// carry "%s" where the file's name goes.
enum StoreMessageText : int {
    kTextStoreTitle = 580,
    kTextStoreDamagedFileKept = 581,    // names the kept file
    kTextStoreCannotWrite = 582,        // names the database file
    kTextStoreCannotOpen = 583,         // names the database file
    kTextStoreDamagedFileNotKept = 584, // names the database file
};

// Posted to the main window when the database has notices waiting.
constexpr unsigned kMsgShowStoreNotices = 2110;

// The message for `notice` in the current language, naming the file it is
// about, with the home folder written as "~".
std::wstring StoreNoticeMessage(StoreNotice const& notice);

// Window thread. From now on every notice of `database` is shown once in the
// program's message box over `window`, which stays open until the user
// answers it (device changes, which close the other pop-ups, leave it). The database only posts a message, so
// the box never opens inside the data operation that raised the notice;
// notices raised while a box is open follow it. Notices waiting already
// (those of the first model load) are shown too.
void WatchStoreNotices(KeyboardDlg& window, DeviceDatabase& database, ModalRunner runner);
// Ends it; call before the window goes away.
void StopWatchingStoreNotices(DeviceDatabase& database);

}

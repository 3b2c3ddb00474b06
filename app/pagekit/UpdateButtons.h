#pragma once

#include "app/pagekit/PageHost.h"

namespace LumoUI {
class UpgradeButton;
}

namespace Tessera {

// The two update buttons of the settings page: 197 software, 198 keyboard
// firmware. Window thread only.

// Shows the upgrade marks on the buttons now and again whenever a version
// check sets one (the receiver's mark shows on the firmware button). The
// buttons must live as long as the host's marks (the page's controls live
// with the main window). Either button may be null.
void ShowUpdateMarks(PageHost& host, LumoUI::UpgradeButton* software, LumoUI::UpgradeButton* firmware);

// A click on the software button: with its mark the software update task
// (17) is queued at once; without, the message that the software is the
// newest (text 175, title 156), and nothing more.
void OnSoftwareUpdateButton(PageHost& host);

// A click on the firmware button: asks whether to download and install
// (text 176 with the mark, 177 without; title 157); on yes the keyboard
// firmware update task (18) is queued, on no nothing happens.
void OnFirmwareUpdateButton(PageHost& host);

}

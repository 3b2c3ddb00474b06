/*
 * Connects the settings page's two update buttons to the host's upgrade marks. Button marks are
 * shown once and then refreshed through the marks' listener. Clicks either queue the software or
 * firmware task or show a message, and nothing happens without marks.
 */
#include "app/pagekit/UpdateButtons.h"

#include "device/DeviceTaskQueue.h"
#include "update/UpdateMarks.h"

#include <lumoui/StatusButtons.h>

namespace Tessera {

namespace {

constexpr int kTextSoftwareUpdate = 156;
constexpr int kTextFirmwareUpdate = 157;
constexpr int kTextSoftwareIsNewest = 175;
constexpr int kTextFirmwareOffered = 176;
constexpr int kTextFirmwareAgain = 177;
constexpr int kMarked = 1;
constexpr int kAnswerYes = 1;

// A null button is skipped; a mark shows as status 1, no mark as 0.
void Show(LumoUI::UpgradeButton* button, bool marked)
{
    if (button)
        button->SetUpgradeStatus(marked ? kMarked : 0);
}

}

void ShowUpdateMarks(PageHost& host, LumoUI::UpgradeButton* software, LumoUI::UpgradeButton* firmware)
{
    UpdateMarks* marks = host.Updates();
    if (!marks)
        return;
    // The kind passed in is ignored, and every notification refreshes both buttons.
    auto show = [marks, software, firmware](UpdateKind) {
        Show(software, marks->IsMarked(UpdateKind::Software));
        Show(firmware, marks->IsFirmwareMarked());
    };
    // Called once by hand so the buttons are right before any check reports.
    show(UpdateKind::Software);
    marks->SetListener(show);
}

void OnSoftwareUpdateButton(PageHost& host)
{
    UpdateMarks const* marks = host.Updates();
    // A host without marks counts as unmarked and gets the message.
    if (marks && marks->IsMarked(UpdateKind::Software)) {
        host.QueueTask(kTaskUpdateSoftware);
        return;
    }
    host.ShowMessage(kTextSoftwareIsNewest, kTextSoftwareUpdate, kMessageBoxOk);
}

void OnFirmwareUpdateButton(PageHost& host)
{
    UpdateMarks const* marks = host.Updates();
    // The question is asked either way; the mark only picks its text, and the click reads
    // IsMarked(UpdateKind::Firmware), not IsFirmwareMarked.
    bool const marked = marks && marks->IsMarked(UpdateKind::Firmware);
    // Any answer other than yes (1) ends here.
    if (host.ShowMessage(marked ? kTextFirmwareOffered : kTextFirmwareAgain, kTextFirmwareUpdate, kMessageBoxYesNo) != kAnswerYes)
        return;
    host.QueueTask(kTaskUpdateFirmware);
}

}

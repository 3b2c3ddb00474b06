#pragma once

namespace Tessera {

// Language texts (section "KB.DIALOG") of profile files and the settings page.
enum ProfileFileText : int {
    kTextExportProfileTitle = 3200,
    kTextImportProfileTitle = 3201,
    kTextProfileFilter = 3202,    // "Profile (*.xml)"
    kTextCustomKeyFilter = 3203,  // "Custom Key (*.xml)"
    kTextExportFailedCaption = 3205,
    kTextImportFailedCaption = 3206,
    kTextFileCannotRead = 3210,
    kTextFileTooLarge = 3211,
    kTextFileNotXml = 3212,
    kTextFileUnsafeXml = 3213,
    kTextFileNotUtf8 = 3214,
    kTextFileNotProfile = 3215,
    kTextFileBadValue = 3216,
    kTextFileBadName = 3217,
    kTextFileNoName = 3218,
    kTextProfileMissing = 3219,
    kTextImportNotStored = 3220,
    kTextFileCannotWrite = 3221,
};

}

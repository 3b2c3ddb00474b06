/*
 * Rebuilds a KeyboardModelState and the keyboard pictures for one device type. LoadKeyboardModel
 * finds the model entry, switches the database and reads the layout file. It then applies the
 * layout's sections in a fixed order: menu flags, sleep setting, firmware, light, then the key
 * tables. The key tables are cleared before keys are added, and pageFlags decides which of the
 * three pictures each view call touches, so the menu has to be applied before clearing and adding
 * keys.
 */
#include "config/KeyboardModel.h"

#include "device/DeviceFamilyRules.h"

namespace Tessera {

namespace {

// The three picture flags, which also name the pictures for the view; the loops below touch a
// picture only when its bit is set in state.pageFlags.
constexpr int kPictures[] = { kPageKeys, kPageLighting, kPageSettingsPicture };

// Returns the first model whose deviceType matches, or null; the pointer refers into `models` and
// is valid only while that vector is not changed.
DeviceModel const* FindModel(std::vector<DeviceModel> const& models, int deviceType)
{
    for (DeviceModel const& model : models) {
        if (model.deviceType == deviceType)
            return &model;
    }
    return nullptr;
}

void ApplyMenu(KeyboardLayout const& layout, KeyboardModelState& state, ModelLoadView& view)
{
    // Without a menu section the previous pageFlags and tab visibility are kept.
    if (!layout.hasMenu)
        return;
    state.pageFlags = layout.pageFlags;
    view.SetTabVisible(1, (state.pageFlags & kPageKeys) != 0);
    view.SetTabVisible(2, (state.pageFlags & kPageMacros) != 0);
    view.SetTabVisible(3, (state.pageFlags & kPageLighting) != 0);
}

void ApplyFirmware(KeyboardLayout const& layout, KeyboardModelState& state, ModelLoadView& view)
{
    if (!layout.hasFirmware)
        return;
    state.firmwareVersion = layout.firmwareVersion;
    state.firmwareFile = layout.firmwareFile;
    state.firmwareUrl = layout.firmwareUrl;
    state.receiverUrl = layout.receiverUrl;
    // The update entry shows only when both version and file are given; the URLs are stored even
    // when it stays hidden.
    view.SetFirmwareUpdateVisible(!layout.firmwareVersion.empty() && !layout.firmwareFile.empty());
}

void ApplyLight(KeyboardLayout const& layout, KeyboardModelState& state, ModelLoadView& view)
{
    if (!layout.hasLight)
        return;
    state.rgbKeyboard = layout.rgbKeyboard;
    state.defaultMode = layout.defaultMode;
    state.defaultBrightness = layout.defaultBrightness;
    state.defaultSpeed = layout.defaultSpeed;
    view.SetLightSliderLimits(layout.brightnessMax, layout.speedMax);
    // Light modes are replaced as a whole, never merged with the previous model's.
    state.lightModes = layout.lightModes;
}

void ClearKeyTables(KeyboardModelState& state, ModelLoadView& view)
{
    state.keyIndex.clear();
    state.lightIndex.clear();
    state.fnDisabled.clear();
    state.rowCount = 0;
    state.columnCount = 0;
    // Every cell goes back to kNoKey, not only the previous model's rowCount by columnCount area.
    for (auto& row : state.matrix)
        row.fill(KeyboardModelState::kNoKey);
    for (int picture : kPictures) {
        if (state.pageFlags & picture)
            view.ClearKeyboardPicture(picture);
    }
}

void AddKey(LayoutKey const& key, KeyboardModelState& state, ModelLoadView& view)
{
    // A duplicate code overwrites the earlier key's indices, so the last entry in the file wins.
    state.keyIndex[key.code] = key.keyIndex;
    state.lightIndex[key.code] = key.lightIndex;
    if (key.fnLayerDisable)
        state.fnDisabled.insert(key.code);
    // A cell outside the matrix was refused when the file was read.
    if (key.cell)
        state.matrix[static_cast<size_t>(key.cell->row)][static_cast<size_t>(key.cell->column)]
            = static_cast<std::uint8_t>(key.code & 0xFF);
    // One item is built and added to each picture the flags enable, e.g. flags 0x45 place it on
    // the keys, lighting and settings pictures.
    KeyItem item { key.name, key.desc, static_cast<std::uint32_t>(key.code), key.rect, key.icon };
    for (int picture : kPictures) {
        if (state.pageFlags & picture)
            view.AddKeyItem(picture, item);
    }
}

void ApplyKeyboard(KeyboardLayout const& layout, KeyboardModelState& state, ModelLoadView& view)
{
    if (!layout.hasKeyboard)
        return;
    state.rowCount = layout.rowCount;
    state.columnCount = layout.columnCount;
    // Each enabled picture gets the same rectangle, size and image, with the image name prefixed
    // by "keyboard/".
    for (int picture : kPictures) {
        if (state.pageFlags & picture)
            view.SetKeyboardPicture(picture, layout.pictureRect, L"keyboard/" + layout.image, layout.pictureWidth,
                                    layout.pictureHeight);
    }
    for (LayoutKey const& key : layout.keys)
        AddKey(key, state, view);
}

}

KeyboardModelState::KeyboardModelState()
{
    for (auto& row : matrix)
        row.fill(kNoKey);
}

bool LoadKeyboardModel(int deviceType, ModelLoadContext const& context, KeyboardModelState& state)
{
    // The firmware addresses are cleared before the layout is read, so a failed load leaves none
    // of the previous model's addresses.
    state.firmwareUrl.clear();
    state.receiverUrl.clear();
    DeviceModel const* model = FindModel(context.models, deviceType);
    // An unknown device type gives empty names, which skips the layout read and makes the load
    // fail.
    std::wstring layoutName = model ? model->deviceInfo : std::wstring();
    std::wstring modelName = model ? model->name : std::wstring();
    state.deviceType = deviceType;
    // The database is switched before the layout is read, even when the layout later turns out to
    // be missing or damaged.
    context.database.SwitchToModel(modelName);
    state.modelName = modelName;
    state.layoutName = layoutName;
    // The step limit belongs to the model's family.
    state.macroStepLimit = FamilyRulesFor(deviceType).macroStepLimit;

    auto layout = layoutName.empty() ? std::nullopt : ReadLayoutFile(LayoutFilePath(context.programFolder, layoutName));
    if (!layout) {
        // The previous model's keys would address another keyboard's tables.
        ClearKeyTables(state, context.view);
        return false;
    }
    ApplyMenu(*layout, state, context.view);
    if (layout->hasFunction)
        state.sleepTime = layout->sleepTime;
    ApplyFirmware(*layout, state, context.view);
    ApplyLight(*layout, state, context.view);
    // Clearing follows ApplyMenu so that the new pageFlags choose which pictures are cleared and
    // filled.
    ClearKeyTables(state, context.view);
    ApplyKeyboard(*layout, state, context.view);
    return true;
}

}

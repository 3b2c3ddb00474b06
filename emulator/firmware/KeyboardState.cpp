/*
 * Resets and serialises the emulated keyboard's state. restore_defaults builds a
 * default-constructed state, copies the battery, the power flag and every counter into it, and
 * then replaces this object, so a factory reset never zeroes what tests count. lose_power resets
 * only the light settings and both colour tables, and counts the loss. to_json writes every field
 * through JsonWriter as a single object. Byte arrays become hex strings, and maps become arrays of
 * objects in key order.
 */
#include "emulator/firmware/KeyboardState.h"

#include "emulator/firmware/JsonWriter.h"

namespace Tessera::Emulator {

void KeyboardState::restore_defaults()
{
    // The defaults come from the member initialisers of a fresh object, so they are declared in
    // one place only. Fields not copied below, such as the key map, macros, settings, light and
    // slots, return to those defaults.
    KeyboardState fresh;
    fresh.battery = battery;
    fresh.powered = powered;
    // The counters are carried over so a reset adds to them instead of clearing them. Callers
    // increment deviceResets separately after the reset.
    fresh.deviceResets = deviceResets;
    fresh.keyFunctionResets = keyFunctionResets;
    fresh.command0A = command0A;
    fresh.storedFrames = storedFrames;
    fresh.streamedFrames = streamedFrames;
    fresh.ignoredReports = ignoredReports;
    fresh.powerLosses = powerLosses;
    *this = std::move(fresh);
}

void KeyboardState::lose_power()
{
    // The object is used only as a source of default values for the volatile fields; everything
    // not assigned below keeps its current value.
    KeyboardState const fresh;
    light = fresh.light;
    storedColors = fresh.storedColors;
    streamedColors = fresh.streamedColors;
    colorsArmed = fresh.colorsArmed;
    // Unlike restore_defaults, this counts itself.
    ++powerLosses;
}

static void write_light(JsonWriter& json, LightState const& light)
{
    json.begin_object("light");
    json.field("mode", light.mode);
    json.field("brightness", light.brightness);
    json.field("speed", light.speed);
    json.field("direction", light.direction);
    json.field("colorIndex", light.colorIndex);
    json.field("extra", light.extra);
    // The three colour bytes are copied into Bytes so they can go through to_hex like the other
    // tables.
    json.field("color", to_hex(Bytes(light.color.begin(), light.color.end())));
    json.field("customApplied", light.customApplied);
    json.field("customSet", light.customSet);
    json.end_object();
}

static void write_key_map(JsonWriter& json, KeyboardState const& state)
{
    json.begin_array("keyMap");
    // std::map iterates in (layer, key) order, so the same state always produces the same array
    // order, layer 1 first.
    for (auto const& [where, value] : state.keyValues) {
        json.begin_object();
        json.field("layer", where.first);
        json.field("key", where.second);
        json.field("value", value);
        json.end_object();
    }
    json.end_array();
    json.begin_array("macroBlocks");
    for (auto const& [where, block] : state.macroBlocks) {
        json.begin_object();
        json.field("layer", where.first);
        json.field("key", where.second);
        // A macro block is written as one hex string of its stored bytes, normally 162 bytes.
        json.field("data", to_hex(block));
        json.end_object();
    }
    json.end_array();
}

static void write_slots(JsonWriter& json, KeyboardState const& state)
{
    // The fixed arrays are dumped whole, zero bytes included, so slot positions stay readable from
    // their offsets.
    json.field("slotTable", to_hex(Bytes(state.slotTable.begin(), state.slotTable.end())));
    json.field("remapValues", to_hex(Bytes(state.remapValues.begin(), state.remapValues.end())));
    json.begin_array("macroSlots");
    // Macro slots and macro tables are listed in ascending slot order, and only slots that were
    // written appear.
    for (auto const& [slot, data] : state.macroSlots) {
        json.begin_object();
        json.field("slot", slot);
        json.field("data", to_hex(data));
        json.end_object();
    }
    json.end_array();
    json.field("keyTable", to_hex(Bytes(state.keyTable.begin(), state.keyTable.end())));
    json.begin_array("macroTables");
    for (auto const& [slot, data] : state.macroTables) {
        json.begin_object();
        json.field("slot", slot);
        json.field("data", to_hex(data));
        json.end_object();
    }
    json.end_array();
}

std::string KeyboardState::to_json() const
{
    JsonWriter json;
    json.begin_object();
    json.field("battery", battery);
    json.field("powered", powered);
    json.field("sleepTime", sleepTime);
    json.field("keyResponseTime", keyResponseTime);
    json.field("fnSwitch", fnSwitch);
    write_key_map(json, *this);
    write_light(json, light);
    json.field("storedColors", to_hex(Bytes(storedColors.begin(), storedColors.end())));
    json.field("streamedColors", to_hex(Bytes(streamedColors.begin(), streamedColors.end())));
    json.field("colorsArmed", colorsArmed);
    write_slots(json, *this);
    // The counters go into a nested "counters" object, separate from the keyboard's own settings.
    json.begin_object("counters");
    json.field("deviceResets", deviceResets);
    json.field("keyFunctionResets", keyFunctionResets);
    json.field("command0A", command0A);
    json.field("storedFrames", storedFrames);
    json.field("streamedFrames", streamedFrames);
    json.field("ignoredReports", ignoredReports);
    json.field("powerLosses", powerLosses);
    json.end_object();
    json.end_object();
    return json.text();
}

}

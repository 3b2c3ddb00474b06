/*
 * Turns the stored light rows of the database into commands for the keyboard's protocol family and
 * sends them through a sender built for each call over the shared transport and clock. The shared
 * LightFlags steer these writes: colorsArmed goes with every per-key upload and live frame, and
 * type1xxParams switches a Type1xx write between mode and parameters. The stored per-key table and
 * the live-frame builder are members kept between calls.
 */
#include "app/worker/LightWriter.h"

#include "device/DeviceFamilyRules.h"
#include "device/Type1xxSender.h"
#include "device/Type2xxSender.h"
#include "device/Type3xxSender.h"

#include <vector>

namespace Tessera {

namespace {

// For example, config_func 0x104 has the 0x100 bit, so the selected position goes out; 0x004 sends
// 0.
int CustomSetOf(LightData const& light, LightSelection const& selection)
{
    return (light.config_func & kConfigFuncCustomSet) ? selection.customSet : 0;
}

Type2xx::LightMode Type2xxLight(LightData const& light, LightSelection const& selection)
{
    Type2xx::LightMode mode;
    mode.mode = selection.lightMode;
    mode.colorIndex = light.colorindex;
    mode.direction = light.direction;
    mode.speed = light.speed;
    mode.brightness = light.brightness;
    mode.colorValue = static_cast<std::uint32_t>(light.color_value);
    mode.customSet = CustomSetOf(light, selection);
    return mode;
}

}

LightWriter::LightWriter(DeviceDatabase& database, HidTransport& transport, DeviceClock& clock, LightFlags& flags)
    : m_database(database)
    , m_transport(transport)
    , m_clock(clock)
    , m_flags(flags)
{
}

bool LightWriter::WriteLightMode(int deviceType, int connectionMode, LightSelection const& selection,
    std::map<int, int> const& lightIndex)
{
    LightData light;
    if (!m_database.GetLightData(kLightProfile, selection.lightMode, light))
        return false;
    switch (ProtocolFamilyFor(deviceType)) {
    case ProtocolFamily::Type3xx:
        return WriteType3xx(light, selection.lightMode, lightIndex);
    case ProtocolFamily::Type2xx: {
        Type2xxSender sender(m_transport, m_clock);
        // connectionMode 0 becomes false, and any other value becomes true.
        return sender.SetLightMode(Type2xxLight(light, selection), connectionMode != 0);
    }
    case ProtocolFamily::Type1xx: {
        Type1xxSender sender(m_transport, m_clock);
        // After Apply clears type1xxParams, the first write sends the mode and then sets the flag,
        // so the next write sends the parameters; later writes keep sending parameters.
        bool const sent = m_flags.type1xxParams
            ? sender.SetLightParams(light.colorful != 0, light.direction, light.speed,
                  static_cast<std::uint32_t>(light.color_value), static_cast<std::uint8_t>(light.brightness))
            : sender.SetLightMode(static_cast<std::uint8_t>(light.mode));
        m_flags.type1xxParams = true;
        return sent;
    }
    case ProtocolFamily::None:
        break;
    }
    return false;
}

bool LightWriter::WriteType3xx(LightData const& light, int mode, std::map<int, int> const& lightIndex)
{
    Type3xxSender sender(m_transport, m_clock);
    Type3xx::LightMode command;
    command.mode = mode;
    command.brightness = light.brightness;
    command.speed = light.speed;
    command.direction = light.direction;
    command.colorIndex = light.colorindex;
    bool const sent = sender.SendLightMode(command);
    // Only the per-key mode 24 goes on to send the stored colours.
    if (mode != kCustomPerKeyMode)
        return sent;
    sender.ApplyCustomLight(); // followed by its 10 ms pause
    // WriteStoredColors is called before sent is tested, so the colours go out even when the mode
    // command failed; the result is true only when both succeed.
    return WriteStoredColors(lightIndex) && sent;
}

bool LightWriter::WriteStoredColors(std::map<int, int> const& lightIndex)
{
    std::vector<KeyLightData> rows;
    // The rows of the key light set are placed into m_stored through lightIndex, and the table's
    // bytes are then sent.
    m_database.LoadKeyLightData(kKeyLightSetId, rows);
    FillStoredColors(m_stored, rows, lightIndex);
    Type3xxSender sender(m_transport, m_clock);
    return sender.SendKeyColors(m_stored.Bytes(), m_flags.colorsArmed);
}

bool LightWriter::StreamLiveFrame(KeyColorSource& source, std::map<int, int> const& lightIndex)
{
    auto const& table = m_live.Build(source, lightIndex);
    Type3xxSender sender(m_transport, m_clock);
    return sender.StreamKeyColors(table.Bytes(), m_flags.colorsArmed);
}

bool LightWriter::SendCommand0A()
{
    Type3xxSender sender(m_transport, m_clock);
    return sender.SendCommand0A();
}

bool LightWriter::SelectCustomLightFF(int deviceType, LightSelection const& selection)
{
    // The gate is the model's rules rather than its protocol family, and the command always goes
    // through the Type1xx sender.
    if (!FamilyRulesFor(deviceType).customColourSets)
        return false;
    LightData light;
    if (!m_database.GetLightData(kLightProfile, selection.lightMode, light))
        return false;
    Type1xxSender sender(m_transport, m_clock);
    return sender.SelectCustomLight(selection.lightMode, static_cast<std::uint8_t>(light.brightness),
        static_cast<std::uint8_t>(light.speed), static_cast<std::uint8_t>(CustomSetOf(light, selection)));
}

}

/*
 * Reads a keyboard layout XML file into a KeyboardLayout. ReadLayoutDocument walks the device.info
 * root with the document's cursor, and each section reader leaves the cursor on its own element,
 * so the next search continues after it. A section placed earlier in the file than one already
 * found is therefore not seen. After reading, every position, size, count and light level is
 * checked against its range, and the whole layout is refused on the first one outside.
 * ReadLayoutFile wraps this with file loading and reporting; ParseKeyRect and ParseMatrixCell turn
 * the compact rect and row_col texts into values.
 */
#include "config/LayoutFile.h"

#include "config/DescriptionFile.h"
#include "config/XmlDocument.h"
#include "platform/base/PathText.h"

#include <climits>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace Tessera {

namespace {

bool Flag(XmlDocument const& xml, wchar_t const* name)
{
    // True only for the exact text "1"; "true", "01" or an absent attribute all read as false.
    return xml.GetAttribute(name) == L"1";
}

int Decimal(XmlDocument const& xml, wchar_t const* name)
{
    return ParseDecimal(xml.GetAttribute(name));
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Sums of positions and sizes are done in 64 bits and clamped to int.
int ClampedSum(int a, int b)
{
    // Example: INT_MAX - 10 plus 20 is 2147483657 in 64 bits and comes back as INT_MAX.
    long long total = static_cast<long long>(a) + b;
    return static_cast<int>(total > INT_MAX ? INT_MAX : (total < INT_MIN ? INT_MIN : total));
}

// One checked value with its label and inclusive bounds; the value is 64-bit so a width computed
// as right - left cannot wrap.
struct NumberRange {
    char const* what;
    long long value;
    int low;
    int high;
};

std::string Describe(NumberRange const& range)
{
    return std::string(range.what) + " " + std::to_string(range.value) + " is outside " + std::to_string(range.low)
        + ".." + std::to_string(range.high);
}

// The first number of the layout outside its range, described; empty when
// every number fits.
std::string FirstNumberOutOfRange(KeyboardLayout const& layout)
{
    // Whole-layout values come first, then four per key, so the message names the earliest failure
    // in this order, e.g. "row count 9 is outside 0..8".
    std::vector<NumberRange> ranges {
        { "picture x", layout.pictureRect.left, 0, kMaxLayoutCoordinate },
        { "picture y", layout.pictureRect.top, 0, kMaxLayoutCoordinate },
        { "picture width", layout.pictureWidth, 0, kMaxLayoutCoordinate },
        { "picture height", layout.pictureHeight, 0, kMaxLayoutCoordinate },
        { "row count", layout.rowCount, 0, kKeyMatrixRows },
        { "column count", layout.columnCount, 0, kKeyMatrixColumns },
        { "default brightness", layout.defaultBrightness, 0, kMaxLightLevel },
        { "default speed", layout.defaultSpeed, 0, kMaxLightLevel },
        { "brightness maximum", layout.brightnessMax, 0, kMaxLightLevel },
        { "speed maximum", layout.speedMax, 0, kMaxLightLevel },
    };
    for (LayoutKey const& key : layout.keys) {
        KeyRect const& r = key.rect;
        ranges.push_back({ "key x", r.left, 0, kMaxLayoutCoordinate });
        ranges.push_back({ "key y", r.top, 0, kMaxLayoutCoordinate });
        // Width and height are recovered from the stored corners, so a negative size in the rect
        // text shows up here as a value below 0.
        ranges.push_back({ "key width", static_cast<long long>(r.right) - r.left, 0, kMaxLayoutCoordinate });
        ranges.push_back({ "key height", static_cast<long long>(r.bottom) - r.top, 0, kMaxLayoutCoordinate });
    }
    for (NumberRange const& range : ranges) {
        if (range.value < range.low || range.value > range.high)
            return Describe(range);
    }
    return {};
}

void ReadMenu(XmlDocument& xml, KeyboardLayout& layout)
{
    layout.hasMenu = true;
    // The keys and settings pictures are always on when a menu section exists; macros and lighting
    // are added by their attributes, e.g. macro="1" alone gives 0x43.
    layout.pageFlags = kPageKeys | kPageSettingsPicture;
    if (Flag(xml, L"macro"))
        layout.pageFlags |= kPageMacros;
    if (Flag(xml, L"light_mode"))
        layout.pageFlags |= kPageLighting;
}

void ReadFirmware(XmlDocument& xml, KeyboardLayout& layout)
{
    layout.hasFirmware = true;
    layout.firmwareVersion = xml.GetAttribute(L"version");
    layout.firmwareFile = xml.GetAttribute(L"file");
    layout.firmwareUrl = xml.GetAttribute(L"url");
    layout.receiverUrl = xml.GetAttribute(L"dongle_url");
}

void ReadLight(XmlDocument& xml, KeyboardLayout& layout)
{
    layout.hasLight = true;
    layout.rgbKeyboard = Flag(xml, L"rgb_keyboard");
    layout.defaultMode = Decimal(xml, L"default_mode");
    layout.defaultBrightness = Decimal(xml, L"default_brightness");
    layout.defaultSpeed = Decimal(xml, L"default_speed");
    layout.brightnessMax = Decimal(xml, L"brightness_max");
    layout.speedMax = Decimal(xml, L"speed_max");
    // Descends into light to collect its info children, then OutOfElement makes light the current
    // element again so the next section search continues after it.
    xml.IntoElement();
    while (xml.FindElement(L"info"))
        layout.lightModes.push_back({ xml.GetAttribute(L"name"), Decimal(xml, L"mode"), Decimal(xml, L"attribute") });
    xml.OutOfElement();
}

LayoutKey ReadKey(XmlDocument const& xml)
{
    LayoutKey key;
    // The code attribute is hexadecimal while the index attributes are decimal.
    key.code = ParseHexadecimal(xml.GetAttribute(L"code"));
    key.name = xml.GetAttribute(L"name");
    key.desc = xml.GetAttribute(L"desc");
    key.keyIndex = Decimal(xml, L"key_index");
    key.lightIndex = Decimal(xml, L"light_index");
    key.icon = xml.GetAttribute(L"icon");
    key.fnLayerDisable = Flag(xml, L"fnlayer_disable");
    // row_col is optional; a missing or invalid cell only keeps the key out of the matrix, the key
    // itself is still used.
    key.cell = ParseMatrixCell(xml.GetAttribute(L"row_col"));
    key.rect = ParseKeyRect(xml.GetAttribute(L"rect"));
    return key;
}

void ReadKeyboard(XmlDocument& xml, KeyboardLayout& layout)
{
    layout.hasKeyboard = true;
    int x = Decimal(xml, L"xpos");
    int y = Decimal(xml, L"ypos");
    layout.pictureWidth = Decimal(xml, L"width");
    layout.pictureHeight = Decimal(xml, L"height");
    // The picture rectangle is the window position plus the size, clamped, e.g. xpos 10 and width
    // 300 give left 10, right 310.
    layout.pictureRect = { x, y, ClampedSum(x, layout.pictureWidth), ClampedSum(y, layout.pictureHeight) };
    layout.image = xml.GetAttribute(L"image");
    layout.rowCount = Decimal(xml, L"row_count");
    layout.columnCount = Decimal(xml, L"col_count");
    // Keys sit in Keyboard, then KeyItems, then key; a Keyboard without KeyItems yields no keys
    // but still counts as present.
    if (!xml.IntoElement())
        return;
    if (xml.FindElement(L"KeyItems") && xml.IntoElement()) {
        while (xml.FindElement(L"key"))
            layout.keys.push_back(ReadKey(xml));
        xml.OutOfElement();
    }
    // Leaving Keyboard makes it the current element again, the same cursor state the other section
    // readers leave.
    xml.OutOfElement();
}

}

std::wstring LayoutFilePath(std::wstring const& programFolder, std::wstring const& layoutName)
{
    std::wstring folder = programFolder;
    // A folder that already ends in '/' gets no second one; an empty folder gives a relative
    // "layouts/…" path.
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder + L"layouts/" + layoutName + L".xml";
}

std::optional<KeyboardLayout> ReadLayoutFile(std::wstring const& path, std::string* problem)
{
    std::string reason;
    std::optional<KeyboardLayout> layout;
    XmlDocument xml;
    if (xml.LoadFile(path))
        layout = ReadLayoutDocument(xml, &reason);
    else
        reason = "cannot be loaded (" + xml.GetError() + ")";
    // Every refusal, whether the load failed or a value was out of range, prints one line naming
    // the path and the reason.
    if (!layout)
        std::fprintf(stderr, "tessera: layout file %s not loaded: %s\n", ToNativePath(path).c_str(), reason.c_str());
    // On success any earlier text in `problem` is cleared.
    if (problem)
        *problem = layout ? std::string() : reason;
    return layout;
}

std::optional<KeyboardLayout> ReadLayoutDocument(XmlDocument& xml, std::string* problem)
{
    auto refuse = [problem](std::string reason) -> std::optional<KeyboardLayout> {
        if (problem)
            *problem = std::move(reason);
        return std::nullopt;
    };
    // The root must be device.info; entering it makes the section searches look among its
    // children.
    if (!xml.FindElement(L"device.info") || !xml.IntoElement())
        return refuse("no device.info root");
    KeyboardLayout layout;
    // Each search begins after the section found before, e.g. once menu is found, a firmware
    // element placed before menu is never found.
    if (xml.FindElement(L"menu"))
        ReadMenu(xml, layout);
    if (xml.FindElement(L"function")) {
        layout.hasFunction = true;
        layout.sleepTime = Flag(xml, L"sleep_time");
    }
    if (xml.FindElement(L"firmware"))
        ReadFirmware(xml, layout);
    if (xml.FindElement(L"light"))
        ReadLight(xml, layout);
    if (xml.FindElement(L"Keyboard"))
        ReadKeyboard(xml, layout);
    // Range checking runs once after all sections, so a bad value anywhere discards the whole
    // file.
    if (std::string range = FirstNumberOutOfRange(layout); !range.empty())
        return refuse(range);
    return layout;
}

KeyRect ParseKeyRect(std::wstring const& text)
{
    // Parts that are missing stay 0: "5#7" gives (5, 7, 5, 7).
    int parts[4] = { 0, 0, 0, 0 };
    size_t start = 0;
    for (int& part : parts) {
        if (start > text.size())
            break;
        // Example: "10#20#30#40" splits into 10, 20, 30 and 40 and gives (10, 20, 40, 60).
        size_t end = text.find(L'#', start);
        std::wstring piece = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        part = ParseDecimal(piece);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    // Wide rectangles cannot overflow: each part is clamped to int and so are the sums.
    return { parts[0], parts[1], ClampedSum(parts[0], parts[2]), ClampedSum(parts[1], parts[3]) };
}

std::optional<MatrixCell> ParseMatrixCell(std::wstring const& text)
{
    // Accepts only three or four characters: one row digit, a non-digit separator, then one or two
    // column digits.
    if (text.size() != 3 && text.size() != 4)
        return std::nullopt;
    // e.g. "2#15" gives row 2, column 15, while "12#3" fails because its second character is a
    // digit.
    if (!IsDigit(text[0]) || IsDigit(text[1]))
        return std::nullopt;
    int column = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        column = column * 10 + (text[i] - L'0');
    }
    int row = text[0] - L'0';
    // Rows from 8 and columns from 32 are refused, e.g. "3#40" gives nullopt.
    if (row >= kKeyMatrixRows || column >= kKeyMatrixColumns)
        return std::nullopt;
    return MatrixCell { row, column };
}

}

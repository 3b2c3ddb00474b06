/*
 * Builds a profile file's XML from ProfileFileContents by walking the document with AddElement,
 * IntoElement and OutOfElement. Each element is added at the current level and entered only to add
 * its children, then left so the next element lands beside it. Numbers are written in decimal by
 * std::to_wstring, with a leading '-' for negatives, which the reader's parser accepts.
 */
#include "profiles/ProfileFileWriter.h"

#include "config/XmlDocument.h"

#include <string>

namespace Tessera {

namespace {

void SetNumber(XmlDocument& xml, wchar_t const* name, int value) { xml.SetAttribute(name, std::to_wstring(value)); }

void AddKeyItem(XmlDocument& xml, KeyMacroData const& key)
{
    xml.AddElement(ProfileXml::kItem);
    SetNumber(xml, L"fn_layer", key.fn_layer);
    SetNumber(xml, L"key_code", key.key_code);
    SetNumber(xml, L"layout_value", key.layout_value);
    xml.SetAttribute(L"layout_desc", key.layout_desc);
    SetNumber(xml, L"macro_type", key.macro_type);
    SetNumber(xml, L"macro_value", key.macro_value);
    SetNumber(xml, L"macro_value2", key.macro_value2);
    SetNumber(xml, L"macro_value3", key.macro_value3);
    xml.SetAttribute(L"macro_desc", key.macro_desc);
}

void AddMacro(XmlDocument& xml, FileMacro const& macro)
{
    xml.AddElement(ProfileXml::kMacroInfo);
    xml.SetAttribute(ProfileXml::kName, macro.data.name);
    SetNumber(xml, L"macro_id", macro.data.macro_id);
    SetNumber(xml, L"times", macro.data.play_times);
    SetNumber(xml, L"type", macro.data.delay_type);
    SetNumber(xml, L"delaytime", macro.data.delay_time);
    // Two levels in (macroinfo, then macroitems) and two OutOfElement calls back, so the next
    // macroinfo is a sibling under profile.
    xml.IntoElement();
    xml.AddElement(ProfileXml::kMacroItems);
    xml.IntoElement();
    for (MacroRecord const& step : macro.steps) {
        xml.AddElement(ProfileXml::kItem);
        xml.SetAttribute(L"desc", step.desc);
        SetNumber(xml, L"type", step.type);
        SetNumber(xml, L"value", step.value);
        SetNumber(xml, L"delay_time", step.delay_time);
    }
    xml.OutOfElement();
    xml.OutOfElement();
}

}

void BuildProfileDocument(ProfileFileContents const& contents, XmlDocument& xml)
{
    xml.SetDocument(ProfileXml::kDeclaration);
    xml.AddElement(ProfileXml::kProfile);
    xml.IntoElement();
    xml.AddElement(ProfileXml::kProfileInfo);
    xml.SetAttribute(ProfileXml::kName, contents.name);
    xml.AddElement(ProfileXml::kKeyItems);
    xml.IntoElement();
    for (KeyMacroData const& key : contents.keys)
        AddKeyItem(xml, key);
    // Leaving keyitems puts each macroinfo beside it under profile.
    xml.OutOfElement();
    for (FileMacro const& macro : contents.macros)
        AddMacro(xml, macro);
}

}

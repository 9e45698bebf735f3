#pragma once
// Control properties by number: 0-7 common to every control (left, top, width, height,
// tag, visible, disabled, mouse pointer), 8 and up the class's own.

#include <cstdint>
#include <utility>
#include <vector>

#include "base/Text.h"

enum class PropertyType { Integer, Logical, Text, Bytes };

struct PropertyValue {
  PropertyType type = PropertyType::Integer;
  int32_t integer = 0;  // Integer, and Logical as 1 or 0
  Text text;            // Text; empty reads back as the null text
  std::vector<uint8_t> bytes;

  static PropertyValue OfInteger(int32_t v) { return {PropertyType::Integer, v, {}, {}}; }
  static PropertyValue OfLogical(bool v) { return {PropertyType::Logical, v ? 1 : 0, {}, {}}; }
  static PropertyValue OfText(Text v) { return {PropertyType::Text, 0, std::move(v), {}}; }
};

// element -1 is the whole property. Fatal errors: no window description for `window`
// ("未载入欲访问窗口组件所在的窗口"); property 8+ of a control whose window does not exist
// ("指定窗口尚未载入").
PropertyValue ReadControlProperty(uint32_t window, uint32_t control, int32_t property, int32_t element);
// The value is converted to the property's type (integer: as is; logical: not 0; text: copied).
void WriteControlProperty(uint32_t window, uint32_t control, int32_t property, int32_t element,
                          const PropertyValue& value);

// Shorthand for the text properties the handlers use.
inline Text ReadControlText(uint32_t window, uint32_t control, int32_t property) {
  return std::move(ReadControlProperty(window, control, property, -1).text);
}

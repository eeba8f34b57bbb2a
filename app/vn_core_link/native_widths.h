#pragma once

#include <QtCore/QtGlobal>

#include <cstdint>

// Conversions of a binding argument to the width the native function declares. Integers keep
// their low bits only, as a C call of that width would.
namespace vn::core_link::widths {

inline uint8_t u8(qint64 value) { return static_cast<uint8_t>(value); }
inline uint16_t u16(qint64 value) { return static_cast<uint16_t>(value); }
inline int16_t i16(qint64 value) { return static_cast<int16_t>(value); }
inline uint32_t u32(qint64 value) { return static_cast<uint32_t>(value); }
inline int32_t i32(qint64 value) { return static_cast<int32_t>(value); }
inline float f32(double value) { return static_cast<float>(value); }

}  // namespace vn::core_link::widths

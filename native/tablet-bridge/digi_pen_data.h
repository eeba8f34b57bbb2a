#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tablet_plugin {

// One pen event as the remote desktop view reads it: 31 bytes, packed, little-endian.
struct DigiPenData {
  int16_t x = 0;  // client coordinates of the engine's view window
  int16_t y = 0;
  uint8_t inContact = 0;
  uint8_t inRange = 0;
  uint8_t barrelButton = 0;
  uint8_t inverted = 0;
  uint8_t eraser = 0;
  uint8_t secondButton = 0;
  int32_t tiltX = 0;
  int32_t tiltY = 0;
  uint32_t pressure = 0;
  uint32_t rotation = 0;

  static constexpr size_t kSize = 31;

  // Bytes 10 to 14 stay zero: two flags this writer never sets and three reserved bytes.
  std::array<uint8_t, kSize> toBytes() const {
    std::array<uint8_t, kSize> bytes{};
    const auto put = [&bytes](size_t offset, uint32_t value, size_t width) {
      for (size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
      }
    };
    put(0, static_cast<uint16_t>(x), 2);
    put(2, static_cast<uint16_t>(y), 2);
    bytes[4] = inContact;
    bytes[5] = inRange;
    bytes[6] = barrelButton;
    bytes[7] = inverted;
    bytes[8] = eraser;
    bytes[9] = secondButton;
    put(15, static_cast<uint32_t>(tiltX), 4);
    put(19, static_cast<uint32_t>(tiltY), 4);
    put(23, pressure, 4);
    put(27, rotation, 4);
    return bytes;
  }
};

}  // namespace tablet_plugin

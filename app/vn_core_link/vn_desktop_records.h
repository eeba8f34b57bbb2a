#ifndef VN_DESKTOP_RECORDS_H
#define VN_DESKTOP_RECORDS_H

/* Records of the core's remote-desktop functions. Plain C, so that the core side (and the stand-in
 * that takes its place in tests) compiles the very same layout; every offset is part of the
 * interface. Little-endian, natural alignment. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define VN_RECORD_ASSERT(cond, text) static_assert(cond, text)
#else
#define VN_RECORD_ASSERT(cond, text) _Static_assert(cond, text)
#endif

/* One display mode of a remote screen, made by the core. */
typedef struct DisplaySettingItem_ {
  uint16_t width;
  uint16_t height;
  uint16_t colour;
  uint16_t highDpi;
} DisplaySettingItem_;

/* The display modes of a remote screen, made by the core: `count` records at `items`. */
typedef struct DisplaySettings_ {
  uint32_t count;
  uint32_t padding;
  DisplaySettingItem_* items;
} DisplaySettings_;

/* One gamepad state, built by the caller for one call. */
typedef struct LUMO_GAMEPAD_DATA_ {
  int32_t buttons;
  int16_t leftStickX;
  int16_t leftStickY;
  int16_t rightStickX;
  int16_t rightStickY;
  int16_t leftTrigger;
  int16_t rightTrigger;
} LUMO_GAMEPAD_DATA_;

/* One pen (digitiser) event, built by the caller for one call. The 32-bit values are carried as
 * raw bits: the core reads them as the pen-event record gave them. */
typedef struct LUMO_DIGIPEN_DATA_ {
  int16_t x;
  int16_t y;
  uint8_t inContact;
  uint8_t inRange;
  uint8_t barrel;
  uint8_t inverted;
  uint8_t eraser;
  uint8_t secondBarrel;
  uint8_t zero;
  uint8_t byte11;
  uint8_t reserved[3];
  uint8_t padding;
  uint32_t tiltX;
  uint32_t tiltY;
  uint32_t pressure;
  uint32_t rotation;
} LUMO_DIGIPEN_DATA_;

/* A whiteboard colour, made and owned by the core; the app only passes its address back. */
typedef struct LUMO_RGBPALETTE_ LUMO_RGBPALETTE_;

VN_RECORD_ASSERT(sizeof(DisplaySettingItem_) == 8, "DisplaySettingItem_ size");
VN_RECORD_ASSERT(offsetof(DisplaySettingItem_, width) == 0 &&
                     offsetof(DisplaySettingItem_, height) == 2 &&
                     offsetof(DisplaySettingItem_, colour) == 4 &&
                     offsetof(DisplaySettingItem_, highDpi) == 6,
                 "DisplaySettingItem_ offsets");
VN_RECORD_ASSERT(sizeof(void*) != 8 || sizeof(DisplaySettings_) == 16, "DisplaySettings_ size");
VN_RECORD_ASSERT(offsetof(DisplaySettings_, count) == 0 && offsetof(DisplaySettings_, items) == 8,
                 "DisplaySettings_ offsets");
VN_RECORD_ASSERT(sizeof(LUMO_GAMEPAD_DATA_) == 16, "LUMO_GAMEPAD_DATA_ size");
VN_RECORD_ASSERT(offsetof(LUMO_GAMEPAD_DATA_, buttons) == 0 &&
                     offsetof(LUMO_GAMEPAD_DATA_, leftStickX) == 4 &&
                     offsetof(LUMO_GAMEPAD_DATA_, leftStickY) == 6 &&
                     offsetof(LUMO_GAMEPAD_DATA_, rightStickX) == 8 &&
                     offsetof(LUMO_GAMEPAD_DATA_, rightStickY) == 10 &&
                     offsetof(LUMO_GAMEPAD_DATA_, leftTrigger) == 12 &&
                     offsetof(LUMO_GAMEPAD_DATA_, rightTrigger) == 14,
                 "LUMO_GAMEPAD_DATA_ offsets");
VN_RECORD_ASSERT(sizeof(LUMO_DIGIPEN_DATA_) == 32, "LUMO_DIGIPEN_DATA_ size");
VN_RECORD_ASSERT(offsetof(LUMO_DIGIPEN_DATA_, x) == 0 && offsetof(LUMO_DIGIPEN_DATA_, y) == 2 &&
                     offsetof(LUMO_DIGIPEN_DATA_, inContact) == 4 &&
                     offsetof(LUMO_DIGIPEN_DATA_, inRange) == 5 &&
                     offsetof(LUMO_DIGIPEN_DATA_, barrel) == 6 &&
                     offsetof(LUMO_DIGIPEN_DATA_, inverted) == 7 &&
                     offsetof(LUMO_DIGIPEN_DATA_, eraser) == 8 &&
                     offsetof(LUMO_DIGIPEN_DATA_, secondBarrel) == 9 &&
                     offsetof(LUMO_DIGIPEN_DATA_, zero) == 10 &&
                     offsetof(LUMO_DIGIPEN_DATA_, byte11) == 11 &&
                     offsetof(LUMO_DIGIPEN_DATA_, reserved) == 12 &&
                     offsetof(LUMO_DIGIPEN_DATA_, padding) == 15 &&
                     offsetof(LUMO_DIGIPEN_DATA_, tiltX) == 16 &&
                     offsetof(LUMO_DIGIPEN_DATA_, tiltY) == 20 &&
                     offsetof(LUMO_DIGIPEN_DATA_, pressure) == 24 &&
                     offsetof(LUMO_DIGIPEN_DATA_, rotation) == 28,
                 "LUMO_DIGIPEN_DATA_ offsets");

#undef VN_RECORD_ASSERT

#ifdef __cplusplus
}
#endif

#endif /* VN_DESKTOP_RECORDS_H */

#include "live_display_input.h"

#include <xcb/randr.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <QtCore/QRegularExpression>

#include <cmath>
#include <cstdlib>

#include "live_display_keys.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

struct ButtonCode {
  uint16_t code;
  uint8_t button;
  bool press;
};

// The app's button codes and the X buttons they press or release.
constexpr ButtonCode kButtons[] = {{2, 1, true},   {3, 1, false},  {5, 3, true},  {6, 3, false},
                                   {8, 2, true},   {9, 2, false},  {14, 8, true}, {15, 8, false},
                                   {17, 9, true},  {18, 9, false}};

constexpr int kWheelNotch = 120;

}  // namespace

std::unique_ptr<LiveInput> LiveInput::open(const LiveDisplayAddress& address, QString* error) {
  LiveDisplayConnection display = openLiveDisplay(address);
  if (!display) {
    *error = display.error;
    return nullptr;
  }
  xcb_connection_t* c = display.connection.get();
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
  if (xtest == nullptr || xtest->present == 0) {
    *error = u"display "_s + QString::fromLatin1(address.display) + u" has no XTEST"_s;
    return nullptr;
  }
  std::unique_ptr<LiveInput> input(new LiveInput());
  input->_root = display.screen->root;
  input->_width = display.screen->width_in_pixels;
  input->_height = display.screen->height_in_pixels;
  input->_symbols = xcb_key_symbols_alloc(c);
  // Which modifier bit Num Lock sets (Caps Lock is always the Lock bit).
  XcbReply<xcb_get_modifier_mapping_reply_t> modifiers(
      xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
  XcbReply<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(input->_symbols, XK_Num_Lock));
  if (modifiers && numLock && numLock.get()[0] != XCB_NO_SYMBOL) {
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod) {
      for (int i = 0; i < perModifier; ++i) {
        if (codes[mod * perModifier + i] == numLock.get()[0]) input->_numLockMask = uint16_t(1u << mod);
      }
    }
  }
  // A key code without symbols, for characters no key types.
  const xcb_setup_t* setup = xcb_get_setup(c);
  for (int code = setup->max_keycode; code >= setup->min_keycode; --code) {
    if (xcb_key_symbols_get_keysym(input->_symbols, xcb_keycode_t(code), 0) == XCB_NO_SYMBOL) {
      input->_spareKeycode = uint8_t(code);
      break;
    }
  }
  input->_connection = std::move(display.connection);
  return input;
}

LiveInput::~LiveInput() {
  if (_symbols != nullptr) xcb_key_symbols_free(_symbols);
}

bool LiveInput::alive() const {
  std::lock_guard lock(_mutex);
  return xcb_connection_has_error(_connection.get()) == 0;
}

void LiveInput::setSize(int width, int height) {
  _width = width;
  _height = height;
}

int LiveInput::scaled(int value, int size) {
  if (size <= 1) return 0;
  const int clamped = qBound(0, value, 32767);
  return int(std::lround(double(clamped) * (size - 1) / 32767.0));
}

bool LiveInput::moveTo(int x, int y, bool relative) {
  std::lock_guard lock(_mutex);
  xcb_connection_t* c = _connection.get();
  if (relative) {
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, int16_t(x), int16_t(y), 0);
  } else {
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, _root, int16_t(scaled(x, _width)),
                        int16_t(scaled(y, _height)), 0);
  }
  return xcb_flush(c) > 0;
}

bool LiveInput::button(uint16_t code, int x, int y, int16_t delta) {
  std::lock_guard lock(_mutex);
  xcb_connection_t* c = _connection.get();
  const auto click = [c](uint8_t button) {
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  };
  if (code == 11 || code == 12) {
    // Up or right is a positive turn; X has a button for each direction.
    const uint8_t forward = code == 11 ? 4 : 7;
    const uint8_t backward = code == 11 ? 5 : 6;
    const int notches = qMax(1, std::abs(int(delta)) / kWheelNotch);
    if (delta == 0) return true;
    for (int i = 0; i < notches; ++i) click(delta > 0 ? forward : backward);
    return xcb_flush(c) > 0;
  }
  for (const ButtonCode& entry : kButtons) {
    if (entry.code != code) continue;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, _root, int16_t(scaled(x, _width)),
                        int16_t(scaled(y, _height)), 0);
    xcb_test_fake_input(c, entry.press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, entry.button, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    return xcb_flush(c) > 0;
  }
  return false;
}

uint8_t LiveInput::keycodeOf(uint32_t symbol, bool* shifted) {
  *shifted = false;
  XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(_symbols, symbol));
  if (!codes || codes.get()[0] == XCB_NO_SYMBOL) return 0;
  const xcb_keycode_t code = codes.get()[0];
  *shifted = xcb_key_symbols_get_keysym(_symbols, code, 0) != symbol &&
             xcb_key_symbols_get_keysym(_symbols, code, 1) == symbol;
  return code;
}

bool LiveInput::fakeKey(uint8_t keycode, bool press) {
  xcb_test_fake_input(_connection.get(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                      XCB_NONE, 0, 0, 0);
  return true;
}

bool LiveInput::keysym(uint32_t symbol, bool press, bool withShift) {
  if (symbol == 0) return false;
  bool shifted = false;
  uint8_t code = keycodeOf(symbol, &shifted);
  xcb_connection_t* c = _connection.get();
  if (code == 0) {
    if (_spareKeycode == 0) return false;
    // Characters without a key: the spare key types them for the moment.
    code = _spareKeycode;
    const xcb_keysym_t symbols[2] = {symbol, symbol};
    xcb_change_keyboard_mapping(c, 1, code, 2, symbols);
    XcbReply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_key_symbols_free(_symbols);
    _symbols = xcb_key_symbols_alloc(c);
  }
  uint8_t shift = 0;
  if (shifted && withShift) {
    bool ignored = false;
    shift = keycodeOf(XK_Shift_L, &ignored);
  }
  if (shift != 0 && press) fakeKey(shift, true);
  fakeKey(code, press);
  if (shift != 0 && press) fakeKey(shift, false);
  return xcb_flush(c) > 0;
}

void LiveInput::syncLocks(uint8_t lock) {
  if ((lock & 1) == 0) return;
  xcb_connection_t* c = _connection.get();
  XcbReply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, _root), nullptr));
  if (!pointer) return;
  const auto toggle = [this](uint32_t symbol) {
    bool ignored = false;
    const uint8_t code = keycodeOf(symbol, &ignored);
    if (code == 0) return;
    fakeKey(code, true);
    fakeKey(code, false);
  };
  const bool capsWanted = (lock & 4) != 0;
  const bool capsOn = (pointer->mask & XCB_MOD_MASK_LOCK) != 0;
  if (capsWanted != capsOn) toggle(XK_Caps_Lock);
  if (_numLockMask != 0) {
    const bool numWanted = (lock & 2) != 0;
    const bool numOn = (pointer->mask & _numLockMask) != 0;
    if (numWanted != numOn) toggle(XK_Num_Lock);
  }
}

bool LiveInput::key(uint32_t virtualKey, bool released, uint8_t lock) {
  const uint32_t symbol = keysymOfVirtualKey(virtualKey);
  if (symbol == 0) return false;
  std::lock_guard guard(_mutex);
  // The lock keys themselves follow the app's state by their own press.
  if (!released && symbol != XK_Caps_Lock && symbol != XK_Num_Lock) syncLocks(lock);
  return keysym(symbol, !released, false);
}

bool LiveInput::typeText(const QString& text) {
  std::lock_guard guard(_mutex);
  bool ok = !text.isEmpty();
  for (const char32_t character : text.toUcs4()) {
    const uint32_t symbol = keysymOfCharacter(character);
    ok = keysym(symbol, true, true) && keysym(symbol, false, true) && ok;
  }
  return ok;
}

bool LiveInput::keyNames(const QString& names, bool released) {
  std::lock_guard guard(_mutex);
  bool ok = false;
  for (const QString& name : names.split(u',', Qt::SkipEmptyParts)) {
    ok = keysym(keysymOfKeyName(name), !released, false) || ok;
  }
  return ok;
}

bool LiveInput::hotkey(const QString& key, const QString& modifiers) {
  std::lock_guard guard(_mutex);
  const uint32_t main = keysymOfKeyName(key);
  if (main == 0) return false;
  QList<uint32_t> held;
  for (const QString& name : modifiers.split(QRegularExpression(u"[,+ ]"_s), Qt::SkipEmptyParts)) {
    const uint32_t symbol = keysymOfKeyName(name);
    if (symbol != 0 && keysym(symbol, true, false)) held.append(symbol);
  }
  const bool ok = keysym(main, true, false) && keysym(main, false, false);
  for (auto it = held.rbegin(); it != held.rend(); ++it) keysym(*it, false, false);
  return ok;
}

QList<std::array<int, 4>> LiveInput::modes() {
  std::lock_guard guard(_mutex);
  xcb_connection_t* c = _connection.get();
  QList<std::array<int, 4>> list;
  XcbReply<xcb_randr_get_screen_info_reply_t> info(
      xcb_randr_get_screen_info_reply(c, xcb_randr_get_screen_info(c, _root), nullptr));
  if (!info) return list;
  const xcb_randr_screen_size_t* sizes = xcb_randr_get_screen_info_sizes(info.get());
  for (int i = 0; i < xcb_randr_get_screen_info_sizes_length(info.get()); ++i) {
    list.append({sizes[i].width, sizes[i].height, 32, 0});
  }
  return list;
}

std::optional<std::pair<int, int>> LiveInput::currentMode() {
  std::lock_guard guard(_mutex);
  xcb_connection_t* c = _connection.get();
  XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, _root), nullptr));
  if (!geometry) return std::nullopt;
  return std::make_pair(int(geometry->width), int(geometry->height));
}

bool LiveInput::changeMode(int width, int height) {
  std::lock_guard guard(_mutex);
  xcb_connection_t* c = _connection.get();
  XcbReply<xcb_randr_get_screen_info_reply_t> info(
      xcb_randr_get_screen_info_reply(c, xcb_randr_get_screen_info(c, _root), nullptr));
  if (!info) return false;
  const xcb_randr_screen_size_t* sizes = xcb_randr_get_screen_info_sizes(info.get());
  for (int i = 0; i < xcb_randr_get_screen_info_sizes_length(info.get()); ++i) {
    if (sizes[i].width != width || sizes[i].height != height) continue;
    XcbReply<xcb_randr_set_screen_config_reply_t> set(xcb_randr_set_screen_config_reply(
        c,
        xcb_randr_set_screen_config(c, _root, XCB_CURRENT_TIME, info->config_timestamp, uint16_t(i),
                                    info->rotation, info->rate),
        nullptr));
    return set && set->status == XCB_RANDR_SET_CONFIG_SUCCESS;
  }
  return false;
}

}  // namespace vn::core_standin

#include "live_display_keys.h"

#include <QtCore/QHash>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

struct VirtualKey {
  uint32_t code;
  uint32_t keysym;
};

// Windows virtual-key codes of the keys that are not a letter, a digit or a function key.
constexpr VirtualKey kVirtualKeys[] = {
    {0x08, XK_BackSpace},   {0x09, XK_Tab},          {0x0C, XK_Clear},        {0x0D, XK_Return},
    {0x10, XK_Shift_L},     {0x11, XK_Control_L},    {0x12, XK_Alt_L},        {0x13, XK_Pause},
    {0x14, XK_Caps_Lock},   {0x1B, XK_Escape},       {0x20, XK_space},        {0x21, XK_Prior},
    {0x22, XK_Next},        {0x23, XK_End},          {0x24, XK_Home},         {0x25, XK_Left},
    {0x26, XK_Up},          {0x27, XK_Right},        {0x28, XK_Down},         {0x2C, XK_Print},
    {0x2D, XK_Insert},      {0x2E, XK_Delete},       {0x5B, XK_Super_L},      {0x5C, XK_Super_R},
    {0x5D, XK_Menu},        {0x6A, XK_KP_Multiply},  {0x6B, XK_KP_Add},       {0x6C, XK_KP_Separator},
    {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},   {0x6F, XK_KP_Divide},    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock}, {0xA0, XK_Shift_L},      {0xA1, XK_Shift_R},      {0xA2, XK_Control_L},
    {0xA3, XK_Control_R},   {0xA4, XK_Alt_L},        {0xA5, XK_Alt_R},        {0xBA, XK_semicolon},
    {0xBB, XK_equal},       {0xBC, XK_comma},        {0xBD, XK_minus},        {0xBE, XK_period},
    {0xBF, XK_slash},       {0xC0, XK_grave},        {0xDB, XK_bracketleft},  {0xDC, XK_backslash},
    {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
};

const QHash<QString, uint32_t>& keyNames() {
  static const QHash<QString, uint32_t> names{
      {u"shift"_s, XK_Shift_L},      {u"ctrl"_s, XK_Control_L},  {u"control"_s, XK_Control_L},
      {u"alt"_s, XK_Alt_L},          {u"option"_s, XK_Alt_L},    {u"win"_s, XK_Super_L},
      {u"command"_s, XK_Super_L},    {u"cmd"_s, XK_Super_L},     {u"super"_s, XK_Super_L},
      {u"enter"_s, XK_Return},       {u"return"_s, XK_Return},   {u"tab"_s, XK_Tab},
      {u"space"_s, XK_space},        {u"backspace"_s, XK_BackSpace}, {u"delete"_s, XK_Delete},
      {u"del"_s, XK_Delete},         {u"insert"_s, XK_Insert},   {u"escape"_s, XK_Escape},
      {u"esc"_s, XK_Escape},         {u"home"_s, XK_Home},       {u"end"_s, XK_End},
      {u"pageup"_s, XK_Prior},       {u"pagedown"_s, XK_Next},   {u"up"_s, XK_Up},
      {u"down"_s, XK_Down},          {u"left"_s, XK_Left},       {u"right"_s, XK_Right},
      {u"capslock"_s, XK_Caps_Lock}, {u"numlock"_s, XK_Num_Lock}, {u"printscreen"_s, XK_Print},
      {u"menu"_s, XK_Menu},
  };
  return names;
}

}  // namespace

uint32_t keysymOfVirtualKey(uint32_t virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
  if (virtualKey >= 0x60 && virtualKey <= 0x69) return XK_KP_0 + (virtualKey - 0x60);
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return XK_F1 + (virtualKey - 0x70);
  for (const VirtualKey& key : kVirtualKeys) {
    if (key.code == virtualKey) return key.keysym;
  }
  return 0;
}

uint32_t keysymOfKeyName(const QString& name) {
  const QString key = name.trimmed().toLower();
  if (const auto found = keyNames().constFind(key); found != keyNames().constEnd()) return *found;
  if (key.size() >= 2 && key.size() <= 3 && key.startsWith(u'f')) {
    bool ok = false;
    const int number = key.mid(1).toInt(&ok);
    if (ok && number >= 1 && number <= 24) return XK_F1 + uint32_t(number - 1);
  }
  if (key.size() == 1) return keysymOfCharacter(key.at(0).unicode());
  return 0;
}

uint32_t keysymOfCharacter(char32_t character) {
  if (character == U'\n' || character == U'\r') return XK_Return;
  if (character == U'\t') return XK_Tab;
  if (character < 0x20 || (character >= 0x7f && character < 0xa0)) return 0;
  if (character <= 0xff) return uint32_t(character);
  return 0x01000000u + uint32_t(character);
}

}  // namespace vn::core_standin

#pragma once

#include <QtCore/QString>

#include <cstdint>

namespace vn::core_standin {

// The X keysym of a key as the app sends it: its Windows virtual-key code. 0 for a code that no
// key of an X keyboard matches.
uint32_t keysymOfVirtualKey(uint32_t virtualKey);

// The X keysym of a key name as the tool server and the hot keys give it ("ctrl", "shift",
// "enter", "f5", "a", ...), in any letter case; 0 for an unknown name.
uint32_t keysymOfKeyName(const QString& name);

// The keysym that types one character: Latin-1 characters are their own keysym, other Unicode
// characters 0x01000000 plus their code point; newline and tab are Return and Tab.
uint32_t keysymOfCharacter(char32_t character);

}  // namespace vn::core_standin

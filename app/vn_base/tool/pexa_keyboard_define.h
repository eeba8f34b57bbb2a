#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include "logical_key_id.h"

// The app's own key code: what the core, the on-screen keyboards, the hot keys and the KVM box
// exchange for a key. It is the key's Windows virtual-key code.
namespace pexa_keyboard_define {

// The own code of `key`; 0 when no table holds it. With `physicalKey` given, a keypad key sends
// its navigation code (Home for keypad 7) while Num Lock is off.
int getPexaKey(LogicalKeyId key, std::optional<PhysicalKeyId> physicalKey = std::nullopt);

// The first key of the key table with that code (so 219 gives Left bracket, not Left brace).
// Throws std::invalid_argument for a code no key has.
LogicalKeyId getLogicalKeyFromPexaKey(int code);

// The code of a typed text ("a".."z", digits, space and the unshifted symbols); none otherwise.
std::optional<int> getPexaKeyFromSymbolKey(const QString& text);

// What a hot-key label shows: Ctrl, Alt and Win without a side, the Shift keys with theirs, any
// other key its own label.
QString getLogicalKeyShowName(LogicalKeyId key);

// Where getPexaKey learns whether Num Lock is on; nullptr puts back the platform's reading.
using NumLockReader = std::function<bool()>;
void setNumLockReader(NumLockReader reader);

}  // namespace pexa_keyboard_define

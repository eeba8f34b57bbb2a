#pragma once

#include "icon/pexa_icon_data.h"

// The glyphs the key table names, in the app's icon fonts.
namespace RdKeyboardGlyphs {
inline PexaIconData arrow() { return PexaIconData(0xE7B1); }        // points left; the arrow keys turn it
inline PexaIconData backspace() { return PexaIconData(0xE7B2); }
inline PexaIconData command() { return PexaIconData(0xE7B3); }
inline PexaIconData windowsLogo() { return PexaIconData(0xE692); }
inline PexaIconData mouseMiddle() { return PexaIconData(0xE725, PexaIconData::pexaColorIconFamily()); }
inline PexaIconData mouseLeft() { return PexaIconData(0xE726, PexaIconData::pexaColorIconFamily()); }
inline PexaIconData mouseRightSelected() { return PexaIconData(0xE727, PexaIconData::pexaColorIconFamily()); }
inline PexaIconData mouseLeftSelected() { return PexaIconData(0xE728, PexaIconData::pexaColorIconFamily()); }
inline PexaIconData mouseMiddleSelected() { return PexaIconData(0xE729, PexaIconData::pexaColorIconFamily()); }
inline PexaIconData mouseRight() { return PexaIconData(0xE72A, PexaIconData::pexaColorIconFamily()); }
}  // namespace RdKeyboardGlyphs

#pragma once

#include <QtCore/QRect>
#include <QtGui/QRgb>

#include <cstdlib>

// Pixel tests the session window's tab photographs share.
namespace tab_screen {

// The close glyph's grey, which only the selected tab shows, and its anti-aliased edge towards the
// white tab: neutral and not light.
inline bool isGlyphGrey(QRgb p) {
  return std::abs(qRed(p) - qGreen(p)) <= 6 && std::abs(qGreen(p) - qBlue(p)) <= 8 && qGray(p) < 215 &&
         qGray(p) >= 0x70;
}

// The right end of a tab, where the selected one has its close button.
inline QRect closeAreaOf(const QRect& tab) { return QRect(tab.right() - 24, tab.top() + 8, 16, 16); }

}  // namespace tab_screen

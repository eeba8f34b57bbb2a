#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

// The whiteboard's button kinds. A member's position is the tool number the core is sent, so the
// order is part of the core interface: shape tools 0..2, text 3, eraser 4, undo 5, clear 6.
enum class WhiteBoardBtnType : int {
  brush,
  rect,
  ellipse,
  char_,
  eraser,
  cancel,
  clear,
  save,
  close,
  circleSmall,
  circleMiddle,
  circleBig,
  circleRed,
  circleOrange,
  circleGreen,
  circleBlue,
  circleGrey,
  circleWhite,
  fontSmall,
  fontMiddle,
  fontBig,
  fontRed,
  fontOrange,
  fontGreen,
  fontBlue,
  fontGrey,
  fontWhite,
  separator,
};

inline int whiteBoardPosition(WhiteBoardBtnType type) { return static_cast<int>(type); }

// The member's name as the debug lines print it ("WhiteBoardBtnType.brush").
QString whiteBoardBtnName(WhiteBoardBtnType type);
// The analytics label of a button; empty for the size, colour and divider members.
QString whiteBoardAnalyticsLabel(WhiteBoardBtnType type);
// The size sent to the core for a size member.
std::optional<int> whiteBoardSize(WhiteBoardBtnType type);
// The colour sent to the core for a colour member (the same for a shape and its text member).
std::optional<QColor> whiteBoardColor(WhiteBoardBtnType type);

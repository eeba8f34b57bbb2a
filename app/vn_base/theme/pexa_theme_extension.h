#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>

#include <utility>

// The palette every component paints with, by role. One value per theme; read it when painting
// (PexaThemeFunction::theme(widget)), never keep a colour across a theme switch.
struct PexaThemeExtension {
  QColor fill1;  // lightest fill, disabled backgrounds
  QColor fill2;  // hover fill
  QColor fill3;  // pressed fill
  QColor fill4;  // strongest fill
  QColor border1;  // light borders and dividers
  QColor border2;  // standard borders and dividers
  QColor border3;  // stronger borders
  QColor border4;  // strong border
  QColor border5;  // same values as border2
  QColor text1;  // main text
  QColor text2;  // secondary text
  QColor text3;  // tertiary text
  QColor text4;  // hints, inactive glyphs
  QColor text5;  // disabled text
  QColor white;
  QColor shadow;        // box shadows
  QColor popperShadow;  // popover shadows
  QColor bg1;
  QColor bg2;  // page background (most used)
  QColor bg3;
  QColor bg4;  // dialogs and menus
  QColor bg5;  // popovers
  QColor disable;  // disabled fill
  QColor primary;
  QColor primaryPressed;
  QColor primaryHover;
  QColor primaryDisabled;
  QColor primaryLight;  // selection and hover backgrounds
  QColor danger;
  QColor dangerHover;
  QColor dangerDisabled;
  QColor dangerLight;
  QColor dangerFixed;
  QColor success;
  QColor warning;
  QColor warningPressed;
  QColor warningHover;
  QColor warningLight;
  QColor grey1;
  QColor grey2;
  QColor grey3;
  QColor grey4;
  QColor white9;  // text on dark fills
  QColor whiteFixed;

  static PexaThemeExtension light();
  static PexaThemeExtension dark();

  // The 44 roles by name, in the order of declaration.
  using Role = QColor PexaThemeExtension::*;
  static const QList<std::pair<const char*, Role>>& roles();

  bool operator==(const PexaThemeExtension&) const = default;
};

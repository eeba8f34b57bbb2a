#pragma once

#include <QtGui/QColor>

// Named colours that components use directly, beside the theme's roles. Translucent ones are a base
// colour with its alpha replaced by round(255 * opacity).
class KColor final {
 public:
  KColor() = delete;

  // `rgb` (0xRRGGBB, any alpha ignored) at `opacity` (0 to 1).
  static QColor withOpacity(QRgb rgb, double opacity);

  static QColor white1();  // white at 0.04
  static QColor white2();  // 0.08
  static QColor white3();  // 0.12
  static QColor white4();  // 0.16
  static QColor white5();  // 0.3
  static QColor white6();  // 0.4
  static QColor white7();  // 0.5
  static QColor white8();  // 0.7
  static QColor white9();  // 0.9

  static QColor darkFill1();  // white at 0.04, 0.08, 0.12, 0.16
  static QColor darkFill2();
  static QColor darkFill3();
  static QColor darkFill4();
  static QColor darkText1();  // white at 0.9, 0.7, 0.5, 0.4, 0.3
  static QColor darkText2();
  static QColor darkText3();
  static QColor darkText4();
  static QColor darkText5();
  static QColor darkDisable();  // white at 0.04

  // Fully transparent white, unlike the role bg5.
  static QColor bg5();
  static QColor darkbg5();

  static QColor shadow();            // white at 0.08: does not darken a white page
  static QColor darkShadow();        // black at 0.08
  static QColor popperShadow();      // black at 0.1
  static QColor popperDarkShadow();  // black at 0.5
  static QColor desktopBubbleBgColor();  // black at 0.7

  static QColor pexablueLight();       // 0xFF3773F5 at 0.1
  static QColor darkPexablueLight();   // at 0.2
  static QColor pexablueDisabled();    // at 0.3
  static QColor darkPexablueDisabled();
  static QColor buttonDisabledPrimaryColor();
  static QColor defaultOpacityBlueColor();     // at 0.1, computed at each read
  static QColor inputBgFocusColor();
  static QColor hardSelectedOpacityBgColor();  // at 0.15, computed at each read
  static QColor softSelectedBgColor();         // 0xFFCCCCCC at 0.25, computed at each read

  static QColor pexaredLight();  // 0xFFDD3A5F at 0.1
  static QColor darkPexaredLight();
  static QColor pexaredDisabled();  // at 0.3
  static QColor darkPexaredDisabled();
  static QColor successLight();  // 0xFF00B42A at 0.1
  static QColor darkSuccessLight();
  static QColor successDisabled();  // at 0.3
  static QColor darkSuccessDisabled();
  static QColor warningLight();  // kOrange at 0.1
  static QColor darkWarningLight();
  static QColor warningDisabled();  // at 0.3
  static QColor darkWarningDisabled();
  static QColor controlConnectColor();  // 0xFF666D80 at 0.5

  // The fixed brand colours, the same in every theme.
  static constexpr QRgb kBlue = 0xFF3773F5;
  static constexpr QRgb kBlueHover = 0xFF5991F7;
  static constexpr QRgb kBluePressed = 0xFF2252CB;
  static constexpr QRgb kRed = 0xFFDD3A5F;
  static constexpr QRgb kGreen = 0xFF00B42A;
  // The warning orange, as dark as a warning's text needs to be read (3:1) on white and on the
  // warning's own light tint.
  static constexpr QRgb kOrange = 0xFFDD6C00;
};

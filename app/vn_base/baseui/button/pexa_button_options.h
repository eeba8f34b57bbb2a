#pragma once

#include <QtCore/QMargins>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <optional>

class QWidget;

enum class BtnType { primary = 0, border = 1, noborder = 2, general = 3 };
enum class BtnSize { xLarge = 0, large = 1, middle = 2, small = 3, mini = 4 };
enum class BtnThemeColor { blue = 0, red = 1 };

// Label size and padding (left and right, top and bottom) of each size.
double btnFontSize(BtnSize size);
QMargins btnPadding(BtnSize size);

// The parameters of PexaButton, with their defaults; none = not set.
struct PexaButtonOptions {
  bool showFocusRing = false;
  std::optional<QColor> backgroundColor;
  std::optional<double> maxWidth;
  // The body is held at exactly width by height only when both are set.
  std::optional<double> width;
  std::optional<double> height = 44;
  QString text;
  std::optional<double> fontSize;
  QColor textColor = Qt::white;
  std::optional<QColor> hoverTextColor, activeTextColor, focusTextColor, disabledTextColor;
  std::optional<QColor> borderColor, hoverBorderColor, activeBorderColor, focusBorderColor, disabledBorderColor;
  std::optional<QColor> color, hoverColor, activeColor, focusColor, disabledColor;
  std::optional<BtnThemeColor> themeColor;
  double radius = 6;
  std::optional<QMargins> padding;
  std::optional<QMargins> margin;
  // Shown before and after the label, centred on it; the button takes them over.
  QWidget* prefix = nullptr;
  QWidget* suffix = nullptr;
  BtnSize size = BtnSize::middle;
  BtnType type = BtnType::primary;
  std::function<void()> onTap;
  bool disabled = false;
  std::optional<double> textScaleFactor;
};

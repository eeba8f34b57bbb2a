#pragma once

#include <QtCore/QPoint>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "manual_time_source.h"
#include "pexa_theme_mode.h"
#include "time_source.h"

class PexaTheme;
namespace vn::platform {
class PlatformBrightness;
}

namespace vn::kit::test {

// A window root with the app's theme holder (as a sub-window has it: the mode is given, nothing is
// stored), time on a ManualTimeSource, and helpers that drive components through real events.
class KitTest : public ::testing::Test {
 protected:
  KitTest();
  ~KitTest() override;

  void SetUp() override;
  void TearDown() override;

  // The look of the root (light until a test changes it).
  void setMode(PexaThemeMode mode);
  QWidget* root() const { return _root.get(); }
  // Shows the root, activates it and waits until it is exposed (focus and keys need that).
  void showRoot();
  void advance(qint64 ms) { time->advance(ms); }

  // Pointer in and out as the window system reports it.
  static void hover(QWidget* widget, QPoint at = {});
  static void unhover(QWidget* widget);
  // A left click at `at` (the centre when none).
  static void click(QWidget* widget, std::optional<QPoint> at = std::nullopt);
  static void press(QWidget* widget, std::optional<QPoint> at = std::nullopt);
  static void release(QWidget* widget, std::optional<QPoint> at = std::nullopt);
  // A key press and release; `keypad` adds the keypad modifier.
  static void key(QWidget* widget, Qt::Key key, bool keypad = false);

  // What `widget` paints now, as 32-bit ARGB over a white page.
  static QImage picture(QWidget* widget);
  static QRgb pixel(QWidget* widget, QPoint at);
  // Whether some pixel of what `widget` paints is near `rgb` (a glyph's ink, a label's).
  static bool shows(QWidget* widget, QRgb rgb, int tolerance = 24);

  std::shared_ptr<vn::toolkit::ManualTimeSource> time;

 private:
  std::unique_ptr<vn::toolkit::ScopedTimeSource> _timeScope;
  std::unique_ptr<vn::platform::PlatformBrightness> _brightness;
  std::unique_ptr<QWidget> _root;
  PexaTheme* _theme = nullptr;
};

// `color` (with alpha) painted over `under`.
QRgb over(const QColor& color, QRgb under = 0xFFFFFFFF);
// Red, green and blue each within `tolerance`.
bool near(QRgb actual, QRgb expected, int tolerance = 2);

}  // namespace vn::kit::test

// "0xAARRGGBB" for messages.
std::string argb(QRgb value);

#define EXPECT_RGB(actual, expected)                                                                    \
  EXPECT_TRUE(vn::kit::test::near((actual), (expected))) << "got " << argb(actual) << ", want " \
                                                           << argb(expected)

/*
 * Gives each test a fresh root widget with a theme, a manual clock and its own brightness source,
 * then drives widgets by events and reads back what they paint. SetUp builds these in the order
 * they depend on each other, and TearDown takes them down in reverse. The event helpers deliver
 * straight to the widget they are given; the picture helpers render it into an image, so colours
 * can be checked without a screen grab.
 */
#include "kit_test_support.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cstdio>

#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

std::string argb(QRgb value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

namespace vn::kit::test {

KitTest::KitTest() = default;
KitTest::~KitTest() = default;

// The time scope opens before the root and the theme exist, so that anything they read from the
// time source already comes from the manual clock.
void KitTest::SetUp() {
  time = std::make_shared<vn::toolkit::ManualTimeSource>();
  _timeScope = std::make_unique<vn::toolkit::ScopedTimeSource>(time);
  // No desktop bus: the look is the one the test picks.
  _brightness = std::make_unique<vn::platform::PlatformBrightness>(u"unix:path=/nonexistent"_s);
  _root = std::make_unique<QWidget>();
  _root->setWindowTitle(u"kit test"_s);
  _root->resize(400, 300);
  _theme = new PexaTheme(_root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light,
                         true, _brightness.get());
}

// The theme holds a raw pointer to the brightness object, so the root goes first, while that
// object still exists. _theme is not deleted here, only cleared once the root it was built on is
// gone.
void KitTest::TearDown() {
  _root.reset();
  _theme = nullptr;
  _brightness.reset();
  _timeScope.reset();
}

void KitTest::setMode(PexaThemeMode mode) { _theme->setExplicitMode(mode); }

// A failed ASSERT leaves only this method; the calling test carries on.
void KitTest::showRoot() {
  _root->show();
  QApplication::setActiveWindow(_root.get());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(_root.get()));
  ASSERT_TRUE(QTest::qWaitForWindowActive(_root.get()));
  // The pointer rests in the far corner, away from the components the tests place.
  QTest::mouseMove(_root.get(), QPoint(_root->width() - 1, _root->height() - 1));
}

void KitTest::hover(QWidget* widget, QPoint at) {
  QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &enter);
}

void KitTest::unhover(QWidget* widget) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(widget, &leave);
}

void KitTest::click(QWidget* widget, std::optional<QPoint> at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
}

void KitTest::press(QWidget* widget, std::optional<QPoint> at) {
  QTest::mousePress(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
}

void KitTest::release(QWidget* widget, std::optional<QPoint> at) {
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
}

void KitTest::key(QWidget* widget, Qt::Key key, bool keypad) {
  QTest::keyClick(widget, key, keypad ? Qt::KeypadModifier : Qt::NoModifier);
}

// The flags leave out DrawWindowBackground, so the white fill stays wherever the widget itself
// paints nothing.
QImage KitTest::picture(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  widget->render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

QRgb KitTest::pixel(QWidget* widget, QPoint at) { return picture(widget).pixel(at); }

bool KitTest::shows(QWidget* widget, QRgb rgb, int tolerance) {
  const QImage image = picture(widget);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (near(image.pixel(x, y), rgb, tolerance)) return true;
    }
  }
  return false;
}

// The alpha of `under` is ignored and the result is opaque. Black at alpha 0x66 (0.4) over white
// gives 255 * 0.6 = 153 per channel, so 0xFF999999.
QRgb over(const QColor& color, QRgb under) {
  const double a = color.alphaF();
  auto mix = [a](int top, int bottom) { return qRound(top * a + bottom * (1 - a)); };
  return qRgb(mix(color.red(), qRed(under)), mix(color.green(), qGreen(under)), mix(color.blue(), qBlue(under)));
}

// Alpha is not compared: 0x00102030 and 0xFF102030 count as near.
bool near(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

}  // namespace vn::kit::test

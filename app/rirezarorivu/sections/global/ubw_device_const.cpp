#include "ubw_device_const.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Metrics {
  double deviceWidth = 0;
  double deviceHeight = 0;
  double bottomDockHeight = 0;
  double rightDockWidth = 0;
};

Metrics& metrics() {
  static Metrics values;
  return values;
}

double numberOf(const QVariant& value) {
  bool ok = false;
  double number = 0;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
      number = value.toDouble(&ok);
      break;
    default:
      break;
  }
  return ok && std::isfinite(number) ? number : 0;
}

}  // namespace

void UbwDeviceConst::init() { initFrom(screenMetrics()); }

void UbwDeviceConst::initFrom(const QVariantMap& values) {
  Metrics& m = metrics();
  m.deviceWidth = numberOf(values.value(u"deviceWidth"_s));
  m.deviceHeight = numberOf(values.value(u"deviceHeight"_s));
  m.bottomDockHeight = numberOf(values.value(u"bottomDockHeight"_s));
  m.rightDockWidth = numberOf(values.value(u"rightDockWidth"_s));
}

QVariantMap UbwDeviceConst::screenMetrics() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect full = screen->geometry();
  const QRect available = screen->availableGeometry();
  return {{u"deviceWidth"_s, full.width()},
          {u"deviceHeight"_s, full.height()},
          {u"bottomDockHeight"_s, std::max(0, full.bottom() - available.bottom())},
          {u"rightDockWidth"_s, std::max(0, full.right() - available.right())}};
}

QVariantMap UbwDeviceConst::screenMetrics(vn::toolkit::MonitorPlacement choice, const QWidget* window) {
  const QScreen* screen = nullptr;
  switch (choice) {
    case vn::toolkit::MonitorPlacement::root:
      screen = QGuiApplication::primaryScreen();
      break;
    case vn::toolkit::MonitorPlacement::mouse:
      screen = QGuiApplication::screenAt(QCursor::pos());
      break;
    case vn::toolkit::MonitorPlacement::current:
    case vn::toolkit::MonitorPlacement::window:
      screen = window != nullptr ? window->screen() : nullptr;
      break;
  }
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QSize size = screen->geometry().size();
  const double ratio = screen->devicePixelRatio();
  return {{u"deviceWidth"_s, qRound(size.width() * ratio)}, {u"deviceHeight"_s, qRound(size.height() * ratio)}};
}

double UbwDeviceConst::deviceWidth() { return metrics().deviceWidth; }
double UbwDeviceConst::deviceHeight() { return metrics().deviceHeight; }
double UbwDeviceConst::bottomDockHeight() { return metrics().bottomDockHeight; }
double UbwDeviceConst::rightDockWidth() { return metrics().rightDockWidth; }

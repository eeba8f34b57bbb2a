#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>

#include "multi_window.h"
#include "ub_root_type.h"

// The facts of an ad as the ad window shows them; `createAdvertisingSubWindow` passes them on
// under their own names.
struct UbwAdWindowArguments {
  QString picUrl;
  QString jumpUrl;
  QString target;
  QString trackUrl;
  QString landingUrl;
  qint64 mediaId = 0;
  qint64 positionId = 0;
  qint64 bannerId = 0;
  QString userId;
  QString adType;
  qint64 advertisementId = 0;

  QCborMap toArguments() const;
};

// Opens the small sub-windows of the controlled side (notices, requests, the connection group,
// chat, voice, permissions, alerts), the ad pop-up and the screen-casting windows. It keeps no
// state: the registry of the window framework owns each window once it exists. One per engine.
//
// Named arguments are a map from the argument's name (see argumentNames()) to its value, which
// goes into the start data as given; only the kinds that use an argument read it. Absent
// arguments are null, except "isShowAtOnce" and "repeatWindowImpByInner", which default to true.
class UBBadgeCreateManager final {
 public:
  static UBBadgeCreateManager& share();

  // Every name createSubWindow understands; others are logged and left out.
  static const QStringList& argumentNames();

  // Creates (or, with "repeatWindowImpByInner" true and a window under the key code, brings
  // forward) the window of `rootType`. An empty key code becomes a fresh UUID. Completes when the
  // window framework has created or shown it; a failed creation is logged by the framework, which
  // also drops the key code from the registry.
  QCoro::Task<> createSubWindow(QString keyCode, UBRootType rootType, QCborMap arguments = {});

  // The ad pop-up at the bottom right: key code "Advertising" unless another is given.
  QCoro::Task<> createAdvertisingSubWindow(UbwAdWindowArguments ad,
                                           QString title = QStringLiteral("Advertising"),
                                           QString keyCode = QStringLiteral("Advertising"));

  // `rootType` "projectionIndex" opens the index label ("projectionIndexWindow"); anything else
  // the border around the shared screen ("projectionBorderWindow").
  QCoro::Task<> createProjectionBorderWindow(QString rootType,
                                             QString monitorIndex = QStringLiteral("0"));

  // Where and how a kind's window opens, from the metrics of its monitor choice.
  struct Layout {
    QSizeF size;
    QSizeF minSize;
    QRectF frame;
    bool isShowInCenter = false;
    vn::toolkit::MonitorPlacement monitor = vn::toolkit::MonitorPlacement::root;
    bool isShowAtOnce = true;
    bool repeatWindowImpByInner = true;
  };
  static QSizeF windowSize(UBRootType rootType);
  static bool isCentred(UBRootType rootType);
  static vn::toolkit::MonitorPlacement monitorChoice(UBRootType rootType);
  // `metrics`: "deviceWidth", "deviceHeight", "bottomDockHeight", "rightDockWidth"; a missing or
  // unreadable value counts as 0.
  static Layout layoutFor(UBRootType rootType, const QVariantMap& metrics, bool isShowAtOnce,
                          bool repeatWindowImpByInner);
  // The start data before the window framework adds the theme: the kind's start model (or the
  // registry entry), the window options, then "devicePixelRatio" and "currentLocale".
  static QCborMap startData(const QString& keyCode, UBRootType rootType, const QCborMap& arguments,
                            double devicePixelRatio, const QString& currentLocale);
  // The window settings applied after creation, as window operations with their arguments:
  // "setTitleBarHidden", "setCornerRadius", "setAlwaysOnTop", "setResizable", "setMaximizable".
  static QList<std::pair<QString, QCborMap>> windowSettings(UBRootType rootType);

  // Test seams: the full-screen metrics of a monitor choice (default: the primary screen for the
  // root monitor, the screen under the pointer for the current one), the pixel ratio and locale.
  using MetricsProvider = std::function<QVariantMap(vn::toolkit::MonitorPlacement)>;
  void setMetricsProvider(MetricsProvider provider);
  void setEnvironmentForTest(std::function<double()> devicePixelRatio,
                             std::function<QString()> currentLocale);
  void resetForTest();

 private:
  UBBadgeCreateManager() = default;
  QCoro::Task<> applyWindowSettings(UBRootType rootType, QString windowId);

  MetricsProvider _metrics;
  std::function<double()> _devicePixelRatio;
  std::function<QString()> _currentLocale;
};

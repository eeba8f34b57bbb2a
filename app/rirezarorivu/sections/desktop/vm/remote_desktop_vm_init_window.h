#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "r_display_setting_item.h"
#include "session_host.h"

class RdPropertyData;


// Where and how large a remote-desktop session window opens, and the minimum sizes of its
// window. Static; the window framework calls it while it creates a session window, the session
// while it runs. Sizes handed on with a device pixel ratio are logical pixels; the saved offsets,
// monitor sizes and minimum sizes are physical pixels.
class RemoteDesktopInitWindow final {
 public:
  RemoteDesktopInitWindow() = delete;

  static constexpr double kTitleBarHeight = 32;
  static constexpr double kMobileSideBar = 280;
  static constexpr double kMobileMinWidth = 672;
  static constexpr double kMobileMinHeight = 562;
  static constexpr double kMinShortSide = 300;

  // The minimum window size in physical pixels for a picture: its shorter side 300 with its
  // aspect kept (16:9 without a picture), plus the title bar; a phone's fixed minimum.
  static QSizeF minSizeInDesktop(double imageWidth, double imageHeight, double ratio, bool isMobile);
  // The same, set as the window's minimum (not for a phone); `windowId` parsed, -1 when it does
  // not parse.
  static QCoro::Task<std::optional<QSizeF>> updateWindowMinSizeInDesktop(double imageWidth, double imageHeight,
                                                                         QString windowId, double ratio,
                                                                         bool isMobile);

  // From the saved last window and picture; else from the monitor under the mouse (`monitor`, in
  // physical pixels) and the host's screen size when it knows one. None when neither gives a size.
  static std::optional<DesktopWindowSizeResult> getDefaultWindowsSize(std::optional<QSizeF> hostScreen,
                                                                      double ratio, bool isMobile,
                                                                      const RdPropertyData& properties,
                                                                      QSizeF monitor);
  // The saved position kept on the saved monitor and above its dock (`dock`, physical pixels);
  // none without a saved monitor size.
  static std::optional<QPointF> getDefaultWindowsOffset(std::optional<QSizeF> hostScreen, double ratio,
                                                        bool isMobile, const RdPropertyData& properties,
                                                        QSizeF monitor, double dock);
  // The phone minimum size for a phone or tablet host (by the argument or the saved flag), else none.
  static std::optional<QSizeF> mobileMinSize(bool isMobile, const RdPropertyData& properties, double ratio);

  // What the window framework asks while it prepares a session window (in the main window).
  // The host's saved desktop properties as a map; empty when it has none.
  static QCoro::Task<QCborMap> initRdPropertyData(QString remoteId, bool isSeamless, QString remotePlatform);
  static RdPropertyData propertiesOf(const QCborMap& properties);
  // From the monitor under the pointer and the host's screen size.
  static std::optional<DesktopWindowSizeResult> defaultWindowsSizeFor(const std::optional<SessionHost>& host,
                                                                      double ratio, bool isMobile,
                                                                      const QCborMap& properties);
  static std::optional<QPointF> defaultWindowsOffsetFor(const std::optional<SessionHost>& host, double ratio,
                                                        bool isMobile, const QCborMap& properties);
  // The phone minimum (null for other hosts), set on window `windowId` when `isset`.
  static QCoro::Task<std::optional<QSizeF>> setWindowMinSizeInDesktopForMobile(QString remoteId, QString windowId,
                                                                               double ratio, bool isMobile,
                                                                               bool isset, QCborMap properties);
  static bool checkIsDefaultFullScreen(const QCborMap& properties);
  static QCoro::Task<> initIsDefaultFullScreen(QString remoteId, QString windowId, std::optional<QString> seamlessPath,
                                               QCborMap properties);
  // True when the window was placed at the saved position.
  static QCoro::Task<bool> setWindowFrame(QString windowId, std::optional<QSizeF> size, std::optional<QPointF> offset,
                                          double ratio);
  static QCoro::Task<> setCenterBeforeDefaultFullscreen(QString windowId, QCborMap properties);
};

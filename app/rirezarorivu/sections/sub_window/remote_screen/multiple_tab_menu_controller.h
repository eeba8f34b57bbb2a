#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "mult_tab_controller.h"

class AppSubWindowWidget;

// The label a tab shows for its session's performance mode.
struct PerformanceModeLabel {
  QString label;
  bool isHighPerformance = false;
};

// One tab of the menu controller, in tab order.
struct TabMenuElement {
  QString keyCode;
  QString title;
  bool connected = false;
  std::optional<QString> screenHostName;
  std::optional<PerformanceModeLabel> performanceMode;
  std::optional<int> networkState;
};

// The tab list, selection, full-screen state and quit-confirmation setting of one session window:
// the part of the remote desktop session's tab menu that the window itself drives. The session's
// menus, hot keys and signal panels attach to it when they exist.
class MultipleTabMenuController final : public QObject {
  Q_OBJECT

 public:
  MultipleTabMenuController(const QString& initialKeyCode, std::optional<QString> initialTitle,
                            bool subWindowIsMore, QObject* parent = nullptr);

  const QList<TabMenuElement>& tabs() const { return _tabs; }
  int selectedIndex() const { return _selectedIndex; }
  bool subWindowIsMore() const { return _subWindowIsMore; }
  // The element of `keyCode`; nullptr when none.
  TabMenuElement* element(const QString& keyCode);

  void addTab(const QString& keyCode, const QString& title);
  void remove(const QString& keyCode);
  void switchTab(int index);
  // What a tab's connect screen reports.
  void setConnected(const QString& keyCode, bool connected);

  bool multipleTabBarEnabled() const { return _multipleTabBarEnabled; }
  void setMultipleTabBarEnabled(bool enabled);
  bool isFullScreen() const { return _isFullScreen; }
  QCoro::Task<> setFullScreenAndRebuildRebuildMenu(
      bool isFullScreen, std::optional<ExitFullScreenCustomPositionParams> exitFullScreenParams = std::nullopt);
  bool mainWindowAlwaysOnTop = false;

  // Confirm before closing; true until the setting is read.
  bool closeConfirm() const { return _closeConfirm; }
  void setCloseConfirm(bool on) { _closeConfirm = on; }
  void setQuitNeverAsk(bool neverAsk);
  // Writes the confirmation setting back; `saveCloseConfirm` is the store's writer.
  QCoro::Task<> disposeAsync();
  void dispose();
  std::function<QCoro::Task<>(bool closeConfirm)> saveCloseConfirm;

  void resetDisplay(int index, double x);
  void notifySignalCtrl(int index, std::optional<double> x);

  // The window state the closing hot keys act on (tabbed windows only).
  QPointer<AppSubWindowWidget> windowState;

 Q_SIGNALS:
  void changed();

 private:
  QList<TabMenuElement> _tabs;
  int _selectedIndex = -1;
  bool _subWindowIsMore = true;
  bool _multipleTabBarEnabled = false;
  bool _isFullScreen = false;
  bool _closeConfirm = true;
  bool _disposed = false;

  Q_DISABLE_COPY_MOVE(MultipleTabMenuController)
};

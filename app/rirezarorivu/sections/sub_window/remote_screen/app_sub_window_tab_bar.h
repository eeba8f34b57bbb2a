#pragma once

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "mult_tab_controller.h"

class AppSubWindowTabWidget;
class QHBoxLayout;
class QToolButton;

// The 32-pixel strip of a tabbed session window: the tabs, the new-tab button and the window
// buttons. Outside full screen its free parts drag the window; in full screen a double click
// leaves full screen and a drag leaves it under the pointer.
class AppSubWindowTabBar final : public QWidget {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void()> onClose;  // none: closes the native window
    std::function<void(bool)> onFullScreenChanged;
    std::function<void()> onMaximizeIfExitFullScreen;
    std::function<QCoro::Task<>(ExitFullScreenCustomPositionParams)> onStartDraggingIfFullScreen;
    std::function<void()> onNewTab;  // none: no new-tab button
  };

  explicit AppSubWindowTabBar(Callbacks callbacks, QWidget* parent = nullptr);

  void setFullScreen(bool isFullScreen);
  bool isFullScreen() const { return _isFullScreen; }
  // Replaces the tabs (the bar owns them).
  void setTabs(const QList<AppSubWindowTabWidget*>& tabs);
  QList<AppSubWindowTabWidget*> tabs() const { return _tabs; }
  QWidget* tabArea() const { return _tabArea; }
  QWidget* buttons() const { return _buttons; }
  QToolButton* newTabButton() const { return _newTab; }

  // Where the restored window goes for a drag that starts at `pressInTabArea` (logical pixels)
  // on a screen of pixel ratio `ratio`; none while the strip is not laid out.
  std::optional<ExitFullScreenCustomPositionParams> exitParams(QPointF pressInTabArea,
                                                               double ratio) const;
  QCoro::Task<> _onPanStart(QPointF pressInTabArea, double ratio);

 protected:
  // QObject, QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* addButton(int codePoint, const QString& name, std::function<void()> action);

  Callbacks _callbacks;
  bool _isFullScreen = false;
  qint64 _hwnd = 0;
  QWidget* _tabArea = nullptr;
  QHBoxLayout* _tabRow = nullptr;
  QWidget* _buttons = nullptr;
  QToolButton* _newTab = nullptr;
  QList<AppSubWindowTabWidget*> _tabs;
  std::optional<QPointF> _panPress;

  Q_DISABLE_COPY_MOVE(AppSubWindowTabBar)
};

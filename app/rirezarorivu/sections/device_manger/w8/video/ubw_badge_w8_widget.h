#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

#include "window_management.h"

class CustomTitleBar;
class QScrollBar;
class W8DesktopVM;
class W8BubbleMenu;
class W8TextureWidget;

// The video window's scrollable video area: the surface of exactly `surfaceViewSize` (with a
// 10 px gap right and below) centred in the area, and two 10 px scrollbars shown only while
// `showScrollbars`. The content moves only with the bars, never by wheel or drag.
class BigVideoWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit BigVideoWidget(W8DesktopVM& desktopVM, QWidget* parent = nullptr);

  QScrollBar* horizontalBar() const { return _horizontal; }
  QScrollBar* verticalBar() const { return _vertical; }
  W8TextureWidget* texture() const { return _texture; }
  // Where the surface lies in the area.
  QRect surfaceGeometry() const;
  // Back to the top left (every bar and content offset to 0).
  void resetScroll();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void relayout();

  W8DesktopVM& _desktopVM;
  QWidget* _surface = nullptr;
  W8TextureWidget* _texture = nullptr;
  QScrollBar* _horizontal = nullptr;
  QScrollBar* _vertical = nullptr;
};

// The box's video window (key code "badgeW8ControlView"): black, the app's title bar while not
// full screen, and the video area. It is never closed by the user: a close hides it and turns the
// box's light off. Full screen and showing come from "w8MsgUpdateW8FullScreen".
class UbwBadgeW8Widget final : public QWidget, public vn::toolkit::WindowManagementListener {
  Q_OBJECT

 public:
  explicit UbwBadgeW8Widget(QString title = {}, QWidget* parent = nullptr);
  ~UbwBadgeW8Widget() override;

  QString title() const { return _title; }
  CustomTitleBar* titleBar() const { return _titleBar; }
  BigVideoWidget* videoArea() const { return _video; }
  W8BubbleMenu* bubbleMenu() const { return _menu; }

  // The window messages, as their handlers run them.
  QCoro::Task<bool> handleFullScreenChange(bool fullScreen);
  QCoro::Task<> videoQualityChanged();
  void setTitle(const QString& title);
  // The close as the title bar's close button and the system close run it.
  QCoro::Task<> closeWindow();
  // A key of the window's keyboard hook ("keyboardEvent" {"keyCode", "isDown"}): forwarded to the
  // box and kept while held; a code no key has gets no answer (an undefined value).
  QCborValue keyboardEvent(const QCborMap& arguments);
  // Every held key goes up on the box, as when the pointer leaves the window.
  void releaseHeldKeys();
  const QList<qint64>& heldKeys() const { return _heldKeys; }

  void onWindowMinimize() override;
  void onWindowRestore() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> lookUpHandle();
  QCoro::Task<> readDevInfo();
  QCoro::Task<> loadImageSize();
  void refreshSurface();
  void rebuild();

  QString _title;
  qint64 _handle = 0;
  // Logical keys held down, each once, in the order pressed.
  QList<qint64> _heldKeys;
  CustomTitleBar* _titleBar = nullptr;
  BigVideoWidget* _video = nullptr;
  W8BubbleMenu* _menu = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

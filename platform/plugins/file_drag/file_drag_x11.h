#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vn::plugins::file_drag {

// Watches the X display for drags of files: a new owner of "XdndSelection" whose source offers
// "text/uri-list" starts one, all pointer buttons released end it. It has a display connection
// of its own, so it works whatever the app's window system plug-in is. Nothing is watched
// without a display.
class X11DragWatcher final : public QObject {
  Q_OBJECT

 public:
  using Report = std::function<void(bool dragging)>;

  // None when no display can be opened or it lacks the extension.
  static std::unique_ptr<X11DragWatcher> create(Report report);
  ~X11DragWatcher() override;

 private:
  struct Connection;
  X11DragWatcher(std::unique_ptr<Connection> connection, Report report);
  void readEvents();
  void ownerChanged(unsigned int owner);
  void pollButtons();

  std::unique_ptr<Connection> _connection;
  Report _report;
  QSocketNotifier* _notifier = nullptr;
  QTimer _buttons;
  bool _dragging = false;

  Q_DISABLE_COPY_MOVE(X11DragWatcher)
};

}  // namespace vn::plugins::file_drag

#pragma once

#include <QtCore/QObject>

// Whether one session tab is the one shown (in a window that is not minimised), and whether its
// desktop session wants the keyboard hook: only the shown tab of a window may hook the keyboard,
// and only while its session asks for it.
class TabVisibilityNotifier final : public QObject {
  Q_OBJECT

 public:
  explicit TabVisibilityNotifier(QObject* parent = nullptr) : QObject(parent) {}

  bool isVisible() const { return _isVisible; }
  bool enableHookKeybord() const { return _enableHookKeybord; }
  int refreshCount() const { return _refreshCount; }

  void onTabShow();
  void onTabHide();
  void setEnableHookKeybord(bool value);
  void requestRefresh();
  void setWindowsCanHook(bool hook);

 Q_SIGNALS:
  void changed();

 private:
  bool _isVisible = false;
  bool _enableHookKeybord = false;
  int _refreshCount = 0;

  Q_DISABLE_COPY_MOVE(TabVisibilityNotifier)
};

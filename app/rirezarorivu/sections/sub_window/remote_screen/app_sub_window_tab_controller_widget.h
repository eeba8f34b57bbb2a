#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class MultipleTabMenuController;
class TabVisibilityNotifier;

// The container of one session tab. It stays alive while its tab is hidden, so switching or
// closing other tabs never rebuilds a session's screen. It holds the tab's feature connect screen,
// made by the factory the program installs (the screen lives in a library above this one); without
// one it shows which session it holds.
class AppSubWindowTabControllerWidget final : public QWidget {
  Q_OBJECT

 public:
  // What the tab's screen is made with.
  struct ScreenArgs {
    QString keyCode;
    bool isSplitScreen = false;
    qint64 pluginId = -1;
    qint64 channelId = -1;
    // The tab's connection state for the tab strip.
    std::function<void(bool connected)> setConnected;
    // The tab's keyboard hook.
    std::function<void(bool enable)> enableHookKeybord;
  };
  using ScreenFactory = std::function<QWidget*(const ScreenArgs& args, QWidget* parent)>;
  static void setScreenFactory(ScreenFactory factory);

  AppSubWindowTabControllerWidget(const QString& keyCode, bool isOneView, bool isSplitScreen,
                                  qint64 pluginId, qint64 channelId, QWidget* parent = nullptr);

  QString keyCode() const { return _keyCode; }
  bool isOneView() const { return _isOneView; }
  QWidget* screen() const { return _screen; }
  // The window's tab menu and this tab's visibility notifier, which the screen reports to.
  void attachTab(MultipleTabMenuController* menu, TabVisibilityNotifier* visibility);
  MultipleTabMenuController* tabMenu() const;
  TabVisibilityNotifier* tabVisibility() const;

 private:
  QString _keyCode;
  bool _isOneView;
  QWidget* _screen = nullptr;
  QPointer<MultipleTabMenuController> _menu;
  QPointer<TabVisibilityNotifier> _visibility;

  Q_DISABLE_COPY_MOVE(AppSubWindowTabControllerWidget)
};

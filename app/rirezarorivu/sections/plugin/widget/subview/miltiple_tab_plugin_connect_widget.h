#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include "plugin_connect_widget.h"

class MultipleTabMenuController;
class TabVisibilityNotifier;

// The page of the in-window route "/pluginConnectRouter": it gives a standalone connect screen
// the surroundings a session window gives a tab, a tab controller of its own (empty key code, no
// further tabs) and one tab-visibility notifier that is shown at once. The screen's tab states
// reach only this controller.
class MiltipleTabPluginConnectWidget final : public QWidget {
  Q_OBJECT

 public:
  // `flag` and `text` are the route's constants; the page does not read them.
  MiltipleTabPluginConnectWidget(bool flag, QString text, const QVariant& routeArguments, QWidget* parent = nullptr);
  ~MiltipleTabPluginConnectWidget() override;

  // The route's arguments as the connect screen reads them: "host" only as a host, "pluginType"
  // only as a feature, "fastCode" and "visitCode" as text; none when they are not a map.
  static std::optional<PluginConnectWidget::RouteArguments> routeArgumentsOf(const QVariant& arguments);

  MultipleTabMenuController* tabController() const { return _multipleTabController; }
  const QList<TabVisibilityNotifier*>& tabVisibilityNotifiers() const { return _tabVisibilityNotifiers; }
  PluginConnectWidget* connectScreen() const { return _screen; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  MultipleTabMenuController* _multipleTabController = nullptr;
  QList<TabVisibilityNotifier*> _tabVisibilityNotifiers;
  QPointer<PluginConnectWidget> _screen;

  Q_DISABLE_COPY_MOVE(MiltipleTabPluginConnectWidget)
};

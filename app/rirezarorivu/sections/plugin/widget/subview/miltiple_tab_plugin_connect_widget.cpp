#include "miltiple_tab_plugin_connect_widget.h"

#include <QtCore/QVariantMap>

#include "change_full_screen_provider.h"
#include "multiple_tab_menu_controller.h"
#include "provider_scope.h"
#include "tab_visibility_notifier.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

MiltipleTabPluginConnectWidget::MiltipleTabPluginConnectWidget(bool, QString, const QVariant& routeArguments,
                                                               QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"miltipleTabPluginConnectWidget"_s);
  MultipleTabMenuController::Options single;
  single.supportMultipleTab = false;
  _multipleTabController = new MultipleTabMenuController(ProviderScope::maybeRead<ChangeFullScreenProvider>(),
                                                         QString(), std::move(single), this);
  auto* notifier = new TabVisibilityNotifier(this);
  _tabVisibilityNotifiers.append(notifier);
  notifier->onTabShow();

  PluginConnectWidget::Params params;
  params.isStandalone = true;
  params.keyCode = QString();
  params.isSplitScreen = false;
  params.routeArguments = routeArgumentsOf(routeArguments);
  QPointer<TabVisibilityNotifier> visibility(notifier);
  params.enableHookKeybord = [visibility](bool enable) {
    if (visibility) visibility->setEnableHookKeybord(enable);
  };
  _screen = new PluginConnectWidget(std::move(params), this);
  QPointer<MultipleTabMenuController> controller(_multipleTabController);
  connect(_screen, &PluginConnectWidget::connectStatusChanged, this, [controller](bool connected) {
    if (controller) controller->setConnectStatus(QString(), connected, std::nullopt,
                                                    connected ? PluginState::success : PluginState::disconnect);
  });
}

MiltipleTabPluginConnectWidget::~MiltipleTabPluginConnectWidget() {
  // The screen disconnects its feature before the controller it reports to goes.
  delete _screen.data();
  _multipleTabController->dispose();
}

std::optional<PluginConnectWidget::RouteArguments> MiltipleTabPluginConnectWidget::routeArgumentsOf(
    const QVariant& arguments) {
  if (arguments.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariantMap map = arguments.toMap();
  PluginConnectWidget::RouteArguments result;
  const QVariant host = map.value(u"host"_s);
  if (host.metaType() == QMetaType::fromType<std::shared_ptr<VNHost>>()) result.host = host.value<std::shared_ptr<VNHost>>();
  const QVariant type = map.value(u"pluginType"_s);
  if (type.metaType() == QMetaType::fromType<PluginType>()) result.pluginType = type.value<PluginType>();
  const QVariant fastCode = map.value(u"fastCode"_s);
  if (fastCode.isValid() && !fastCode.isNull()) result.fastCode = fastCode.toString();
  const QVariant visitCode = map.value(u"visitCode"_s);
  if (visitCode.isValid() && !visitCode.isNull()) result.visitCode = visitCode.toString();
  return result;
}

void MiltipleTabPluginConnectWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_screen) _screen->setGeometry(rect());
}

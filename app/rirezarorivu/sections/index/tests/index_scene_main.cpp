// index-scene: the main window's index page signed out, as the screen test photographs it. The
// environment variable VN_INDEX_SCENE_STATE picks the state: "home" (the start), "exception" (a network failure) or "toast"
// (one back press). Prints the window-relative geometry of what the state shows as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "exception_slot.h"
#include "index_page.h"
#include "navigator_notifier.h"
#include "network_checker.h"
#include "pexa_normal_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "provider_scope.h"
#include "shared_preferences_utils.h"
#include "shell_events.h"
#include "theme_utils.h"
#include "toast/toast_widget.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()},
          {u"visible"_s, widget->isVisibleTo(window)}};
}

void report(const QWidget& window) {
  QJsonObject result;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->objectName() == u"unknownPageTitle"_s && label->isVisibleTo(&window)) {
      result.insert(u"title"_s, rectOf(label, &window));
    }
  }
  if (const auto* slot = window.findChild<ExceptionSlot*>()) result.insert(u"exception"_s, rectOf(slot, &window));
  if (const auto* toast = window.findChild<ToastWidget*>()) {
    result.insert(u"toast"_s, rectOf(toast, &window));
    result.insert(u"toastText"_s, toast->options().message);
  }
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString chosen = qEnvironmentVariable("VN_INDEX_SCENE_STATE");
  const QString state = chosen.isEmpty() ? u"home"_s : chosen;
  // No preferences box: the start destination reads as none.
  SharedPreferencesUtils::setStoreEnabled(false);
  ProviderScope scope({ProviderEntry::of<NavigatorNotifier>(u"NavigatorNotifier"_s, true),
                       ProviderEntry::of<NetworkChecker>(u"NetworkChecker"_s)});
  QWidget window;
  window.setWindowTitle(u"vn-index-scene"_s);
  window.resize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* home = new PexaRouterDelegate(
      {std::make_shared<PexaNormalPage>([](QWidget* parent) { return new IndexPage(parent); }, u"/index"_s)},
      u"homeDelegate"_s, &window);
  layout->addWidget(home->build(&window));
  window.show();

  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, state] {
    auto* page = window.findChild<IndexPage*>();
    if (page == nullptr || page->isLoading()) return;
    poll->stop();
    if (state == u"exception"_s) VNEventBus::publish(ExceptionEvent(ExceptionEventType::networkFailure));
    if (state == u"toast"_s) page->onBackPressed();
    // The toast fades in; the report waits for it.
    QTimer::singleShot(600, &window, [&window] { report(window); });
  });
  poll->start(20);
  return application.exec();
}

// port-forward-scene: the port-forward settings dialog, its notice for hosts that cannot forward,
// and the port-forward page with its quit confirmation, as the screen test photographs them in
// English. VN_PF_SCENE_STATE is "<view>-<light|dark>" with the view "dialog" (two rows, a start
// with an invalid remote port), "limit" (20 rows and Add), "notice", "page" (two lines, one
// failed) or "quit" (the page asking before it stops). Prints the window-relative geometry and
// texts as one JSON line.

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <optional>

#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_text.h"
#include "localization_scope.h"
#include "pexa_root_router.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "port_forward_dialog_utils.h"
#include "port_forward_manager.h"
#include "remote_port_forward_page.h"
#include "remote_port_forward_services.h"
#include "router_kit_bridge.h"
#include "set_port_forward_dialog.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void report(const QWidget& window) {
  QJsonObject result{{u"window"_s, rectOf(&window, &window)}};
  QJsonArray texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
  }
  for (const auto* text : window.findChildren<vn::kit::KitText*>()) {
    if (text->isVisibleTo(&window)) texts.append(text->options().text);
  }
  for (const PexaButton* button : window.findChildren<PexaButton*>()) {
    if (button->isVisibleTo(&window)) texts.append(button->options().text);
  }
  for (const PexaCheckbox* box : window.findChildren<PexaCheckbox*>()) {
    if (box->isVisibleTo(&window)) texts.append(box->options().text.value_or(QString()));
  }
  result.insert(u"texts"_s, texts);
  for (const QString& name : {u"portForwardTitle"_s, u"portForwardRows"_s, u"startPortForward"_s,
                              u"portForwardLimitNotice"_s, u"portForwardLines"_s, u"finishPortForward"_s}) {
    if (const auto* widget = window.findChild<QWidget*>(name); widget && widget->isVisibleTo(&window)) {
      result.insert(name, rectOf(widget, &window));
    }
  }
  QJsonArray failed;
  for (const QLabel* label : window.findChildren<QLabel*>(u"portMappingFailed"_s)) failed.append(rectOf(label, &window));
  result.insert(u"failed"_s, failed);
  for (const PexaAlertDialog* dialog : window.findChildren<PexaAlertDialog*>()) {
    if (!dialog->isVisible()) continue;
    const QRect card = dialog->cardRect();
    const QPoint at = dialog->mapTo(&window, card.topLeft());
    result.insert(u"card"_s, QJsonObject{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, card.width()},
                                        {u"h"_s, card.height()}});
  }
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

// The page's calls, answered as a connected host with two rules (the second failed) would.
void installPageServices(bool askFirst) {
  auto services = RemotePortForwardServices::standard();
  services->getPortForwardInfo = [](QString) -> QCoro::Task<QCborValue> {
    co_return QCborArray{
        QCborMap{{u"localPort"_s, u"51234"_s}, {u"host"_s, u"10.0.0.5"_s}, {u"remotePort"_s, u"3389"_s},
                 {u"enabled"_s, true}, {u"errNo"_s, 0}},
        QCborMap{{u"localPort"_s, u"8080"_s}, {u"host"_s, u"db.office.lan"_s}, {u"remotePort"_s, u"1433"_s},
                 {u"enabled"_s, true}, {u"errNo"_s, -1}}};
  };
  services->getCloseConfirm = [askFirst]() -> QCoro::Task<bool> { co_return askFirst; };
  services->setCloseConfirm = [](bool) -> QCoro::Task<> { co_return; };
  services->control = [](const QString&) { return std::shared_ptr<PortForwardChannelControl>(); };
  services->pluginId = [](const QString&) { return qint64(0); };
  services->isConnected = [](const QString&) { return false; };
  services->setEventListener = [](const QString&, const std::shared_ptr<void>&) {};
  services->startUploadLog = [](const QString&, qint64, const QString&) { return std::shared_ptr<PluginUploadLog>(); };
  services->removeUploadLog = [](const QString&) {};
  services->disconnect = [](const QString&) {};
  services->closePage = [](const QString&, std::function<void()>) {};
  RemotePortForwardServices::install(services);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_PF_SCENE_STATE");
  const QString view = state.section(u'-', 0, 0);
  const bool dark = state.section(u'-', 1, 1) == u"dark"_s;
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  QWidget root;
  new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QTemporaryDir folder;
  SetPortForwardDialog::setRulesFileSource([&folder](const QString&) {
    return std::optional<QString>(folder.filePath(u"portForward"_s));
  });

  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* delegate = nullptr;
  if (view == u"dialog"_s || view == u"limit"_s) {
    QList<PortForwardRow> rows;
    if (view == u"dialog"_s) {
      rows = {{u""_s, u"10.0.0.5"_s, u"3389"_s, true}, {u"8080"_s, u"10.0.0.5"_s, u"0"_s, true}};
    } else {
      for (int i = 0; i < 20; ++i) rows << PortForwardRow{QString::number(9000 + i), u"10.0.0."_s + QString::number(i + 1), u"22"_s, false};
    }
    auto dialog = std::make_unique<SetPortForwardDialog>(u"7"_s, rows);
    SetPortForwardDialog* shown = dialog.get();
    // After the dialog's own load of the rule file, which would replace the checked rows.
    if (view == u"dialog"_s) {
      QObject::connect(shown, &SetPortForwardDialog::rulesLoaded, shown, [shown] { shown->handleStartForward(); });
    }
    if (view == u"limit"_s) QTimer::singleShot(100, shown, [shown] { shown->addRow(); });
    window = std::move(dialog);
  } else {
    window = std::make_unique<QWidget>();
    window->setFixedSize(900, 560);
    window->setAutoFillBackground(true);
    new PexaTheme(window.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                  dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
    RouterKitBridge::install();
    const bool page = view == u"page"_s || view == u"quit"_s;
    if (page) {
      installPageServices(view == u"quit"_s);
      PortForwardManager::share().getModel(u"7"_s);
    }
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(
                                          [page](QWidget* parent) -> QWidget* {
                                            if (page) return new RemotePortForwardPage(u"7"_s, parent);
                                            return new QWidget(parent);
                                          },
                                          u"/portforward"_s)},
                                      u"rootDelegate"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    Global::setHomeRouterDelegate(delegate);
    PexaRootRouter::install(window.get(), delegate);
    QTimer::singleShot(300, window.get(), [&window, delegate, view] {
      static std::optional<QCoro::Task<>> notice;
      if (view == u"notice"_s) notice.emplace(PortForwardDialogUtils::showUnsupportedNotice(delegate->context()));
      if (view == u"quit"_s) {
        if (auto* page = window->findChild<RemotePortForwardPage*>()) page->_showQuitDialog();
      }
    });
  }
  window->setWindowTitle(u"vn-port-forward-scene"_s);
  window->show();
  QTimer::singleShot(900, window.get(), [&window] { report(*window); });
  return application.exec();
}

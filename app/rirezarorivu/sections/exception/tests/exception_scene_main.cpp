// exception-scene: the main window's exception page as the screen test photographs it, in
// English on the light main-window look. VN_EXCEPTION_SCENE_STATE picks the page: "network"
// (a network or connection error, the service link up), "serviceGone" (the same page while the
// local service is gone) or "certificate" (a failed certificate verification). Prints
// the window-relative geometry and texts of what the page shows as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "bad_certificate_widget.h"
#include "button/pexa_button.h"
#include "exception_widget.h"
#include "localization_scope.h"
#include "network_connect_widget.h"
#include "pexa_theme.h"
#include "rpcclient_events.h"
#include "rpcclient_test_support.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void report(const QWidget& window) {
  QJsonObject result;
  QJsonArray texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
  }
  result.insert(u"texts"_s, texts);
  for (const QString& name : {u"plugin_connect_net_failed"_s, u"defense_warning"_s, u"exceptionTitle"_s,
                              u"networkReasonsBox"_s, u"ignoreErrorsButton"_s, u"exceptionDragStrip"_s}) {
    if (const auto* widget = window.findChild<QWidget*>(name)) result.insert(name, rectOf(widget, &window));
  }
  if (const auto* exit = window.findChild<PexaButton*>(u"exitSoftwareButton"_s)) {
    result.insert(u"exitSoftwareButton"_s, rectOf(exit, &window));
    result.insert(u"exitText"_s, exit->options().text);
    result.insert(u"ignoreText"_s, window.findChild<PexaButton*>(u"ignoreErrorsButton"_s)->options().text);
  }
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_EXCEPTION_SCENE_STATE");
  const bool certificate = state == u"certificate"_s;
  // The service link as the library reports it: up unless the scene is about its end.
  vn::rpcclient_test::MessageFactory messages;
  if (state != u"serviceGone"_s) vNRpcClientEventDispatch(QVariant(messages.status(1)));
  LocalizationScope english(vn::l10n::Locale(u"en"));
  QWidget window;
  window.setWindowTitle(u"vn-exception-scene"_s);
  window.resize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new ExceptionWidget(certificate ? ExceptionEventType::badCertificate
                                                    : ExceptionEventType::networkFailure,
                                        &window));
  window.show();
  QTimer::singleShot(300, &window, [&window] { report(window); });
  return application.exec();
}

// version-closure-scene: the classic-version feedback page and the version-closure dialog over a
// grey main window, as the screen test photographs them. VN_VERSION_CLOSURE_SCENE_STATE picks
// "feedback", "closure" or "download". Prints the window-relative geometry of the parts as one
// JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "feedback_page.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "switch_version_download_widget.h"
#include "switch_version_services.h"
#include "switch_version_view_model.h"
#include "theme_utils.h"
#include "version_closure_mgr.h"
#include "vn_msg_header_view.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window must be an ancestor of the widget for mapTo to work. A child at (20, 10) in a card at
// (200, 136) reports x 220 and y 146. A null widget gives an empty object, so its key is still in
// the report.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// The flush is needed because stdout is buffered when it goes to a pipe and the process keeps
// running after the line is written.
void print(const QJsonObject& report) {
  std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

// Hidden buttons are skipped, so the list matches what the picture shows.
QStringList buttonTexts(const QWidget* root) {
  QStringList texts;
  for (const PexaButton* button : root->findChildren<PexaButton*>()) {
    if (button->isVisible()) texts << button->options().text;
  }
  return texts;
}

}  // namespace

// Any state other than "feedback" or "download", an unset one included, shows the closure dialog.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_VERSION_CLOSURE_SCENE_STATE");
  // The screen test compares button texts in English, so the locale is fixed before any widget is
  // made.
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  QWidget window;
  window.setWindowTitle(u"vn-version-closure-scene"_s);
  window.resize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  // The same grey as kBehind in the screen test; the two must change together.
  palette.setColor(QPalette::Window, QColor(0xC9, 0xCD, 0xD4));
  window.setPalette(palette);
  auto* layout = new QVBoxLayout(&window);
  // Without margins the content fills all of 1000 by 640, which the expected centre of (500, 320)
  // relies on.
  layout->setContentsMargins(0, 0, 0, 0);

  // The download hook does nothing, so no file is fetched; the progress is fed by hand further
  // down.
  SwitchVersionServices::hooks().downloadBinaryFile = [](QString, QString, QString, bool) {};
  // Lives on the stack of main and so outlasts the event loop; the page's hook and the timers hold
  // references to it.
  SwitchVersionViewModel model;
  FeedbackPage::installServices({.logUploadApi = [] { return u"https://logs.example/upload"_s; },
                                 .switchVersionViewModel = [&model] { return &model; }});
  FeedbackPage* feedback = nullptr;
  SwitchVersionDownloadWidget* download = nullptr;
  if (state == u"feedback"_s) {
    feedback = new FeedbackPage(&window);
    layout->addWidget(feedback);
  } else if (state == u"download"_s) {
    auto* holder = new QWidget(&window);
    auto* centre = new QVBoxLayout(holder);
    download = new SwitchVersionDownloadWidget(&model, holder);
    centre->addWidget(download, 0, Qt::AlignCenter);
    layout->addWidget(holder);
    // The task starts running at the call, so the model has begun the switch before the window is
    // shown.
    QCoro::Task<> starting = model.switchToOldVersion();
    Q_UNUSED(starting)
  } else {
    auto* content = new QWidget(&window);
    layout->addWidget(content);
    // Just the two hooks this notice needs are set. The record has isupgrade true and no linkname,
    // so Update Now is the one button.
    VersionClosureMgr::share()->setServices(
        {.closureProperty = [](const QString&) -> std::optional<QString> {
           return u"{\"type\":1,\"title\":\"Version notice\",\"content\":\"This version will stop working soon. "
                  "Please update.\",\"isupgrade\":true}"_s;
         },
         .host = [&window] { return &window; }});
    // The dialog waits on a zero timer that cannot fire before exec(), by which time the window
    // has been shown.
    VersionClosureMgr::share()->callbackVNRPCMsgNotify(1214, {0}, vn::core_link::VNMsgHeaderView(nullptr));
  }
  window.show();
  // The first wait lets the window settle before the progress message; the second lets the new
  // progress be laid out and painted before anything is measured. The report therefore comes about
  // 800 ms after the loop starts.
  QTimer::singleShot(500, &window, [&window, feedback, download, &model] {
    if (download != nullptr) {
      // A download the service answered: the bar is a third full.
      model.callbackVNRPCMsgNotify(1255, {0, 0, 7}, vn::core_link::VNMsgHeaderView(nullptr));
    }
    QTimer::singleShot(300, &window, [&window, feedback, download] {
      QJsonObject report;
      if (feedback != nullptr) {
        report = {{u"card"_s, rectOf(feedback->card(), &window)},
                  {u"close"_s, rectOf(feedback->closeIcon(), &window)},
                  {u"input"_s, rectOf(feedback->input(), &window)},
                  {u"accept"_s, rectOf(feedback->acceptBox(), &window)},
                  {u"cancel"_s, rectOf(feedback->cancelButton(), &window)},
                  {u"switch"_s, rectOf(feedback->switchButton(), &window)},
                  {u"buttons"_s, QJsonArray::fromStringList(buttonTexts(feedback))}};
      } else if (download != nullptr) {
        // The bar and the mark are found by object name; a name that no longer matches reports an
        // empty rectangle.
        report = {{u"dialog"_s, rectOf(download->dialog()->card(), &window)},
                  {u"progress"_s, rectOf(download->findChild<QWidget*>(u"downloadProgress"_s), &window)},
                  {u"mark"_s, rectOf(download->findChild<QWidget*>(u"productMark"_s), &window)},
                  {u"buttons"_s, QJsonArray::fromStringList(buttonTexts(download))}};
      } else if (QWidget* entry = VersionClosureMgr::share()->closureEntry()) {
        auto* dialog = entry->findChild<PexaAlertDialog*>();
        report = {{u"entry"_s, rectOf(entry, &window)},
                  {u"dialog"_s, rectOf(dialog->card(), &window)},
                  {u"buttons"_s, QJsonArray::fromStringList(buttonTexts(entry))}};
      }
      // When no closure layer came up the report is an empty object, which the screen test notices
      // by the missing "entry" key.
      print(report);
    });
  });
  // Nothing here quits the loop, so the window stays up to be photographed after the report is
  // out.
  return application.exec();
}

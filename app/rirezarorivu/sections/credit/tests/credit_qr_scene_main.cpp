// credit-qr-scene: the owner's approval page as the screen test photographs it, in English, on
// recording services. VN_CREDIT_QR_SCENE_STATE is "<state>-<light|dark>" with the state one of
// "waiting", "processing", "timeout", "success", "failed" (the expired temporary password) or
// "mismatch" (another account's request). Prints the window-relative geometry and texts of what
// the page shows as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "button/pexa_button.h"
#include "credit_qr_fake_services.h"
#include "credit_qr_result_page.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Coordinates count from the top left of `window`, so the test can use them directly as pixel
// positions in the picture. mapTo needs `window` to be an ancestor of `widget`.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void report(const QWidget& window) {
  QJsonObject result;
  QJsonArray texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    // isVisibleTo asks whether the label would show along with the window, so text on hidden parts
    // of the page stays out of the report.
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
  }
  for (const PexaButton* button : window.findChildren<PexaButton*>()) {
    if (button->isVisibleTo(&window)) texts.append(button->options().text);
  }
  result.insert(u"texts"_s, texts);
  // A name that is missing from the page or hidden gets no key at all, and the test reads that
  // absence as "not shown".
  for (const QString& name :
       {u"creditQrTitle"_s, u"creditQrWaitingPicture"_s, u"creditQrExpiredPicture"_s, u"creditQrSuccessPicture"_s,
        u"creditQrErrorIcon"_s, u"creditQrAgreeButton"_s, u"creditQrRejectButton"_s, u"creditQrProgress"_s,
        u"creditQrSuccessButton"_s, u"creditQrFailedButton"_s, u"creditQrMismatchDialog"_s,
        u"creditQrHostName"_s}) {
    const auto* widget = window.findChild<QWidget*>(name);
    if (widget != nullptr && widget->isVisibleTo(&window)) result.insert(name, rectOf(widget, &window));
  }
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  // The process keeps running after the report, and a piped stdout is buffered, so without the
  // flush the reader could wait for a line that never arrives.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString scene = qEnvironmentVariable("VN_CREDIT_QR_SCENE_STATE");
  const QString state = scene.section(u'-', 0, 0);
  // "processing-dark" gives the state "processing" and dark; any second part other than "dark"
  // gives the light look.
  const bool dark = scene.section(u'-', 1) == u"dark"_s;
  LocalizationScope english(vn::l10n::Locale(u"en"));
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // The clock is driven by hand and installed before the page exists, so the countdown stands
  // still unless a scene advances it.
  vn::toolkit::ScopedTimeSource clockGuard(clock);
  auto backEnd = std::make_shared<vn::test::CreditQrFakeBackEnd>();
  // One hour, far longer than the scene needs, keeps the check unanswered while the page is
  // photographed.
  if (state == u"processing"_s) backEnd->checkDelayMs = 3'600'000;
  if (state == u"failed"_s) backEnd->check = CreditQrCheckResult::failure(CreditQrApi::kBizErrorA, {});
  QVariantMap params{{u"user_id"_s, state == u"mismatch"_s ? u"999"_s : u"42"_s},
                     {u"remote_id"_s, u"100000001"_s},
                     {u"host_name"_s, u"Demo-PC 卧室"_s}};

  QWidget window;
  window.setWindowTitle(u"vn-credit-qr-scene"_s);
  window.resize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new CreditQrResultPage(params, backEnd->services(backEnd), &window);
  layout->addWidget(page);
  window.show();
  // These two timers run on real time, not on the manual clock. The references stay valid because
  // main is still inside exec() when they fire.
  QTimer::singleShot(50, &window, [&] {
    if (state == u"timeout"_s) clock->advance(60000);
    if (state == u"processing"_s || state == u"success"_s || state == u"failed"_s) page->agree();
  });
  // Reports 350 ms after the action above, which leaves the page time to settle in its final
  // state.
  QTimer::singleShot(400, &window, [&window] { report(window); });
  return application.exec();
}

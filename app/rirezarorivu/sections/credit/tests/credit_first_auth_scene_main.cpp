// credit-first-auth-scene: the first-authorisation dialog as the screen test photographs it, in
// English, over fake openers. VN_CREDIT_FIRST_AUTH_SCENE_STATE is "<state>-<light|dark>" with the
// state one of "nophone", "phone", "waiting", "authorized", "methods" (the password fields with
// their messages) or "toast" (the completion toast after the phone approved). Prints the
// window-relative geometry and texts of what the dialog shows as one JSON line.

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include <qcoro/qcorotask.h>

#include "button/pexa_button.h"
#include "credit_auth_tracking.h"
#include "credit_completion_toast.h"
#include "credit_first_auth_dialog.h"
#include "credit_qr_overlay_controller.h"
#include "credit_verification_methods_widget.h"
#include "credit_verify_draft_vm.h"
#include "icon/pexa_icons.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "text/pexa_link.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// `window` has to be an ancestor of the widget, as mapTo() requires. The numbers are relative to
// its top left corner, so they can be used directly as positions in a picture of the window.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// Only what is visible within the window goes into the report, so for the reading test a missing
// name means "not shown". Buttons and links are gathered apart from the labels because their texts
// are taken from their options.
void report(const QWidget& window) {
  QJsonObject result;
  QJsonArray texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
  }
  for (const PexaButton* button : window.findChildren<PexaButton*>()) {
    if (button->isVisibleTo(&window)) texts.append(button->options().text);
  }
  for (const PexaLink* link : window.findChildren<PexaLink*>()) {
    if (link->isVisibleTo(&window)) texts.append(link->options().title);
  }
  result.insert(u"texts"_s, texts);
  for (const QString& name :
       {u"creditSelectFirstAuth"_s, u"creditSetupTitle"_s, u"creditPasswordFreeCard"_s, u"creditQrWidget"_s,
        u"creditQrOverlay"_s, u"creditActions"_s, u"creditApplyLink"_s, u"credit-authorized-icon"_s,
        u"credit-disable-auth"_s, u"creditNotEnabledCapsule"_s, u"creditVerificationMethods"_s,
        u"creditAccessPasswordFields"_s, u"credit-disallow-entry"_s, u"creditDoneButton"_s,
        u"creditCompletionToast"_s, u"creditFirstDeviceStep1"_s}) {
    const auto* widget = window.findChild<QWidget*>(name);
    if (widget != nullptr && widget->isVisibleTo(&window)) result.insert(name, rectOf(widget, &window));
  }
  // The flush is needed because the application goes on running after the report; on a pipe the
  // line could otherwise stay in the buffer.
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString scene = qEnvironmentVariable("VN_CREDIT_FIRST_AUTH_SCENE_STATE");
  // "methods-dark" gives the state "methods" and the dark look. Anything but "dark" after the
  // first hyphen, even nothing at all, gives the light one.
  const QString state = scene.section(u'-', 0, 0);
  const bool dark = scene.section(u'-', 1) == u"dark"_s;
  LocalizationScope english(vn::l10n::Locale(u"en"));
  // The glyph names, as the window roots load them.
  QCoro::waitFor(PexaIcons::loadJsonData());
  // What runs on this clock stands still until the scene advances it, so the countdown and the
  // toast look the same however long the photograph takes.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard(clock);
  // A code picture as the service writes it.
  QTemporaryDir folder;
  const QString picture = QDir(folder.path()).filePath(u"CreditQrCode.bmp"_s);
  {
    // The picture is 11 by 11 squares of 6 pixels, with three solid corners of 18 pixels and a
    // regular pattern elsewhere. In the top row x = 18 gives 126 / 6 = 21, divisible by 3, so it
    // is black, and x = 24 gives 28, so it stays white.
    QImage code(66, 66, QImage::Format_RGB32);
    code.fill(Qt::white);
    QPainter painter(&code);
    for (int y = 0; y < 66; y += 6) {
      for (int x = 0; x < 66; x += 6) {
        if (((x * 7 + y * 13) / 6) % 3 == 0 || (x < 18 && y < 18) || (x > 47 && y < 18) || (x < 18 && y > 47)) {
          painter.fillRect(x, y, 6, 6, Qt::black);
        }
      }
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    code.save(picture, "BMP");
  }

  QWidget window;
  window.setWindowTitle(u"vn-credit-first-auth-scene"_s);
  window.resize(760, 900);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  window.setPalette(palette);

  CreditQrOverlayController controller;
  // The openers do nothing, and the two that are asked for an answer say no, so the dialog changes
  // only through the steps below. The identifier reads as on, which makes it one of the methods
  // the card counts.
  CreditFirstAuthInputs inputs;
  inputs.onApply = [](bool, QWidget*) {};
  inputs.onDisableAuth = [](QWidget*) -> QCoro::Task<bool> { co_return false; };
  inputs.onCompleteUnbind = [](QWidget*, bool) -> QCoro::Task<bool> { co_return false; };
  inputs.onRefreshQr = [](bool) {};
  inputs.controller = &controller;
  inputs.qrImagePath = picture;
  inputs.showIdentifier = true;
  inputs.tracking = std::make_shared<CreditAuthTracking>(CreditAuthTracking::Sender());
  inputs.identifierValue = [] { return std::optional<bool>(true); };
  inputs.setIdentifier = [](bool) {};
  inputs.close = [](QWidget*, std::optional<bool>) {};
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* entry = new CreditFirstAuthDialog(std::move(inputs), &window);
  layout->addWidget(entry, 0, Qt::AlignCenter);
  CreditSelectFirstAuth* dialog = entry->dialog();
  window.show();
  // This timer and the report's run on real time, not on the manual clock: the window is up for 50
  // ms before the state is applied, and the report is due 450 ms later. The references to locals
  // of main() hold because exec() below is still running then.
  QTimer::singleShot(50, &window, [&] {
    // "nophone" is simply how the dialog starts; each other state first learns that a phone
    // exists.
    if (state != u"nophone"_s) controller.setHasAppAuthDevice(DeviceCode::hasAppAuthDevice, true, QString());
    if (state == u"waiting"_s) {
      dialog->onSendApplyPressed();
      // One second off the minute makes the link read "Requesting (59s)", the text the screen test
      // looks for.
      clock->advance(1000);
    }
    if (state == u"authorized"_s || state == u"toast"_s) {
      // The name has to be known before the approval, because the authorised card names the
      // device. The approval also raises the completion toast, which only the "toast" state keeps.
      controller.setAuthorizedDeviceName(u"Demo Phone"_s);
      controller.setHasAppAuthDevice(DeviceCode::noChange, true, QString());
      if (state == u"authorized"_s) dismissCreditCompletionToast();
    }
    if (state == u"methods"_s) {
      CreditVerificationMethodsWidget* methods = dialog->methods();
      // The order counts: the card is opened and the access row switched on before the password
      // fields are fetched.
      methods->setExpanded(true);
      methods->accessRow()->methodSwitch()->toggle();
      CreditAccessPasswordFields* fields = methods->passwordFields();
      // Five characters are too few and the confirmation differs in the last one, so both messages
      // appear. The draft is set next to each field because the messages follow the draft.
      fields->passwordField()->setValue(u"12345"_s);
      dialog->draft().setPassword(u"12345"_s);
      fields->confirmationField()->setValue(u"12346"_s);
      dialog->draft().setConfirmation(u"12346"_s);
      // The switch slides on the scene's clock.
      clock->advance(1000);
    }
  });
  QTimer::singleShot(500, &window, [&window] { report(window); });
  return application.exec();
}

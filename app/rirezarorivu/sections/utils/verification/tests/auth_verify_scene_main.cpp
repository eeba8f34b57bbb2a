// auth-verify-scene: the second-factor page over a grey main window, as the screen test
// photographs it. VN_AUTH_VERIFY_SCENE_STATE picks the state: "idle" (just opened) or "counting"
// (after a tap on the get-code link), "menu" (the method menu open; "menuDark" the same in the dark
// theme). Prints the window-relative geometry of the page's parts as
// one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "auth_verification_page.h"
#include "input/pexa_input.h"
#include "popup_menu/pexa_popup_menu.h"
#include "tap_area.h"
#include "button/pexa_button.h"
#include "get_code_control.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "verification_account.h"
#include "verify_method_selector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SceneAccount final : public VerificationAccount {
 public:
  bool hasAccount() const override { return true; }
  QString mobile() const override { return u"13812345678"_s; }
  QString email() const override { return u"alice@example.com"_s; }
};

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// A click on the method field, as the window system delivers it to the field's tap area.
void tapField(const VerifyMethodSelector& selector) {
  TapArea* area = selector.field()->findChild<TapArea*>();
  if (area == nullptr) return;
  const QPointF at = QRectF(area->rect()).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(area, &press);
  QApplication::sendEvent(area, &release);
}

void report(const QWidget& window, const AuthVerificationPage& page) {
  QJsonObject result{{u"card"_s, rectOf(page.card(), &window)},
                           {u"close"_s, rectOf(page.closeIcon(), &window)},
                           {u"selector"_s, rectOf(page.selector(), &window)},
                           {u"getCode"_s, rectOf(page.getCodeControl(), &window)},
                           {u"getCodeText"_s, page.getCodeControl()->text()},
                           {u"cancel"_s, rectOf(page.cancelButton(), &window)},
                           {u"confirm"_s, rectOf(page.confirmButton(), &window)},
                           {u"methodLabel"_s, page.selector()->label()},
                           {u"field"_s, rectOf(page.selector()->field(), &window)},
                           {u"codeField"_s, rectOf(page.codeField(), &window)}};
  if (const QWidget* menu = page.selector()->menu()->menuContent(); menu != nullptr && menu->isVisible()) {
    result.insert(u"menu"_s, rectOf(menu, &window));
  }
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_AUTH_VERIFY_SCENE_STATE");
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  SceneAccount account;
  VerificationAccount::install(&account);
  // Nobody answers a send here; the page only logs the failure.
  AuthVerificationPage::installServices({.clientId = []() -> QCoro::Task<QString> { co_return u"scene"_s; },
                                         .accountName = []() -> QCoro::Task<QString> { co_return u"scene"_s; },
                                         .isPersonAccount = []() -> QCoro::Task<bool> { co_return true; },
                                         .isOverseas = [] { return false; }});
  QWidget window;
  window.setWindowTitle(u"vn-auth-verify-scene"_s);
  window.resize(1000, 640);
  const bool dark = state.endsWith(u"Dark"_s);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  // The page is transparent: what lies under it is the main window's grey.
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xC9, 0xCD, 0xD4));
  window.setPalette(palette);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new AuthVerificationPage(&window);
  layout->addWidget(page);
  window.show();
  QTimer::singleShot(300, &window, [&window, page, state] {
    if (state == u"counting"_s) page->getCodeControl()->startCountdown();
    if (state.startsWith(u"menu"_s)) tapField(*page->selector());
    QTimer::singleShot(300, &window, [&window, page] { report(window, *page); });
  });
  return application.exec();
}

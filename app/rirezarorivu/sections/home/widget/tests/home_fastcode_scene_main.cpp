// home-fastcode-scene: the home page's ID and code panel in a 1280 x 800 window with English
// texts, as the screen test photographs it. VN_HOME_FASTCODE_STATE is one of "signedIn" (ID and
// six dots), "shown" (the code in clear with copy and edit), "ruleMenu" (the refresh-rule menu
// open) or "weak" (the code input with the weak-code line), followed by "-dark" for the dark
// theme. Prints the window-relative geometry and texts of the panel's parts as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "client_connect_view_model.h"
#include "home_fastcode_widget.h"
#include "home_services.h"
#include "home_view_model.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SceneHomeServices final : public HomeServices {
 public:
  bool rpcConnected() override { return true; }
  std::optional<VnrcLoginInfo> loginInfo(bool) override { return std::nullopt; }
  int serviceLoginStatus() override { return 0; }
  std::optional<QString> serviceProperty(int, const QString&) override { return std::nullopt; }
  void preCreateDesktopSubWindow() override {}
  void handleShortcutConnect() override {}
};

// A signed-in device whose weak-code check calls every code weak.
class SceneFastcodeServices final : public HomeFastcodeServices {
 public:
  QString rule = u"2"_s;
  bool rpcConnected() override { return true; }
  std::optional<VnrcLoginInfo> heldLoginInfo() override {
    VnrcLoginInfo info;
    info.fastcode = u"123456789"_s;
    return info;
  }
  QString vcodeRefreshRule() override { return rule; }
  void setVcodeRefreshRules(const QString& value) override { rule = value; }
  void refreshDeviceVerifyCode(const QString&) override {}
  QCoro::Task<bool> checkVerifyCode(const QString&) override { co_return true; }
  bool isLoginSuccessState() override { return true; }
  void sendToConnectGroupWindow(const QString&, const QVariantMap&) override {}
  void track(const QString&, const QString&) override {}
  void toastTop(const QString&) override {}
};

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (!widget->isVisibleTo(window)) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  HomeServices::install(std::make_shared<SceneHomeServices>());
  HomeFastcodeServices::install(std::make_shared<SceneFastcodeServices>());
  QString state = qEnvironmentVariable("VN_HOME_FASTCODE_STATE");
  const bool dark = state.endsWith(u"-dark"_s);
  if (dark) state.chop(5);

  QWidget window;
  window.setWindowTitle(u"vn-home-fastcode-scene"_s);
  window.setFixedSize(1280, 800);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(&window);
  QPalette page = window.palette();
  page.setColor(QPalette::Window, palette.bg2);
  page.setColor(QPalette::WindowText, palette.text1);
  page.setColor(QPalette::ButtonText, palette.text1);
  page.setColor(QPalette::Base, palette.bg4);
  page.setColor(QPalette::Text, palette.text1);
  window.setPalette(page);
  window.setAutoFillBackground(true);

  auto* home = new HomeViewModel(&window);
  home->viCode = u"4829ab"_s;
  ClientConnectViewModel connect;
  connect.rpcStatus = RpcConnectStatus::success;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(40, 40, 40, 40);
  auto* panel = new HomeFastcodeWidget(*home, connect, &window);
  panel->setFixedWidth(720);
  layout->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addStretch(1);
  window.show();

  if (state == u"shown"_s || state == u"weak"_s) panel->editor().toggleShowCode();
  if (state == u"weak"_s) {
    panel->editor().chooseEditItem(ViCodeUpdateType::custom);
    panel->input()->setText(u"ab12"_s);
    panel->editor().onChanged(u"ab12"_s);
    [](HomeFastcodeEditor& editor) -> QCoro::Task<> { co_await editor.onSubmitted(u"ab12"_s); }(panel->editor());
  }
  if (state == u"ruleMenu"_s) QTimer::singleShot(100, panel, [panel] { panel->openRuleMenu(); });

  QTimer::singleShot(700, &window, [&window, panel] {
    QJsonObject result;
    result.insert(u"panel"_s, rectOf(panel, &window));
    result.insert(u"idText"_s, panel->idText()->isVisibleTo(&window) ? panel->idText()->text() : QString());
    result.insert(u"idRect"_s, rectOf(panel->idText(), &window));
    result.insert(u"idCopy"_s, rectOf(panel->idCopy(), &window));
    result.insert(u"codeText"_s, panel->codeText()->isVisibleTo(&window) ? panel->codeText()->text() : QString());
    result.insert(u"codeDots"_s, rectOf(panel->codeDots(), &window));
    result.insert(u"eye"_s, rectOf(panel->eye(), &window));
    result.insert(u"eyeTip"_s, panel->eye()->toolTip());
    result.insert(u"codeCopy"_s, rectOf(panel->codeCopy(), &window));
    result.insert(u"edit"_s, rectOf(panel->edit(), &window));
    result.insert(u"rule"_s, panel->ruleLink()->text());
    result.insert(u"ruleArrow"_s, rectOf(panel->ruleArrow(), &window));
    result.insert(u"ruleArrowAngle"_s, panel->ruleArrow()->angle());
    result.insert(u"menuOpen"_s, panel->ruleMenu()->isVisible());
    QJsonArray menu;
    for (const QPushButton* entry : panel->ruleItems()) menu.append(entry->text());
    result.insert(u"menuRect"_s, rectOf(panel->ruleMenu(), &window));
    result.insert(u"menuItems"_s, menu);
    result.insert(u"input"_s, rectOf(panel->input(), &window));
    result.insert(u"inputText"_s, panel->input()->text());
    result.insert(u"error"_s, panel->errorText()->isVisibleTo(&window) ? panel->errorText()->text() : QString());
    result.insert(u"errorRect"_s, rectOf(panel->errorText(), &window));
    result.insert(u"generate"_s, rectOf(panel->generateLink(), &window));
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  HomeFastcodeServices::install(nullptr);
  HomeServices::install(nullptr);
  return code;
}

// home-fc-control-scene: the home page's partner connect panel in an 800 x 600 window with English
// texts, as the screen test photographs it. VN_HOME_FC_CONTROL_STATE is "empty" (nothing typed,
// the ID field focused) or "typed" (an ID and a hidden code typed, remote file chosen), followed
// by "-dark" for the dark theme. Prints the window-relative geometry and texts of the panel's
// parts as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "button/pexa_button.h"
#include "fastcode_vicode_input.h"
#include "fc_noborder_input.h"
#include "home_common_state_mixin.h"
#include "home_fc_control.h"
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

// Shows the connect panel on stub services, feeds it input on one timer and reports it on a later
// one. main installs both stubs before it builds the view model and the panel, and removes them
// once the event loop has ended. In the typed state the keys go in at 150 ms, and the JSON line is
// written at 800 ms from the widgets as they then stand. Nothing here quits the loop after the
// report, so the window stays up to be photographed until it is closed or the process is ended.
class SceneHomeServices final : public HomeServices {
 public:
  bool rpcConnected() override { return true; }
  std::optional<VnrcLoginInfo> loginInfo(bool) override { return std::nullopt; }
  int serviceLoginStatus() override { return 0; }
  std::optional<QString> serviceProperty(int, const QString&) override { return std::nullopt; }
  void preCreateDesktopSubWindow() override {}
  void handleShortcutConnect() override {}
};

class SceneConnectServices final : public HomeConnectServices {
 public:
  QString ownFastcode() override { return u"987654321"_s; }
  // True whatever the ID, so "file" can be chosen in the typed state and the screen test counts
  // two options in both states.
  bool needShowRemoteFile(const QString&) override { return true; }
  void track(const QString&, const QString&) override {}
  void info(const QString&) override {}
};

// Maps through the parents up to the window: a widget at (10, 5) in a parent at (40, 40) gives x
// 50, y 45. A hidden widget gives an empty object, so leftover geometry is not taken for something
// drawn.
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
  HomeConnectServices::install(std::make_shared<SceneConnectServices>());
  // An unset variable gives an empty state, which types nothing and uses the light theme.
  QString state = qEnvironmentVariable("VN_HOME_FC_CONTROL_STATE");
  const bool dark = state.endsWith(u"-dark"_s);
  // "-dark" has five characters, so "typed-dark" becomes "typed"; with the suffix left on, the
  // comparison below would fail and nothing would be typed.
  if (dark) state.chop(5);

  QWidget window;
  window.setWindowTitle(u"vn-home-fc-control-scene"_s);
  window.setFixedSize(800, 600);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(&window);
  QPalette page = window.palette();
  // bg2 also fills the 40-pixel margin, where the screen test takes its page grey at (4, 4).
  page.setColor(QPalette::Window, palette.bg2);
  page.setColor(QPalette::WindowText, palette.text1);
  page.setColor(QPalette::Base, palette.bg4);
  page.setColor(QPalette::Text, palette.text1);
  window.setPalette(page);
  window.setAutoFillBackground(true);

  auto* home = new HomeViewModel(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(40, 40, 40, 40);
  auto* panel = new HomeFcControllWidget(*home, &window);
  // 720 is the window's 800 less the two side margins of 40.
  panel->setFixedWidth(720);
  layout->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addStretch(1);
  window.show();
  // Keyboard focus needs an active window; the focus and border entries of the report depend on
  // it.
  window.activateWindow();

  FastcodeVicodeInput* box = panel->input();
  if (state == u"typed"_s) {
    // The panel is the timer's context, so the call is dropped if the panel is gone before it
    // fires.
    QTimer::singleShot(150, panel, [panel, box] {
      QLineEdit* id = box->fastcodeInput()->lineEdit();
      id->setFocus();
      // Real key events take the path of a user's typing, so the grouping is exercised too.
      QTest::keyClicks(id, u"1234567890"_s);
      QLineEdit* code = box->vicodeInput()->lineEdit();
      code->setFocus();
      QTest::keyClicks(code, u"ab12"_s);
      panel->radioGroup()->setValue(u"file"_s);
    });
  }

  // Leaves 650 ms after the typing for queued updates and repaints to finish.
  QTimer::singleShot(800, &window, [&window, panel, box, home] {
    QJsonObject result;
    result.insert(u"panel"_s, rectOf(panel, &window));
    result.insert(u"title"_s, panel->title()->text());
    result.insert(u"titleRect"_s, rectOf(panel->title(), &window));
    result.insert(u"box"_s, rectOf(box, &window));
    result.insert(u"idField"_s, rectOf(box->fastcodeInput(), &window));
    result.insert(u"idText"_s, box->fastcodeInput()->text());
    result.insert(u"idHint"_s, box->fastcodeInput()->lineEdit()->placeholderText());
    result.insert(u"separator"_s, rectOf(box->separator(), &window));
    result.insert(u"codeField"_s, rectOf(box->vicodeInput(), &window));
    result.insert(u"codeHidden"_s, box->vicodeInput()->lineEdit()->echoMode() == QLineEdit::Password);
    // The length is reported, not the code itself; "ab12" gives 4.
    result.insert(u"codeLength"_s, box->vicodeInput()->text().size());
    result.insert(u"focused"_s, box->isFocused());
    result.insert(u"border"_s, box->borderColor().name());
    result.insert(u"connect"_s, rectOf(panel->connectButton(), &window));
    result.insert(u"connectBody"_s, panel->connectButton()->bodyRect().width());
    result.insert(u"connectText"_s, panel->connectButton()->options().text);
    result.insert(u"connectDisabled"_s, panel->connectButton()->options().disabled);
    result.insert(u"radio"_s, rectOf(panel->radioGroup(), &window));
    result.insert(u"pluginType"_s, home->pluginType);
    result.insert(u"options"_s, panel->radioGroup()->options().options.size());
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    // A piped stdout is block buffered and the process keeps running, so without the flush the
    // reader could wait for the line in vain.
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  HomeConnectServices::install(nullptr);
  HomeServices::install(nullptr);
  return code;
}

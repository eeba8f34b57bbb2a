// request-windows-scene: the incoming request window and the windows that follow it, as the screen
// test photographs them, in English. VN_REQUEST_SCENE_STATE is a state and a theme joined by "-":
// "checking" (the rating not known yet), "enterprise" (a verified enterprise "Acme"), "risky"
// (rated risk 1, three seconds into the caution countdown), "red" (after it), "boxes" (Keyboard/
// Mouse unticked: the other rights disabled), "winuser", "interrupt", "blacklist1" (the requester
// is signed in here: one device row) or "blacklist2", then "light" or "dark". Prints the parts'
// window-relative rectangles and the texts shown as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdio>
#include <memory>

#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "icon/glyph_icon.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "ubw_badge_add_black.h"
#include "ubw_badge_close_widget.h"
#include "ubw_badge_interrupt.h"
#include "ubw_badge_lines.h"
#include "ubw_badge_request_services.h"
#include "ubw_badge_will_connect_by_win_user.h"
#include "ubw_badge_will_connect_vm.h"
#include "ubw_will_connect_badge_widgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The scene's owners: a rating that never comes ("checking") or the one the state names.
class SceneServices final : public UbwBadgeRequestServices {
 public:
  // Looked at when getRiskLevelInfo starts, so main sets it before it builds the request widget.
  bool pending = false;
  // An empty optional is answered as it stands and means that there is no rating to show.
  std::optional<UbwBadgeRiskLevelModel> risk;
  // Stays empty outside the two blacklist states; there it decides whether the blocked user and
  // the signed-in user are the same.
  QString user;

  // Whatever property is asked for, the answer is the client id that the blacklist payload uses
  // too.
  QString serviceProperty(int, const QString&) override { return u"c9"_s; }
  bool setRiskInfo(const QString&, const QString&, const QString&) override { return true; }
  QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> getRiskLevelInfo(QString) override {
    // In milliseconds this is an hour, far beyond the 600 ms after which the scene reports, so
    // "checking" is still unanswered when the picture is taken.
    if (pending) co_await vn::toolkit::sleepFor(3'600'000);
    // co_return may move from a local, so handing out a copy leaves risk whole for a second
    // question.
    std::optional<UbwBadgeRiskLevelModel> answer = risk;
    co_return answer;
  }
  QCoro::Task<bool> accountIsLogined() override { co_return true; }
  QCoro::Task<QString> userId() override {
    QString answer = user;
    co_return answer;
  }
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
  double deviceWidth() override { return 1920; }
  double deviceHeight() override { return 1080; }
  QString textLocaleName() override { return u"en"_s; }
};

// A missing widget, or one hidden itself or through a parent below the window, becomes an empty
// object, which the screen test reads as an empty rectangle. Otherwise the widget has to be a
// descendant of the window, as mapTo requires.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisibleTo(window)) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// The start data shared by the states that show the request window. The number ending keyCode
// equals index, and peerName is the "Ann" of the expected title.
QCborMap requestStart() {
  return {{u"rootType"_s, u"willConnect"_s}, {u"keyCode"_s, u"badgeWillConnect_4"_s}, {u"index"_s, 4},
          {u"pluginType"_s, 0},           {u"nSupport"_s, 1},                     {u"peerName"_s, u"Ann"_s},
          {u"isChangeControl"_s, 0}};
}

// Compact JSON holds no line breaks, so the report is exactly one line. The flush matters because
// the process stays in its event loop: text left in a piped stdout's buffer would not reach the
// reader.
void report(const QJsonObject& result) {
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_REQUEST_SCENE_STATE");
  // Anything that does not end in "-dark", an unset variable included, gives the light theme.
  const bool dark = state.endsWith(u"-dark"_s);
  // The part before the first hyphen, so "risky-dark" gives "risky"; a state name must not contain
  // a hyphen itself. A name that no branch knows ends in the plain request window without a
  // rating.
  const QString kind = state.section(u'-', 0, 0);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Has to be in place before a widget starts a countdown. This clock moves only through advance,
  // so labels such as "Reject(60s)" hold still however long the photograph takes, while the QTimer
  // shots below run on real time.
  vn::toolkit::ScopedTimeSource clockScope(clock);
  auto services = std::make_shared<SceneServices>();
  UbwBadgeRequestServices::install(services);
  // Declared after the application, the services and the clock, so it is destroyed before them and
  // takes its child widgets with it.
  QWidget window;
  window.setWindowTitle(u"vn-request-scene"_s);
  auto* theme = new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  Q_UNUSED(theme)

  if (kind == u"winuser"_s) {
    auto* request = new UbwBadgeWillConnectByWinUserWidget(
        {{u"keyCode"_s, u"badgeWillConnect_6"_s}, {u"index"_s, 6}, {u"userName"_s, u"alice"_s}}, 0, &window);
    request->setGeometry(0, 0, 380, 220);
    window.setFixedSize(380, 220);
    window.show();
    // The delay lets the event loop lay out and paint the window before its rectangles are read.
    // The widget is a child of the window, and the window as context drops the shot if it is gone.
    QTimer::singleShot(600, &window, [&window, request] {
      report({{u"text"_s, request->mainText()}, {u"confirm"_s, request->confirmLabel()},
              {u"confirmRect"_s, rectOf(request->confirmButton(), &window)},
              {u"cancelRect"_s, rectOf(request->cancelButton(), &window)}});
    });
    return application.exec();
  }
  if (kind == u"interrupt"_s) {
    auto* interrupt = new UbwBadgeInterruptWidget({{u"keyCode"_s, u"badgeInterrupt_s1"_s}, {u"session"_s, u"s1"_s}}, 0,
                                                  &window);
    interrupt->setGeometry(0, 0, 400, 172);
    window.setFixedSize(400, 172);
    window.show();
    QTimer::singleShot(600, &window, [&window, interrupt] {
      report({{u"text"_s, interrupt->warningText()}, {u"continue"_s, interrupt->buttons()->continueLabel()},
              {u"continueRect"_s, rectOf(interrupt->buttons()->continueButton(), &window)},
              {u"interruptRect"_s, rectOf(interrupt->buttons()->interruptButton(), &window)}});
    });
    return application.exec();
  }
  if (kind == u"blacklist1"_s || kind == u"blacklist2"_s) {
    // The payload below names user "u1". Being signed in as "u1" makes it the same account and
    // leaves only the device row; "u-here" differs and gives both rows.
    services->user = kind == u"blacklist1"_s ? u"u1"_s : u"u-here"_s;
    auto* black = new UbwBadgeAddBlackWidget(
        {{u"keyCode"_s, u"badgeAdddBlack_u1_c9"_s}, {u"userId"_s, u"u1"_s}, {u"clientId"_s, u"c9"_s}}, 0, &window);
    black->setGeometry(0, 0, 400, 240);
    window.setFixedSize(400, 240);
    window.show();
    // The window takes the height its frame measured, as the window host is told to.
    QTimer::singleShot(300, &window, [&window, black] {
      // Measures again now that the window is shown; without a measured height the initial 240 is
      // kept.
      black->refreshSize();
      const int height = int(black->measuredHeight().value_or(240));
      black->setGeometry(0, 0, 400, height);
      window.setFixedSize(400, height);
    });
    // A second pass picks up a height that settled only after the first resize.
    QTimer::singleShot(800, &window, [&window, black] {
      const int height = int(black->measuredHeight().value_or(240));
      black->setGeometry(0, 0, 400, height);
      window.setFixedSize(400, height);
    });
    // Later than both resizes at 300 and 800 ms, so the rectangles and the height describe the
    // final window.
    QTimer::singleShot(1200, &window, [&window, black] {
      report({{u"hint"_s, black->hintText()}, {u"rows"_s, black->viewModel().checkRows()},
              {u"account"_s, rectOf(black->accountBox(), &window)}, {u"device"_s, rectOf(black->deviceBox(), &window)},
              {u"block"_s, rectOf(black->blockButton(), &window)},
              {u"blockDisabled"_s, black->blockButton()->options().disabled},
              {u"unblock"_s, rectOf(black->unblockButton(), &window)}, {u"height"_s, window.height()},
              {u"same"_s, black->viewModel().isSameAccount()}, {u"hidden"_s, black->accountBox()->isHidden()}});
    });
    return application.exec();
  }

  // This and the ratings below must come before the widget is constructed, since the services
  // answer with what they hold when asked.
  if (kind == u"checking"_s) services->pending = true;
  if (kind == u"enterprise"_s) {
    services->risk = UbwBadgeRiskLevelModel::fromJson(
        QCborMap{{u"is_ent"_s, true}, {u"is_ent_verified"_s, true}, {u"ent_name"_s, u"Acme"_s}});
  }
  if (kind == u"risky"_s || kind == u"red"_s) {
    services->risk = UbwBadgeRiskLevelModel::fromJson(
        QCborMap{{u"risk_level"_s, 1}, {u"msg_en"_s, u"Medium-to-high risk account, beware of fraud"_s}});
  }
  if (kind == u"boxes"_s) services->risk = UbwBadgeRiskLevelModel::fromJson(QCborMap{{u"msg_en"_s, u"Personal account"_s}});
  auto* request = new UbwBadgeCloseWidget(requestStart(), 0, true, true, &window);
  // The height comes from the view model, and the same value is reported so that it can be
  // compared with the picture.
  const int height = request->viewModel().windowHeight();
  request->setGeometry(0, 0, 400, height);
  window.setFixedSize(400, height);
  window.show();
  // The countdown starts at 10, so three seconds leave "Accept Carefully(7s)". The clock moves
  // before the event loop runs; that works because a rating that is not pending is answered
  // without suspending.
  if (kind == u"risky"_s) clock->advance(3000);
  // Uses up the whole countdown, after which the label carries no seconds.
  if (kind == u"red"_s) clock->advance(10'000);
  // Goes through the view model rather than a simulated click, so the picture does not depend on
  // where the box lies.
  if (kind == u"boxes"_s) request->viewModel().setKeyboardMouseOn(false);
  // The rights part may be null: rectOf accepts that, and clipDisabled tests for it before
  // reaching for the box.
  QTimer::singleShot(600, &window, [&window, request, height] {
    report({{u"title"_s, request->holder()->titleText()},
            {u"riskLine"_s, request->holder()->riskLine()},
            {u"accept"_s, request->buttons()->acceptLabel()},
            {u"refuse"_s, request->buttons()->refuseLabel()},
            {u"holder"_s, rectOf(request->holder(), &window)},
            {u"line"_s, rectOf(request->holder()->lineLabel(), &window)},
            {u"icon"_s, rectOf(request->holder()->icon(), &window)},
            {u"rights"_s, rectOf(request->rights(), &window)},
            {u"clipDisabled"_s, request->rights() != nullptr && request->rights()->clipBox()->options().disabled},
            {u"acceptRect"_s, rectOf(request->buttons()->acceptButton(), &window)},
            {u"refuseRect"_s, rectOf(request->buttons()->refuseButton(), &window)},
            {u"height"_s, height}});
  });
  return application.exec();
}

// info-scene: the account centre's pieces as the screen test photographs them, in a 360 x 420
// window. VN_INFO_SCENE_STATE is "<state>-<look>", the look "light" or "dark", the state one of
// "card_zh", "card_zh_TW", "card_en", "card_ja" (the service card of a signed-in team member),
// "card_signedout", "header" (the account header over the card), "accounts" and "accounts_edit" (two saved
// accounts, out of and in edit mode) or "social" (the social row with the bubble of
// "xiaohongshu"), or the whole panel in a 680 x 760 window: "panel" (a free personal account),
// "panel_team" (a team member who did not make the team: the team cell with its dot),
// "panel_contact" and "panel_about" (the sub-page open beside the panel) and "feedback" (the
// feedback form as its own page, filled in). Prints the window-relative rectangles of what the state shows and its texts as
// one JSON line.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include <qcoro/qcorotask.h>

#include "hover/hover_color_icon.h"
#include "icon/pexa_icons.h"
#include "info_account.h"
#include "info_account_mgr.h"
#include "info_service.h"
#include "info_view_model.h"
#include "info_widget.h"
#include "cell/pexa_cell.h"
#include "contact_us.h"
#include "about_vornic.h"
#include "problem_feedback_page.h"
#include "logs_menu_widget.h"
#include "button/pexa_button.h"
#include "vnrc_config_model.h"
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include "l10n_locale.h"
#include "locale_settings_controller.h"
#include "localization_scope.h"
#include "login_account_mgr.h"
#include "login_view_model.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "social_media_widget.h"
#include "theme_utils.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// 2025-12-31 in the scene's time zone (UTC).
constexpr qint64 kTeamExpiry = 1767139200;

// Builds an account with the three maps that the scenes read from: user, service and extended
// service. The grade in the service map is "team" for whoever is built here, so a caller that
// wants another grade has to rewrite that map afterwards.
std::shared_ptr<VNAccount> account(const QString& name, const QString& userId, const QString& nick,
                                   const QCborMap& productName, qint64 expiry) {
  std::shared_ptr<VNAccount> made = VNAccount::fromPwd(name, u"pw"_s);
  made->setUserMap(QCborMap{{u"userid"_s, userId}, {u"nick"_s, nick}, {u"account"_s, name}});
  made->setServiceMap(QCborMap{{u"userid"_s, userId},
                               {u"expiredate"_s, expiry},
                               {u"extends"_s, QCborMap{{u"grade_name"_s, u"team"_s}, {u"product_name"_s, productName}}}});
  // Per language the list holds three titles, while "icon" holds two glyph names, so the third
  // title has none of its own. There is no Japanese list either, so "card_ja" shows what the card
  // does with a language the service data lacks.
  const QCborMap languages{{u"zh_cn"_s, QCborArray{u"团队管理"_s, u"批量部署"_s, u"权限分组"_s}},
                           {u"zh_tw"_s, QCborArray{u"團隊管理"_s, u"批量部署"_s, u"權限分組"_s}},
                           {u"en"_s, QCborArray{u"Team management"_s, u"Mass deployment"_s, u"Permission groups"_s}},
                           {u"icon"_s, QCborArray{u"group"_s, u"add-device"_s}}};
  made->setServiceExtMap(QCborMap{
      {u"icon"_s, u"assets:///images/unknown_service.svg"_s},
      {u"service_guide"_s,
       QCborMap{{u"guide_title"_s, QCborMap{{u"zh_cn"_s, u"团队版权益"_s}, {u"zh_tw"_s, u"團隊版權益"_s}, {u"en"_s, u"Team plan benefits"_s}}},
                {u"highlight_features"_s, languages}}}});
  return made;
}

// The signed-in team member of the scene, in place of a sign-in on the back end.
class SceneAccounts final : public ILoginAccountMgr {
 public:
  explicit SceneAccounts(std::shared_ptr<VNAccount> account) : _account(std::move(account)) {}
  // The state follows from the pointer alone: a null account means logout, so "card_signedout"
  // needs nothing more than a null in the constructor.
  LoginState state() const override { return _account ? LoginState::success : LoginState::logout; }
  std::shared_ptr<VNAccount> currentAccount() const override { return _account; }

 private:
  std::shared_ptr<VNAccount> _account;
};

// Gives the widget's place relative to the window, which has to be the widget itself or one of its
// ancestors for mapTo to work. A null widget gives an empty object, so the key still appears in
// the report as {} and callers can pass an accessor's result without checking it.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// The compact form has no line breaks, so the report is exactly one line. The flush matters
// because the event loop keeps running after the report: on a pipe the line could otherwise sit in
// the buffer until the process ends.
void print(const QJsonObject& report) {
  std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Set before any date is worked out, so the expiry text doesn't depend on the machine.
  // kTeamExpiry is the very first second of 2025-12-31 in UTC; in a zone west of it the same value
  // would fall on 2025-12-30.
  qputenv("TZ", "UTC");
  QApplication application(argc, argv);
  const QString chosen = qEnvironmentVariable("VN_INFO_SCENE_STATE");
  const QString state = chosen.section(u'-', 0, 0);
  // Everything after the first dash is the look. "card_zh_TW-dark" gives the state "card_zh_TW"
  // and dark; a look that is missing or is not exactly "dark" means light.
  const bool dark = chosen.section(u'-', 1) == u"dark"_s;

  QString language = u"en"_s;
  if (state == u"card_zh"_s) language = u"zh"_s;
  if (state == u"card_zh_TW"_s) language = u"zh_TW"_s;
  if (state == u"card_ja"_s) language = u"ja"_s;
  // Splits the name into language and region: "zh_TW" becomes "zh" and "TW", and "en" becomes "en"
  // with an empty region. The scope is a local of main, so it lives as long as the widgets do. The
  // settings controller is given the same language on the next line, and the two have to agree.
  LocalizationScope texts(vn::l10n::Locale(language.section(u'_', 0, 0), language.section(u'_', 1)));
  LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(language));

  const QCborMap teamName{{u"zh_cn"_s, u"团队版"_s}, {u"zh_tw"_s, u"團隊版"_s}, {u"en"_s, u"Team"_s}};
  std::shared_ptr<VNAccount> signedIn =
      state == u"card_signedout"_s ? nullptr : account(u"lin"_s, u"300002"_s, u"Lin 林"_s, teamName, kTeamExpiry);
  const bool wholePanel = state.startsWith(u"panel"_s) || state == u"feedback"_s;
  if (wholePanel && state != u"panel_team"_s) {
    // A free personal account: no team cell, the benefits cell.
    signedIn = account(u"demo"_s, u"300001"_s, u"Demo"_s, QCborMap{{u"en"_s, u"Free"_s}}, 0);
    // The map is a copy, as is the nested "extends" map taken from it, so each change has to be
    // written back: "extends" into the service map, then the service map into the account.
    // Inserting an existing key replaces its value, so "team" becomes "free" while the product
    // name "Free" stays.
    QCborMap service = signedIn->serviceMap().value_or(QCborMap());
    service.insert(u"product_group"_s, u"personal"_s);
    QCborMap extends = service.value(u"extends"_s).toMap();
    extends.insert(u"grade_name"_s, u"free"_s);
    service.insert(u"extends"_s, extends);
    signedIn->setServiceMap(service);
  }
  SceneAccounts accounts(signedIn);
  // The installed pointer refers to a local object, so that object is declared before the scope
  // and the window and is destroyed after them.
  ILoginAccountMgr::install(&accounts);
  // The glyph table first, as the running app has it long before the panel opens.
  QCoro::Task<> glyphs = PexaIcons::loadJsonData();
  // Blocks here, running events, until the glyph table is loaded, which is why the application
  // object has to exist already. The task can't be copied, hence the move.
  QCoro::waitFor(std::move(glyphs));
  ProviderScope scope({ProviderEntry::of<LoginViewModel>(u"LoginViewModel"_s, true),
                       ProviderEntry::of<InfoViewModel>(u"InfoViewModel"_s, true),
                       ProviderEntry::of<VNRcConfigModel>(u"VNRcConfigModel"_s, true)});

  QWidget window;
  window.setWindowTitle(u"vn-info-scene"_s);
  // A fixed size keeps the layout, and so the reported rectangles, from depending on the window's
  // contents.
  window.setFixedSize(wholePanel ? QSize(680, 760) : QSize(360, 420));
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  // The colour is looked up through the window, so the theme has to be attached to it first. The
  // palette colour is painted because the window fills its own background.
  palette.setColor(QPalette::Window, PexaThemeFunction::theme(&window).bg1);
  window.setPalette(palette);
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(20, 20, 20, 20);

  QJsonObject report{{u"state"_s, state}};
  // Each branch below that goes on to show the window sets this. It runs from the event loop
  // inside exec, while main's locals are still alive, so its captures of the window and the report
  // by reference hold.
  std::function<void()> finish;
  if (state.startsWith(u"card"_s)) {
    auto* card = new InfoService(&window);
    column->addWidget(card);
    // The stretch takes up the spare height, so the card isn't pulled down to the bottom of the
    // window.
    column->addStretch(1);
    finish = [card, &window, &report] {
      report.insert(u"card"_s, rectOf(card, &window));
      report.insert(u"plan"_s, card->planText());
      report.insert(u"expiry"_s, card->expiryText());
      report.insert(u"title"_s, card->titleText());
      report.insert(u"features"_s, int(card->shownInfo().items.size()));
      // Counts the shown features without a glyph name of their own. The lambda is called on the
      // spot, and its result is what gets stored.
      report.insert(u"defaultGlyphs"_s, [card] {
        int count = 0;
        for (const auto& item : card->shownInfo().items) count += item.glyphName.isEmpty() ? 1 : 0;
        return count;
      }());
    };
  } else if (state == u"header"_s) {
    auto* header = new InfoAccount(&window, {.goToAccountSetup = [](QWidget*) {}});
    // 320 is the window's 360 less the margins of 20 on both sides, so the header fills the column
    // exactly.
    header->setFixedWidth(320);
    column->addWidget(header);
    // Over the card, as the panel shows them.
    column->addSpacing(12);
    column->addWidget(new InfoService(&window));
    column->addStretch(1);
    finish = [header, &window, &report] {
      report.insert(u"header"_s, rectOf(header, &window));
      report.insert(u"name"_s, rectOf(header->nameLabel(), &window));
      report.insert(u"nameText"_s, header->nameLabel()->text());
      report.insert(u"setup"_s, rectOf(header->setupButton(), &window));
    };
  } else if (state.startsWith(u"accounts"_s)) {
    AccountMgrServices services;
    // The signed-in account comes first and the other one second. The report relies on this order
    // when it measures the select mark of row 0 and the delete control of row 1.
    const QList<std::shared_ptr<VNAccount>> saved{
        signedIn, account(u"demo"_s, u"300001"_s, u"Demo"_s, QCborMap{{u"en"_s, u"Pro"_s}, {u"zh_cn"_s, u"专业版"_s}}, 1893456000)};
    // The list is captured by value, since this block and its locals are gone before the event
    // loop starts. The coroutine never suspends, so its task is finished as soon as it is called.
    services.loadHistoryAccounts = [saved]() -> QCoro::Task<QList<std::shared_ptr<VNAccount>>> {
      QList<std::shared_ptr<VNAccount>> kept = saved;
      co_return kept;
    };
    auto* page = new AccountMgrWidget(false, [] {}, &window, services);
    column->addWidget(page, 1);
    const bool edit = state == u"accounts_edit"_s;
    if (edit) {
      // "Edit" tapped as a user taps it, once the list is in and on screen.
      QTimer::singleShot(300, page, [page] {
        QLabel* control = page->editControl();
        // The tap is left out when there is no control or when the page is already in edit mode.
        // "editMode" in the report shows whether it took effect.
        if (control == nullptr || page->editMode()) return;
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(control, &press);
        // A release carries the buttons still held after it, so the button itself is the left one
        // but the held set is empty.
        QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(control, &release);
      });
    }
    finish = [page, &window, &report] {
      report.insert(u"editMode"_s, page->editMode());
      report.insert(u"page"_s, rectOf(page, &window));
      report.insert(u"rows"_s, int(page->accounts().size()));
      report.insert(u"row0"_s, rectOf(page->rowOf(0), &window));
      report.insert(u"row1"_s, rectOf(page->rowOf(1), &window));
      report.insert(u"edit"_s, rectOf(page->editControl(), &window));
      // rectOf accepts a null control, but asking it for its text would not work, hence the check
      // here.
      report.insert(u"editText"_s, page->editControl() ? page->editControl()->text() : QString());
      report.insert(u"select0"_s, rectOf(page->selectMarkOf(0), &window));
      report.insert(u"delete1"_s, rectOf(page->deleteControlOf(1), &window));
      report.insert(u"logout"_s, rectOf(page->logoutRow(), &window));
    };
  } else if (state == u"social"_s) {
    column->addStretch(1);
    auto* row = new SocialMediaWidget(false, &window);
    column->addWidget(row, 0, Qt::AlignHCenter);
    finish = [row, &window, &report] {
      report.insert(u"row"_s, rectOf(row, &window));
      // Index 2 has to be the same item that the timer below hovers. "bubbleFor" reports the name
      // of the item the bubble really belongs to.
      report.insert(u"icon"_s, rectOf(row->items().at(2).key, &window));
      report.insert(u"bubble"_s, rectOf(row->bubble(), &window));
      if (const auto* item = row->bubbleItem()) report.insert(u"bubbleFor"_s, item->name);
      // The bubble may be absent, and it can't be searched for its child then. If it exists
      // without a "qr" label, the rectangle is just empty.
      if (row->bubble() != nullptr) {
        report.insert(u"qr"_s, rectOf(row->bubble()->findChild<QLabel*>(u"qr"_s), &window));
      }
    };
    // The pointer comes to rest on "xiaohongshu" once the row is on screen.
    QTimer::singleShot(100, row, [row] {
      HoverColorIcon* icon = row->items().at(2).key;
      if (icon == nullptr) return;
      // The event takes the same point, 4 pixels in from the icon's corner, in icon, window and
      // screen coordinates. It is sent straight to the icon, so the real pointer plays no part. At
      // 100 ms it leaves about 800 ms for the bubble to fade in.
      QEnterEvent enter(QPointF(4, 4), icon->mapTo(icon->window(), QPointF(4, 4)), icon->mapToGlobal(QPointF(4, 4)));
      QCoreApplication::sendEvent(icon, &enter);
    });
  } else if (state.startsWith(u"panel"_s)) {
    column->setContentsMargins(0, 0, 0, 0);
    auto* panel = new InfoWidget(true, false, &window);
    // Left alignment keeps the panel at its own width instead of stretching it over the 680
    // pixels, while its height still fills the window.
    column->addWidget(panel, 1, Qt::AlignLeft);
    const QString sub = state == u"panel_contact"_s ? u"contactUs"_s : state == u"panel_about"_s ? u"about"_s : QString();
    if (!sub.isEmpty()) {
      // The cell tapped as a user taps it.
      QTimer::singleShot(200, panel, [panel, sub] {
        // The cell's key differs from the sub-page name in one case: "about" is opened by the cell
        // "aboutVornic", while "contactUs" serves as both.
        PexaCell* cell = panel->cell(sub == u"about"_s ? u"aboutVornic"_s : sub);
        if (cell == nullptr) return;
        const QPointF at(cell->width() / 2.0, cell->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, cell->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(cell, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, cell->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(cell, &release);
      });
    }
    finish = [panel, &window, &report] {
      report.insert(u"panel"_s, rectOf(panel->panel(), &window));
      report.insert(u"widget"_s, rectOf(panel, &window));
      report.insert(u"subPageOpen"_s, panel->isSubPageOpen());
      report.insert(u"subPage"_s, rectOf(panel->subPage(), &window));
      // A hidden widget still has a geometry, so a closed column is passed as null to be reported
      // as {} rather than as a believable rectangle.
      report.insert(u"column"_s, rectOf(panel->subPageColumn()->isVisible() ? panel->subPageColumn() : nullptr, &window));
      for (const QString& key : {u"myTeam"_s, u"myBenefits"_s, u"myCoupon"_s, u"myOrders"_s, u"hardwareMall"_s,
                                 u"usingHelp"_s, u"contactUs"_s, u"aboutVornic"_s}) {
        // The key carries a prefix, as in "cell_myTeam". A cell the panel doesn't have for this
        // account comes out as {}, which tells the accounts apart.
        report.insert(u"cell_"_s + key, rectOf(panel->cell(key), &window));
      }
      if (PexaCell* team = panel->cell(u"myTeam"_s)) {
        report.insert(u"teamDot"_s, team->options().valueWidget != nullptr);
      }
      report.insert(u"selected"_s, panel->selectedCell() == InfoModule::contactUs       ? u"contactUs"_s
                                   : panel->selectedCell() == InfoModule::abountVornic ? u"about"_s
                                                                                       : QString());
      report.insert(u"social"_s, rectOf(panel->socialRow(), &window));
      // The cast gives null for another sub-page and for none at all, so these keys are absent
      // from the report, not empty, unless this page is open. The same goes for the next block.
      if (auto* contact = qobject_cast<ContactUs*>(panel->subPage())) {
        report.insert(u"ticketTag"_s, rectOf(contact->ticketTag(), &window));
        report.insert(u"hotline"_s, rectOf(contact->cell(u"vipAftersaleshotline"_s), &window));
        report.insert(u"feedbackCell"_s, rectOf(contact->cell(u"problemFeedback"_s), &window));
      }
      if (auto* about = qobject_cast<AboutVornic*>(panel->subPage())) {
        report.insert(u"version"_s, about->versionLabel()->text());
        report.insert(u"copyright"_s, about->copyrightLabel()->text());
        report.insert(u"copyrightRect"_s, rectOf(about->copyrightLabel(), &window));
        report.insert(u"filing"_s, rectOf(about->filingLabel(), &window));
        report.insert(u"logs"_s, rectOf(about->logsMenu(), &window));
      }
    };
  } else if (state == u"feedback"_s) {
    auto* form = new ProblemFeedbackPage(true, &window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(form, 1);
    form->problemField()->setPlainText(u"The remote screen stays black after the session starts."_s);
    form->contactField()->setText(u"demo@example.test"_s);
    finish = [form, &window, &report] {
      report.insert(u"form"_s, rectOf(form, &window));
      report.insert(u"problem"_s, rectOf(form->problemField(), &window));
      report.insert(u"contact"_s, rectOf(form->contactField(), &window));
      report.insert(u"send"_s, rectOf(form->sendButton(), &window));
      report.insert(u"sendEnabled"_s, !form->sendButton()->options().disabled);
    };
  } else {
    // Leaves before the window is shown: the message goes to stderr, stdout stays empty and the
    // exit code is 2.
    std::fprintf(stderr, "unknown state %s\n", qPrintable(chosen));
    return 2;
  }
  window.show();
  // Reported once everything has settled: the saved accounts loaded, the bubble faded in.
  QTimer::singleShot(900, &window, [&finish, &report] {
    finish();
    print(report);
  });
  const int code = application.exec();
  // Takes the pointer out before the local account manager is destroyed, so that it isn't left
  // pointing at a dead object.
  ILoginAccountMgr::install(nullptr);
  return code;
}

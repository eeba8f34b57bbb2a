// home-page-scene: the wide home page in a 1280 x 800 window with English texts and the light
// theme, as the screen test photographs it. VN_HOME_PAGE_STATE is "signedIn", "signedOut" or
// "cards" (signed in with an ad, two starred partners and four others in the history), or
// "narrow": the narrow page in a 480 x 800 window with seven history entries, the first pinned
// and the home ad on offer. Prints the window-relative geometry and texts of the page's parts as
// one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "app_account.h"
#include "client_connect_view_model.h"
#include "home.h"
#include "home_fc_control_history.h"
#include "home_history_services.h"
#include "vn_host.h"
#include "home_fastcode_swicth_widget.h"
#include "home_fastcode_widget.h"
#include "home_services.h"
#include "home_unattended.h"
#include "home_unattended_widget.h"
#include "home_view_model.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "portrait/home_widget.h"
#include "fastcode_vicode_input.h"
#include "button/pexa_button.h"
#include "pexa_theme.h"
#include "switch/pexa_switch.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Reports a live connection but no login, and the actions do nothing, so the scene needs no
// service process.
class SceneHomeServices final : public HomeServices {
 public:
  bool rpcConnected() override { return true; }
  std::optional<VnrcLoginInfo> loginInfo(bool) override { return std::nullopt; }
  int serviceLoginStatus() override { return 0; }
  std::optional<QString> serviceProperty(int, const QString&) override { return std::nullopt; }
  void preCreateDesktopSubWindow() override {}
  void handleShortcutConnect() override {}
};

// Gives the page a fixed id and a sign-in state chosen at start, so that repeated runs show the
// same texts.
class SceneFastcodeServices final : public HomeFastcodeServices {
 public:
  explicit SceneFastcodeServices(bool signedIn) : _signedIn(signedIn) {}
  bool rpcConnected() override { return true; }
  std::optional<VnrcLoginInfo> heldLoginInfo() override {
    VnrcLoginInfo info;
    info.fastcode = u"123456789"_s;
    return info;
  }
  QString vcodeRefreshRule() override { return u"2"_s; }
  void setVcodeRefreshRules(const QString&) override {}
  void refreshDeviceVerifyCode(const QString&) override {}
  // co_return makes this a coroutine that finishes without waiting for anything.
  QCoro::Task<bool> checkVerifyCode(const QString&) override { co_return true; }
  bool isLoginSuccessState() override { return _signedIn; }
  void sendToConnectGroupWindow(const QString&, const QVariantMap&) override {}
  void track(const QString&, const QString&) override {}
  void toastTop(const QString&) override {}

 private:
  bool _signedIn;
};

// Binding and app authentication follow the sign-in flag, so the unattended part agrees with the
// account.
class SceneUnattendedServices final : public HomeUnattendedServices {
 public:
  explicit SceneUnattendedServices(bool signedIn) : _signedIn(signedIn) {}
  bool rpcConnected() override { return true; }
  bool isSignedIn() override { return _signedIn; }
  bool bindDevicelist() override { return _signedIn; }
  VerifyMethodAvailability verifyMethods() override { return {.useAppAuth = _signedIn}; }
  // The handle is a non-null dummy and the callback is dropped: the configuration does not change
  // during a scene.
  std::shared_ptr<void> onConfigChanged(std::function<void()>) override { return std::make_shared<int>(0); }
  void track(const QString&, const QString&, const QString&) override {}

 private:
  bool _signedIn;
};

// Both answers come from one flag and so cannot contradict each other.
class SceneAccount final : public AppAccount {
 public:
  explicit SceneAccount(bool signedIn) : _signedIn(signedIn) {}
  bool isLoginSuccessState() const override { return _signedIn; }
  LoginState loginState() const override { return _signedIn ? LoginState::success : LoginState::logout; }

 private:
  bool _signedIn;
};

// Decides which partners count as starred, by finding a host for them in the group, and lets
// advertising show.
class SceneHistoryServices final : public HomeHistoryServices {
 public:
  std::shared_ptr<VNHost> fastcodeGroupGetHost(const QString& key) override {
    // Keys are the id with a leading "k", which mid(1) removes: "k100000001" gives a host for
    // 100000001. Only the second and third entries of the "cards" state match; the ids of the
    // "narrow" state start at 300000000, so none of those do.
    return key == u"k100000001"_s || key == u"k100000002"_s ? VNHost::fromRecentFastCodeJson(key.mid(1), QCborMap())
                                                          : nullptr;
  }
  QList<std::shared_ptr<VNHost>> fastcodeHosts() override { return {}; }
  bool advertMessage() override { return true; }
  void track(const QString&, const QString&) override {}
  void info(const QString&) override {}
};

// Only the home position has an ad; the others answer with nothing, so no other ad can disturb the
// picture. The title is also the text by which the narrow report recognises the ad.
class SceneAds final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool) override {
    if (position == u"VN_UIKIT_HOME"_s) co_return AdvertisementInfo{.advertisementId = 7, .title = u"Spring offer"_s};
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  bool isMiddlePopupPosition(const QString&) const override { return false; }
};

// Returns an empty object for a null or hidden widget, so a reader can tell "not shown" from a
// rectangle at 0, 0. The widget must be a descendant of window, as mapTo() requires.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisibleTo(window)) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

// Installs the services first, then fills the view models, builds the page and reports once from a
// timer. The window stays up after the report until the application quits, which leaves time to
// photograph it.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Set before any widget exists, so that texts read during construction are already English.
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  // An unset or unknown value gives the wide page signed out. The narrow page is signed out as
  // well, because only "signedIn" and "cards" set the flag.
  const QString state = qEnvironmentVariable("VN_HOME_PAGE_STATE");
  const bool cards = state == u"cards"_s;
  const bool signedIn = state == u"signedIn"_s || cards;
  HomeHistoryServices::install(std::make_shared<SceneHistoryServices>());
  AdDataTool::install(std::make_shared<SceneAds>());
  // Shows the ad's title on a plain coloured label, so no picture has to be loaded.
  AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) -> QWidget* {
    auto* view = new QLabel(options.info.title, parent);
    view->setAlignment(Qt::AlignCenter);
    view->setStyleSheet(u"background:#3773F5;color:white;border-radius:6px;font-size:16px;"_s);
    return view;
  });
  HomeServices::install(std::make_shared<SceneHomeServices>());
  HomeFastcodeServices::install(std::make_shared<SceneFastcodeServices>(signedIn));
  HomeUnattendedServices::install(std::make_shared<SceneUnattendedServices>(signedIn));
  // Lives on the stack and is installed by address, so it has to be uninstalled before main()
  // returns.
  SceneAccount account(signedIn);
  AppAccount::install(&account);
  // Declared before the window: locals are destroyed in reverse order, so the view models outlive
  // the widgets that use them.
  ProviderScope scope({ProviderEntry::of<HomeViewModel>(u"HomeViewModel"_s),
                       ProviderEntry::of<ClientConnectViewModel>(u"ClientConnectViewModel"_s)});
  HomeViewModel& vm = ProviderScope::read<HomeViewModel>();
  vm.viCode = u"4829ab"_s;
  if (cards) {
    // Entries 1 and 2 are the starred ones, one without a remark and one with a long name, so the
    // leading cards show both the id as a title and a shortened title. Six entries are one more
    // than the five places, which leaves the last one out.
    const QStringList remarks{u"Office PC"_s, QString(), u"Design studio workstation with a long name"_s, u"Laptop"_s,
                              QString(), u"Server room"_s};
    for (int i = 0; i < remarks.size(); ++i) {
      HistoryRecordInfo entry;
      entry.sFastCode = QString::number(100000000 + i);
      entry.sRemark = remarks[i];
      entry.bShow = true;
      vm.fcHistoryList << entry;
    }
  }
  auto& connect = ProviderScope::read<ClientConnectViewModel>();
  // Written straight into the view model before the page is built, so that it starts as connected
  // without a real connection.
  connect.rpcStatus = RpcConnectStatus::success;
  connect.wsState = WebSocketConnectionState::connected;

  const bool narrow = state == u"narrow"_s;
  if (narrow) {
    const QStringList remarks{u"Office PC"_s, QString(), u"Design studio workstation with a long name"_s, u"Laptop"_s,
                              QString(), u"Server room"_s, u"Kiosk"_s};
    for (int i = 0; i < remarks.size(); ++i) {
      HistoryRecordInfo entry;
      entry.sFastCode = QString::number(300000000 + i);
      entry.sRemark = remarks[i];
      entry.bShow = true;
      // Only the first entry gets a positive stamp, which marks it as pinned; the others carry -1.
      entry.sortTimestamp = i == 0 ? 5 : -1;
      vm.fcHistoryList << entry;
    }
  }

  QWidget window;
  window.setWindowTitle(u"vn-home-page-scene"_s);
  // A fixed size keeps the layout, and with it the printed geometry, from depending on the window
  // manager.
  window.setFixedSize(narrow ? QSize(480, 800) : QSize(1280, 800));
  // Must be in place before the palette is looked up through the window on the next line.
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(&window);
  // Plain Qt widgets take their colours from the palette, not from the theme, so the theme's
  // colours are copied over. Children inherit them from the window.
  QPalette page = window.palette();
  page.setColor(QPalette::Window, palette.bg2);
  page.setColor(QPalette::WindowText, palette.text1);
  page.setColor(QPalette::ButtonText, palette.text1);
  page.setColor(QPalette::Base, palette.bg4);
  page.setColor(QPalette::Text, palette.text1);
  window.setPalette(page);
  window.setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  if (narrow) {
    // This page hides the QPalette of the same name for the rest of the block.
    auto* page = new portrait::HomeWidget(vm, &window);
    layout->addWidget(page);
    window.show();
    // The 700 ms let layout and the ad request settle before anything is measured. With the window
    // as context, the callback is dropped if the window goes first.
    QTimer::singleShot(700, &window, [&window, page] {
      QJsonObject result;
      result.insert(u"title"_s, page->title()->text());
      result.insert(u"titleRect"_s, rectOf(page->title(), &window));
      result.insert(u"input"_s, rectOf(page->input(), &window));
      result.insert(u"connect"_s, rectOf(page->connectButton(), &window));
      result.insert(u"connectText"_s, page->connectButton()->options().text);
      QJsonArray tiles;
      QJsonArray titles;
      QJsonArray pinned;
      // The three arrays are filled in step, so index i in each of them belongs to the same tile.
      for (const portrait::HistoryTile* tile : page->tiles()) {
        tiles.append(rectOf(tile, &window));
        titles.append(tile->shownTitle());
        pinned.append(tile->pinned());
      }
      result.insert(u"tiles"_s, tiles);
      result.insert(u"tileTitles"_s, titles);
      result.insert(u"pinned"_s, pinned);
      bool adShown = false;
      // The ad is found by its text among all the labels, and a hidden one does not count.
      for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&window) && label->text() == u"Spring offer"_s) adShown = true;
      }
      result.insert(u"adShown"_s, adShown);
      std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
      // The process keeps running after this, and output to a pipe is held in a buffer, so without
      // the flush a reader would wait until exit.
      std::fflush(stdout);
    });
    const int code = QApplication::exec();
    // The page is deleted while the services are still installed and before the view model goes;
    // its layout drops it by itself.
    delete page;
    AppAccount::install(nullptr);
    AdWidget::installMaker({});
    AdDataTool::install(nullptr);
    HomeHistoryServices::install(nullptr);
    HomeUnattendedServices::install(nullptr);
    HomeFastcodeServices::install(nullptr);
    HomeServices::install(nullptr);
    return code;
  }
  auto* home = new HomeWidget({}, &window);
  layout->addWidget(home);
  window.show();
  auto* history = qobject_cast<HomeFastcodeHistoryWidget*>(home->historyPanel());
  if (cards && history != nullptr) {
    // The entries were added without a signal, so the panel is told now. The ad is fetched
    // directly because the first poll, after 2000 ms, would come later than the report at 700 ms.
    Q_EMIT vm.changed();
    history->fetchAd();
  }

  QTimer::singleShot(700, &window, [&window, home] {
    QJsonObject result;
    result.insert(u"column"_s, rectOf(home->column(), &window));
    result.insert(u"title"_s, home->switchRow()->title()->text());
    result.insert(u"titleRect"_s, rectOf(home->switchRow()->title(), &window));
    result.insert(u"switchRect"_s, rectOf(home->switchRow()->assistSwitch(), &window));
    result.insert(u"unattendedRect"_s, rectOf(home->switchRow()->unattended(), &window));
    result.insert(u"unattendedOpen"_s, home->switchRow()->unattended()->button()->isOpen());
    result.insert(u"fastcode"_s, rectOf(home->fastcode(), &window));
    // A hidden id is reported as an empty text, so a stale value cannot pass for a visible one.
    result.insert(u"idText"_s, home->fastcode()->idText()->isVisibleTo(&window) ? home->fastcode()->idText()->text() : QString());
    result.insert(u"partner"_s, rectOf(home->partnerPanel(), &window));
    result.insert(u"history"_s, rectOf(home->historyPanel(), &window));
    QJsonArray cardRects;
    QJsonArray titles;
    // If the history panel is of another type, "adCard" is left out and the card arrays stay
    // empty. With the right panel but no ad, "adCard" is present as an empty object.
    if (auto* panel = qobject_cast<HomeFastcodeHistoryWidget*>(home->historyPanel())) {
      for (const FastcodeHistoryCard* card : panel->cards()) {
        cardRects.append(rectOf(card, &window));
        titles.append(card->title()->text());
      }
      result.insert(u"adCard"_s, rectOf(panel->adCard(), &window));
    }
    result.insert(u"cards"_s, cardRects);
    result.insert(u"cardTitles"_s, titles);
    // A missing hint and a hidden one both give false; the null check must come first.
    result.insert(u"hint"_s, home->statusHint() != nullptr && home->statusHint()->isVisibleTo(&window));
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  const int code = QApplication::exec();
  // Clears the pointer to the local account before that object is destroyed.
  AppAccount::install(nullptr);
  AdWidget::installMaker({});
  AdDataTool::install(nullptr);
  HomeHistoryServices::install(nullptr);
  HomeUnattendedServices::install(nullptr);
  HomeFastcodeServices::install(nullptr);
  HomeServices::install(nullptr);
  return code;
}

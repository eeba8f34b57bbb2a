// The partner-product screens as the screen test photographs them, in English on the light look,
// over the app's router so that their questions open as the app opens them. VN_PEXA_PRODUCT_STATE
// picks the screen and its state:
//   fnc-off, fnc-enabling, fnc-rules, fnc-errors, fnc-tip, fnc-unverified, fnc-quit,
//   qfl-off, qfl-on, qfl-unreliable, qfl-busy, qfl-close, qfl-offer,
//   tiles, hover-beside, hover-above, version-low, local-rows.
// Prints the window-relative geometry and the texts shown as one JSON line.

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <cstdio>
#include <memory>

#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "fnc_mapping_setting_dialog.h"
#include "fnc_rpc_result.h"
#include "fnc_view_model.h"
#include "global.h"
#include "kit/kit_text.h"
#include "localization_scope.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "bool_value_notifier.h"
#include "pexa_product_entry_row_widget.h"
#include "pexa_product_parts.h"
#include "vn_host_mgr.h"
#include <QtCore/QCborArray>
#include "qfl_network_dialog.h"
#include "qfl_network_view_model.h"
#include "vn_host.h"
#include "router_kit_bridge.h"
#include "theme_config.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shows one partner-product screen in a real window and prints what is on it. The state from the
// environment picks one of three branches in main: tiles and rows, the networking dialog or the
// port-mapping dialog. Each branch feeds its widgets with canned answers, brings the screen into
// its state after 400 ms and reports after 1400 ms, then stays in the event loop so that the
// window can be photographed. Places are given relative to the window, and a null or hidden widget
// gives an empty object, which a reader takes as not shown.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisibleTo(window)) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// Wraps a raw JSON answer as a call that was carried out. Whether the answer itself reports an
// error is told by the parsed record and its success flag, which is passed along, so error answers
// take this way too.
PluginExecuteResult answerOf(const QString& text) {
  const FncRpcResult record = FncRpcResult::fromJson(text);
  return PluginExecuteResult::success(record, text, record.success);
}

// The %1 is the real_name_status, filled in with arg() before use. The first rule works and has a
// public address; the second is enabled but has the status error and no address, so one list shows
// both looks of a row.
const QString kRules =
    u"{\"error\":0,\"payload\":{\"real_name_status\":%1,\"items\":["
    "{\"id\":\"m1\",\"name\":\"web\",\"protocol\":\"http\",\"local_addr\":\"192.168.1.5:8080\",\"enabled\":true,"
    "\"status\":\"ok\",\"public_addr\":\"web-m1.glimmer.test\"},"
    "{\"id\":\"m2\",\"name\":\"nas\",\"protocol\":\"tcp\",\"local_addr\":\"nas.lan:80\",\"enabled\":true,"
    "\"status\":\"error\",\"public_addr\":\"\"}]}}"_s;

// Collects the texts class by class, so their order is not the order on the screen and a reader
// should only ask whether a text is present. Sections for a dialog are added only if that dialog
// exists; a missing key therefore reads like a hidden part.
void report(const QWidget& window, const QString& state) {
  QJsonObject result{{u"window"_s, rectOf(&window, &window)}, {u"state"_s, state}};
  QJsonArray texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
  }
  for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    // An empty field shows its placeholder, so that is what gets reported for it.
    if (edit->isVisibleTo(&window)) texts.append(edit->text().isEmpty() ? edit->placeholderText() : edit->text());
  }
  // These widgets keep their text in their options, so each class is searched for separately from
  // the labels and line edits.
  for (const PexaButton* button : window.findChildren<PexaButton*>()) {
    if (button->isVisibleTo(&window)) texts.append(button->options().text);
  }
  for (const vn::kit::KitText* text : window.findChildren<vn::kit::KitText*>()) {
    if (text->isVisibleTo(&window)) texts.append(text->options().text);
  }
  for (const PexaSmartTooltipText* text : window.findChildren<PexaSmartTooltipText*>()) {
    if (text->isVisibleTo(&window)) texts.append(text->options().text);
  }
  result.insert(u"texts"_s, texts);
  if (auto* dialog = window.findChild<FncMappingSettingDialog*>()) {
    result.insert(u"dialog"_s, rectOf(dialog, &window));
    result.insert(u"card"_s, rectOf(dialog->tableCard(), &window));
    result.insert(u"tip"_s, rectOf(dialog->tipBox(), &window));
    result.insert(u"busy"_s, rectOf(dialog->busyLine(), &window));
    result.insert(u"rules"_s, rectOf(dialog->ruleArea(), &window));
    result.insert(u"rows"_s, static_cast<int>(dialog->rows().size()));
    result.insert(u"row0"_s, rectOf(dialog->rowWidget(0), &window));
    result.insert(u"row2"_s, rectOf(dialog->rowWidget(2), &window));
    result.insert(u"applyDisabled"_s, dialog->applyButton()->options().disabled);
  }
  if (auto* qfl = window.findChild<QflNetworkDialog*>()) {
    result.insert(u"qfl"_s, rectOf(qfl, &window));
    result.insert(u"overlay"_s, rectOf(qfl->overlay(), &window));
    result.insert(u"warning"_s, rectOf(qfl->warningRow(), &window));
    result.insert(u"ipRow"_s, rectOf(qfl->ipRow(), &window));
    result.insert(u"closeIcon"_s, rectOf(qfl->closeButton(), &window));
    // The tip's text is read only while the dialog is busy; otherwise the key holds an empty text.
    result.insert(u"tipText"_s, qfl->busy() ? qfl->operatingTip()->text() : QString());
  }
  QJsonArray tiles;
  // The test reads the tiles by index, so their order in this array matters.
  for (const PexaProductEntryItemWidget* tile : window.findChildren<PexaProductEntryItemWidget*>()) {
    if (!tile->isVisibleTo(&window)) continue;
    // Label and indicator are added to the rectangle's own object, so one entry serves both as a
    // place and as a description.
    QJsonObject entry = rectOf(tile, &window);
    entry.insert(u"label"_s, tile->options().label);
    entry.insert(u"indicator"_s, static_cast<int>(tile->options().indicator));
    tiles.append(entry);
  }
  result.insert(u"tiles"_s, tiles);
  // This uses the same key as the port-mapping dialog's table card and would replace it. The two
  // do not meet, because main shows the tiles and that dialog in separate branches.
  if (auto* card = window.findChild<PexaProductHoverCard*>()) result.insert(u"card"_s, rectOf(card, &window));
  if (auto* section = window.findChild<PexaProductLocalEntrySection*>()) {
    result.insert(u"section"_s, rectOf(section, &window));
  }
  QJsonObject alert;
  // If several alerts are visible, the last one found is reported. With none, the key holds an
  // empty object.
  for (PexaAlertDialog* dialog : window.findChildren<PexaAlertDialog*>()) {
    if (dialog->isVisibleTo(&window)) alert = rectOf(dialog, &window);
  }
  result.insert(u"alert"_s, alert);
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  // The process goes on running after the report, and output to a pipe is buffered, so without the
  // flush the reader would wait for a line that stays in the buffer.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_PEXA_PRODUCT_STATE");
  // Locale, theme mode and the router bridge are set before the first widget is built, so that
  // everything starts out in English and on the light look.
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  RouterKitBridge::install();

  // Declared after the application and so destroyed before it, as Qt requires of widgets.
  auto window = std::make_unique<QWidget>();
  window->setObjectName(u"sceneWindow"_s);
  window->setWindowTitle(u"vn-pexa-product-scene"_s);
  // The margins further down are chosen for this size, so changing it moves the tiles and cards
  // that the screen test measures.
  window->resize(1000, 660);
  new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto root = std::make_shared<PexaMaterialPage>(
      [](QWidget* parent) -> QWidget* {
        auto* page = new QLabel(u"Devices"_s, parent);
        page->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        page->setMargin(20);
        page->setAutoFillBackground(true);
        page->setStyleSheet(u"background: #F7F8FA; font-size: 18px;"_s);
        return page;
      },
      u"/root"_s);
  auto* delegate = new PexaRouterDelegate({root}, u"rootDelegate"_s, window.get());
  layout->addWidget(delegate->build(window.get()));
  // Both the global delegate and the root router are set before any dialog opens, since dialogs
  // and their questions are pushed through them.
  Global::setHomeRouterDelegate(delegate);
  PexaRootRouter::install(window.get(), delegate);
  window->show();

  // The model lives in main's frame. Every branch returns through exec(), so it outlasts the
  // dialog's running time. Its persist calls report success without writing anything.
  FncViewModelServices modelServices;
  modelServices.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
  modelServices.persistHasEverTrulyCreated = []() -> QCoro::Task<bool> { co_return true; };
  modelServices.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
  FncViewModel model(modelServices);

  // The default list has status 1 and two rules. The lines below replace it for the states that
  // need an error answer, an empty list or status 2.
  QString list = kRules.arg(1);
  if (state == u"fnc-off"_s || state == u"fnc-enabling"_s) list = u"{\"error\":150904850}"_s;
  if (state == u"fnc-errors"_s) list = u"{\"error\":0,\"payload\":{\"real_name_status\":1,\"items\":[]}}"_s;
  if (state == u"fnc-tip"_s) list = u"{\"error\":5,\"msg\":\"busy\"}"_s;
  if (state == u"fnc-unverified"_s) list = kRules.arg(2);
  if (state == u"tiles"_s || state.startsWith(u"hover-"_s) || state == u"version-low"_s || state == u"local-rows"_s) {
    // Static, so the hooks can use these objects without capturing them, and they outlive the
    // window and its widgets. The hosts shown are not added to this manager.
    static VNHostMgr hosts;
    static BoolValueNotifier never(false);
    // Networking is on and port mapping off, which gives the local rows one action text of each
    // kind. The shared has-ever notifier stays false, so the hover cards are not switched off by
    // it.
    static BoolValueNotifier qflOn(true);
    static BoolValueNotifier fncOn(false);
    PexaProductEntryServices& entries = PexaProductEntryServices::hooks();
    entries.track = [](const QString&, const QString&, const QString&) {};
    entries.qflHasEverEnabled = [] { return &never; };
    entries.fncHasEverEnabled = [] { return &never; };
    entries.qflEnabledOf = [](const QString&) { return &qflOn; };
    entries.fncEnabledOf = [](const QString&) { return &fncOn; };
    entries.syncQfl = [](const QString&, bool) {};
    entries.syncFnc = [](QString, bool) -> QCoro::Task<> { co_return; };
    entries.hostMgr = &hosts;
    // Only a host with plug-ins gets the detail update. Without it, the host yields the grey
    // promotion tiles.
    const auto productHost = [](const QString& id, const QString& name, bool plugins, qint64 bits) {
      auto host = VNHost::fromRemotesJson(QCborMap{
          {u"remote_id"_s, id},
          {u"info"_s, QCborMap{{u"name"_s, name}, {u"contactemail"_s, u"VNRC_WINDOWS"_s}}},
          {u"state"_s, QCborMap{{u"state"_s, true}}}});
      if (plugins) {
        host->_updateFromHostInfoJson(QCborMap{{u"plugins"_s, QCborArray{QCborMap{{u"id"_s, u"qfl_plugin"_s}},
                                                                           QCborMap{{u"id"_s, u"fnc_plugin"_s}}}}});
      }
      host->statusCode = bits;
      return host;
    };
    auto* page = new QWidget(delegate->context());
    page->setObjectName(u"tilePage"_s);
    page->setAttribute(Qt::WA_StyledBackground);
    // The selector names the page, so the tint does not spread to the tiles and cards inside it.
    page->setStyleSheet(u"#tilePage { background: #F7F8FA; }"_s);
    // The page is in no layout, so it is sized by hand to cover the window.
    page->setGeometry(0, 0, window->width(), window->height());
    auto* grid = new QHBoxLayout();
    auto* column = new QVBoxLayout(page);
    // A tile at x = 560 has room for the 280 wide card and its gap, which then starts at 560 - 288
    // = 272. At x = 30 there is no such room, so the card has to go above, and the top margin of
    // 420 leaves space for it.
    column->setContentsMargins(state == u"hover-above"_s ? 30 : 560, state == u"hover-above"_s ? 420 : 320, 30, 30);
    column->addLayout(grid);
    column->addStretch(1);
    const auto self = productHost(u"-1"_s, u"This PC"_s, true, 0);
    if (state == u"local-rows"_s) {
      column->setContentsMargins(40, 60, 560, 30);
      column->insertWidget(0, new PexaProductLocalEntrySection(self, page));
    } else {
      // These are the same bits as in the entries test, where they give one tile the success dot
      // and the other the failed dot.
      const auto live = productHost(u"88001"_s, u"Office PC"_s, true, 0x80000 | 0x200000 | 0x100000);
      for (QWidget* tile : PexaProductEntryRowWidget::buildGridItems(page, live)) grid->addWidget(tile);
      if (state == u"tiles"_s || state == u"version-low"_s) {
        column->setContentsMargins(40, 60, 30, 30);
        // The second host adds two more tiles, making four in the row: two live ones and two grey
        // ones.
        const auto old = productHost(u"88002"_s, u"Old PC"_s, false, 0);
        for (QWidget* tile : PexaProductEntryRowWidget::buildGridItems(page, old)) grid->addWidget(tile);
      }
      grid->addStretch(1);
    }
    page->show();
    // The router's view already fills the window, so the page has to be lifted above it.
    page->raise();
    // The wait lets the window be shown and laid out before the card is placed. Capturing window
    // by reference works because main's frame lasts as long as exec().
    QTimer::singleShot(400, window.get(), [&window, state, delegate] {
      if (state.startsWith(u"hover-"_s)) {
        if (auto* tile = window->findChild<PexaProductEntryItemWidget*>()) tile->hoverTip()->_showTip();
      } else if (state == u"version-low"_s) {
        [[maybe_unused]] static QCoro::Task<bool> asked = PexaProductVersionTooLowDialog::show(delegate->context());
      }
    });
    QTimer::singleShot(1400, window.get(), [&window, state] { report(*window, state); });
    return application.exec();
  }

  if (state.startsWith(u"qfl-"_s)) {
    QflNetworkViewModelServices qflModel;
    // The busy state starts from off, as it shows the switching on.
    const bool on = state != u"qfl-off"_s && state != u"qfl-busy"_s;
    const bool unreliable = state == u"qfl-unreliable"_s;
    qflModel.query = [on, unreliable](bool, QString) -> QCoro::Task<QflNetworkRpcResult> {
      co_return QflNetworkRpcResult::ok(on, on ? u"10.77.0.9"_s : QString(), unreliable);
    };
    qflModel.set = [](bool, bool, QString) -> QCoro::Task<QflNetworkRpcResult> {
      // A call that never answers keeps the busy layer up.
      QTimer never;
      QTimer* timer = &never;
      co_await qCoro(timer, &QTimer::timeout);
      co_return QflNetworkRpcResult::ok(true);
    };
    qflModel.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
    qflModel.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
    qflModel.hostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
    qflModel.localHostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
    // Static, because the dialog's task below is static as well and holds on to this model through
    // its services.
    static QflNetworkViewModel networking(qflModel);
    QflNetworkDialogServices qfl;
    qfl.viewModel = &networking;
    qfl.track = [](const QString&) {};
    qfl.selfClientHost = [] { return std::shared_ptr<VNHost>(); };
    auto host = VNHost::fromRemotesJson(
        QCborMap{{u"remote_id"_s, u"88001"_s}, {u"info"_s, QCborMap{{u"name"_s, u"Office PC"_s}}}});
    [[maybe_unused]] static QCoro::Task<> qflShown = QflNetworkDialog::showWith(delegate->context(), host, qfl);
    QTimer::singleShot(400, window.get(), [&window, state] {
      auto* dialog = window->findChild<QflNetworkDialog*>();
      // Without a dialog the action is left out, but the report is still printed, just without the
      // networking entries.
      if (dialog == nullptr) return;
      if (state == u"qfl-busy"_s) {
        // Calls the switching itself, which hangs in the set service above and so keeps the
        // overlay up until the report.
        [[maybe_unused]] QCoro::Task<> on = dialog->_runSetEnabled(true);
      } else if (state == u"qfl-close"_s) {
        // Goes through the switch's handler instead, because switching off is where the question
        // comes up.
        [[maybe_unused]] QCoro::Task<> off = dialog->_onEnabledChanged(false);
      } else if (state == u"qfl-offer"_s) {
        // The offer is opened directly, so the state does not depend on a finished enable call or
        // on a local host.
        [[maybe_unused]] QCoro::Task<bool> offer =
            QflNetworkEnableLocalConfirmDialog::show(dialog, u"Office PC"_s, u"10.77.0.9"_s);
      }
    });
    QTimer::singleShot(1400, window.get(), [&window, state] { report(*window, state); });
    return application.exec();
  }

  FncMappingSettingServices services;
  services.executeWithAuth = [list](QString method, QString, std::optional<QString>) -> QCoro::Task<PluginExecuteResult> {
    // The start call hangs in the same way as the networking one, which keeps the busy line up.
    if (method == u"fnc.start"_s) {
      // A start that never answers keeps the busy line up.
      QTimer never;
      QTimer* timer = &never;
      co_await qCoro(timer, &QTimer::timeout);
    }
    // The list request gets the answer chosen for the state; every other method gets a bare error
    // 0.
    const PluginExecuteResult answer = answerOf(method == u"fnc.mapping.list"_s ? list : u"{\"error\":0}"_s);
    co_return answer;
  };
  services.track = [](const QString&) {};
  services.viewModel = &model;
  [[maybe_unused]] QCoro::Task<std::optional<bool>> shown = FncMappingSettingDialog::showWith(
      delegate->context(), u"Office PC"_s, u"88001"_s, services);

  QTimer::singleShot(400, window.get(), [&window, state] {
    auto* dialog = window->findChild<FncMappingSettingDialog*>();
    if (dialog == nullptr) return;
    if (state == u"fnc-enabling"_s) {
      [[maybe_unused]] QCoro::Task<> on = dialog->_onEnableFncMappingChanged(true);
    } else if (state == u"fnc-rules"_s || state == u"fnc-quit"_s) {
      // The added row is the third after the two listed rules. In the quit state it is also the
      // unsaved change that makes closing ask first.
      dialog->addRule();
      if (state == u"fnc-quit"_s) {
        // Closing comes 200 ms after the row is added, about 600 ms in, well before the report.
        // The timer is tied to the dialog and does not fire if the dialog is gone.
        QTimer::singleShot(200, dialog, [dialog] { [[maybe_unused]] QCoro::Task<> closing = dialog->handleClose(); });
      }
    } else if (state == u"fnc-errors"_s) {
      // The list is empty in this state, yet rows 0 and 1 are edited after a single added row, so
      // the dialog is expected to bring one row of its own.
      dialog->addRule();
      // Each input breaks a different rule: row 0 has no name and port 0, row 1 has a host with a
      // space and an exclamation mark and port 65536, one above the highest port. Neither row has
      // a protocol. Typing by key events makes the editors react as they do for a user.
      QTest::keyClicks(dialog->editor(0, u"portEditor"_s), u"0"_s);
      QTest::keyClicks(dialog->editor(1, u"nameEditor"_s), u"ssh"_s);
      QTest::keyClicks(dialog->editor(1, u"domainEditor"_s), u"bad host!"_s);
      QTest::keyClicks(dialog->editor(1, u"portEditor"_s), u"65536"_s);
      // Applying runs the check that puts the errors under the fields.
      dialog->apply();
    }
  });
  QTimer::singleShot(1400, window.get(), [&window, state] { report(*window, state); });
  return application.exec();
}

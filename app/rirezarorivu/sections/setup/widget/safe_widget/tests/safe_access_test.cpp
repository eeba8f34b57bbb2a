// The access restrictions of the security page through their real widgets, against the in-memory
// service configuration: the IP filter (address table, the road of switch, type, list and Enter),
// the do-not-disturb periods (range text and verify table, the picker road), the domain-access
// section's flows with a scripted configuration page, the dialog content's close protocol and its
// message filter, and the address helpers. The photo cases also run under a virtual display
// (sections_setup_safe_access_screen_tests).

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include <qcoro/qcorotimer.h>

#include "../../../../webview/tests/web_engine_test_setup.h"
#include "app_http_utils.h"
#include "app_localizations.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "checkbox/radio_group.h"
#include "config_rpc/domain_access_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "config_rpc/delete_share_url_request.h"
#include "domain_visit/domain_visit_web_dialog.h"
#include "domain_visit_widget.h"
#include "icon/pexa_icon_fonts.h"
#include "input/pexa_input.h"
#include "overlay/overlay_entry.h"
#include "ip_limit_widget.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "localization_scope.h"
#include "no_disturb_widget.h"
#include "pexa_theme_extension.h"
#include "qstring_print.h"
#include "pexa_theme_mode.h"
#include "rc_config_store_fixture.h"
#include "recording_logger.h"
#include "rire_dedodir_webview.h"
#include "safe_pieces_services.h"
#include "safe_pieces_widgets.h"
#include "setup_cells.h"
#include "setup_input.h"
#include "setup_sections.h"
#include "test_root_router.h"
#include "text/pexa_link.h"
#include "theme_config.h"
#include "time_picker/pexa_time_picker_manage.h"
#include "time_picker/pexa_time_range_picker.h"
#include "time_picker/pexa_time_selector.h"
#include "time_picker/time_picker_list.h"
#include "time_picker/time_picker_list_item.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "wait_until.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

// Its initialiser readies the web engine before the test program's application object exists.
using web_engine_test::kPrepared;

// Fixture that hosts real widgets in a 900 by 900 window over an in-memory port. The hooks it
// replaces are process-wide and several hold this, so whatever SetUp or a derived fixture installs
// has to be put back in TearDown, or a later case would call into a destroyed object. A derived
// SetUp calls this one first, a derived TearDown calls it last.
class SafeAccessTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    PexaIconFonts::ensureLoaded();
    SetupSections::clearForTest();
    config = VNRcConfig::share();
    VNRcConfigRpc::share().setModel(config);
    // The settings model is process-wide: every case starts from its own service file.
    vn::test::awaitTask(config->loadVnrcConfig(true));
    // The reference aliases the shared object itself, so the defaults are written into it first
    // and the recording hooks laid over them. A hook changed by an earlier case cannot leak in
    // this way.
    SafePiecesServices& pieces = SafePiecesServices::current();
    pieces = SafePiecesServices::defaults();
    pieces.signedIn = [] { return true; };
    // The three parts are joined with "|" so that a case can compare one whole tracking call with
    // one string.
    pieces.track = [this](const QString& page, const QString& action, const QString& value) {
      tracks << page + u"|"_s + action + u"|"_s + value;
    };
    pieces.toast = [this](const QString& message) { toasts << message; };
    // The "centre:" prefix keeps the two kinds of toast apart in the single toasts list, while
    // their order stays visible.
    pieces.toastInCentre = [this](const QString& message) { toasts << u"centre:"_s + message; };
    // The logger gets the bare address of a member, which is why TearDown passes nullptr before
    // the fixture goes away.
    VnLogger::setImpl(&log);
    window = std::make_unique<QWidget>();
    window->resize(900, 900);
    router = std::make_unique<vn::kit::test::TestRootRouter>(window.get());
    layout = new QVBoxLayout(router->content());
    // Pieces keep their own height at the top instead of being spread over the tall window.
    layout->setAlignment(Qt::AlignTop);
  }
  void TearDown() override {
    // The pop-up goes first, while the router and the window it was opened over still exist. The
    // deferred deletes are then run by hand, and only after that are the router and its window
    // destroyed, in that order.
    PexaTimePickerManage::dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    router.reset();
    window.reset();
    // These three sources are set by the domain-access fixture with lambdas that hold this.
    // Emptying them here covers each case, whether it set them or not.
    DomainVisitModel::sources() = {};
    DomainAccessConfigRpc::setLoginInfoSource({});
    DomainAccessConfigRpc::setRequestSender({});
    SafePiecesServices::current() = SafePiecesServices::defaults();
    SetupSections::clearForTest();
    VnLogger::setImpl(nullptr);
    RcConfigStoreTest::TearDown();
  }
  // Puts the piece into the layout, which gives it to the window's widget tree, and waits until
  // the window is active, because the typing helpers send keys to the application's focus widget.
  // The wait is an EXPECT since ASSERT can only be used in a function returning void.
  template <class Piece>
  Piece* show(Piece* piece) {
    layout->addWidget(piece);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    return piece;
  }
  // Objects given to deleteLater() stay alive while a test body runs, as processEvents() alone
  // does not carry out deferred deletes. Sending that event type explicitly removes them, so the
  // next look at the widgets finds only the current ones.
  static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  static void tick(SetpCheckboxItemWidget* box) {
    QTest::mouseClick(box->checkbox(), Qt::LeftButton);
    flush();
  }
  // The click lands 10 pixels from the left edge at half height, not in the centre of the item, so
  // it does not depend on how wide the item is stretched.
  static void choose(RadioGroup* group, int index) {
    QTest::mouseClick(group->items().at(index), Qt::LeftButton, {}, QPoint(10, group->items().at(index)->height() / 2));
    flush();
  }
  // Pending events are handled first so that the rows are up to date. The cast is unchecked: each
  // widget passed in must really be a SetupListItemWidget.
  static QStringList rowTexts(const QList<QWidget*>& rows) {
    QCoreApplication::processEvents();
    QStringList shown;
    for (QWidget* row : rows) shown << static_cast<SetupListItemWidget*>(row)->textLabel()->text();
    return shown;
  }
  // The pointer over the first row, then a tap on its delete icon.
  static void deleteFirst(const QList<QWidget*>& rows) {
    // A failed ASSERT leaves only this helper, not the calling case, which goes on to its own
    // checks.
    ASSERT_FALSE(rows.isEmpty());
    auto* row = static_cast<SetupListItemWidget*>(rows.first());
    const QPoint at = row->rect().center();
    // The event takes the local, window and global positions in that order. Sending it straight to
    // the row makes the hover independent of where the real pointer stands.
    QEnterEvent enter(at, row->mapTo(row->window(), at), row->mapToGlobal(at));
    QApplication::sendEvent(row, &enter);
    QTest::mouseClick(row->deleteIcon(), Qt::LeftButton);
    flush();
  }
  // The keys go to whichever widget holds the focus after setFocus(), not to field() itself, so
  // they still arrive if the field passes its focus to an inner editor. The window must be active,
  // which show() has waited for.
  void type(IpLimitWidget* block, const QString& text) {
    QWidget* field = block->input()->field();
    field->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), text);
  }
  // Sends 30 Backspaces to the focused widget and does not look at the block, so the caller must
  // focus the right field first. 30 is more than the field's limit of 20 characters, and a
  // Backspace in an empty field changes nothing.
  void clearField(IpLimitWidget* block) {
    QWidget* focused = QApplication::focusWidget();
    for (int i = 0; i < 30; ++i) QTest::keyClick(focused, Qt::Key_Backspace);
    Q_UNUSED(block)
  }
  // Reads the port, not the settings model, so a check passes only when the value has really been
  // written through.
  QString stored(const QString& section, const QString& key) const { return port->get(section, key); }

  // Member initialisers run before SetUp, so the English scope is already in place when the first
  // widget is built. As the first member it is also destroyed last, after anything that may still
  // look up a text.
  std::unique_ptr<LocalizationScope> english = [] {
    LocaleSettingsController::instance();
    return std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
  }();
  vn::test::RecordingLogger log;
  QStringList tracks;
  QStringList toasts;
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<vn::kit::test::TestRootRouter> router;
  QVBoxLayout* layout = nullptr;
};

// --- IP filter

TEST(IpLimitAddressTest, ThePatternTakesFullIpv4AndEightGroupIpv6AsTyped) {
  struct Case {
    QString text;
    bool accepted;
  };
  for (const Case& c : {Case{u"192.168.001.010"_s, true}, Case{u"10.0.0.5"_s, true}, Case{u"0.0.0.0"_s, true},
                        Case{u"255.255.255.255"_s, true}, Case{u"fe80:0:0:0:0:0:0:1"_s, true},
                        Case{u"FE80:ABCD:0:0:0:0:0:1"_s, true}, Case{u"256.1.1.1"_s, false}, Case{u"1.2.3"_s, false},
                        Case{u"::1"_s, false}, Case{u" 1.2.3.4"_s, false}, Case{u"1.2.3.4 "_s, false},
                        Case{u"1.2.3.4/24"_s, false}, Case{u"fe80::1"_s, false}, Case{u"host.example"_s, false},
                        Case{u"1.2.3.0004"_s, false}, Case{u"fe80:0:0:0:0:0:0:1%eth0"_s, false}}) {
    EXPECT_EQ(IpLimitViewModel::isIpAddress(c.text), c.accepted) << c.text.toStdString();
  }
  using Check = IpLimitViewModel::AddCheck;
  const QStringList listed{u"10.0.0.5"_s};
  EXPECT_EQ(IpLimitViewModel::checkAddress(QString(), listed), Check::empty);
  EXPECT_EQ(IpLimitViewModel::checkAddress(u"10.0.0.5"_s, listed), Check::exists);
  EXPECT_EQ(IpLimitViewModel::checkAddress(u"10.0.0.6"_s, listed), Check::ok);
  EXPECT_EQ(IpLimitViewModel::checkAddress(u"10.0.0"_s, listed), Check::invalid);
  const QList<IpLimitTypeModel> types = IpLimitViewModel::ipLimitTypeList();
  ASSERT_EQ(types.size(), 2);
  // These strings are what the widget stores under Security/switch: "0" selects the blacklist and
  // "1" the whitelist. Changing them would change the meaning of settings already stored.
  EXPECT_EQ(types[0].value, u"0"_s);
  EXPECT_EQ(types[1].value, u"1"_s);
}

// Both lists are seeded with different addresses, so the rows alone tell which list the widget is
// showing at each step. The steps build on each other: the lists stored by the Add steps are
// checked again after the switch goes off.
TEST_F(SafeAccessTest, TheIpFilterSwitchTypeAndListRoad) {
  port->set(u"Security"_s, u"whitelist"_s, u"172.16.0.1"_s);
  port->set(u"Security"_s, u"blacklist"_s, u"9.9.9.9"_s);
  // SetUp has already loaded the model, and port->set() writes behind its back, so it is loaded
  // again before the widget reads it.
  vn::test::awaitTask(config->loadVnrcConfig(true));
  auto* block = show(new IpLimitWidget);
  EXPECT_FALSE(block->body()->isVisible()) << "with the filter off only the check box shows";
  const AppLocalizations& texts = getLocalizations(block);
  EXPECT_EQ(block->checkBox()->options().title, texts.remoteIpFilter());

  // Emptied so that the check below sees only what this one tick caused: exactly one entry, not a
  // repeated apply.
  port->groups.clear();
  tick(block->checkBox());
  EXPECT_EQ(stored(u"Security"_s, u"Enable"_s), u"1"_s);
  EXPECT_EQ(port->groups, QList<int>{3});
  EXPECT_EQ(tracks.last(), u"设置_安全|本机访问限制_远程访问IP地址过滤|关闭"_s) << "the value names the state before";
  ASSERT_TRUE(block->body()->isVisible());
  EXPECT_TRUE(block->checkBox()->options().value);
  // This case never seeds Security/switch, and the group still has a choice: type "0" with the
  // blacklist's row.
  EXPECT_EQ(block->typeGroup()->groupValue(), u"0"_s);
  EXPECT_EQ(rowTexts(block->rows()), QStringList{u"9.9.9.9"_s});

  port->groups.clear();
  choose(block->typeGroup(), 1);
  EXPECT_EQ(stored(u"Security"_s, u"switch"_s), u"1"_s);
  EXPECT_EQ(port->groups, QList<int>{3}) << "a changed type is applied at once";
  EXPECT_EQ(tracks.last(), u"设置_安全|本机访问限制_远程访问IP地址过滤_开启|白名单"_s);
  EXPECT_EQ(rowTexts(block->rows()), QStringList{u"172.16.0.1"_s}) << "the whitelist's own addresses";

  // Typed addresses, stored as typed; the field is emptied after an Add.
  type(block, u"192.168.001.010"_s);
  QTest::mouseClick(block->addLink(), Qt::LeftButton);
  flush();
  // A new address is appended after a comma and the existing order is kept. The text is not
  // normalised, so the zeros of 001 and 010 survive.
  EXPECT_EQ(stored(u"Security"_s, u"whitelist"_s), u"172.16.0.1,192.168.001.010"_s);
  EXPECT_TRUE(block->input()->text().isEmpty());
  type(block, u"fe80:0:0:0:0:0:0:1"_s);
  QTest::mouseClick(block->addLink(), Qt::LeftButton);
  flush();
  EXPECT_EQ(stored(u"Security"_s, u"whitelist"_s), u"172.16.0.1,192.168.001.010,fe80:0:0:0:0:0:0:1"_s);
  EXPECT_EQ(rowTexts(block->rows()).size(), 3);

  struct Refusal {
    QString typed;
    QString toast;
  };
  // One row for each way an Add is turned down. The row with a leading space shows that the block
  // does not trim what was typed, and the empty row reaches the third message without typing at
  // all.
  for (const Refusal& r : {Refusal{u"256.1.1.1"_s, texts.ipFormatError()}, Refusal{u"1.2.3"_s, texts.ipFormatError()},
                           Refusal{u"::1"_s, texts.ipFormatError()}, Refusal{u" 1.2.3.4"_s, texts.ipFormatError()},
                           Refusal{u"172.16.0.1"_s, texts.ipExit()}, Refusal{QString(), texts.placeInputIp()}}) {
    toasts.clear();
    // Taken in each round, so a refusal is proved by an unchanged list and not only by its toast.
    const QString before = stored(u"Security"_s, u"whitelist"_s);
    if (!r.typed.isEmpty()) type(block, r.typed);
    QTest::mouseClick(block->addLink(), Qt::LeftButton);
    flush();
    EXPECT_EQ(toasts, QStringList{r.toast}) << r.typed.toStdString();
    EXPECT_EQ(stored(u"Security"_s, u"whitelist"_s), before) << r.typed.toStdString();
    block->input()->field()->setFocus();
    clearField(block);
  }
  // The loop compares the toasts with the same lookup the widget uses, so it would pass with any
  // wording. These three lines pin the English text itself.
  EXPECT_EQ(texts.ipFormatError(), u"Invalid IP address, please re-enter"_s);
  EXPECT_EQ(texts.placeInputIp(), u"Enter IP address"_s);
  EXPECT_EQ(texts.ipExit(), u"IP address already exists"_s);

  // More than 20 characters cannot be typed.
  type(block, u"ffff:ffff:ffff:ffff:ffff"_s);
  // 24 characters are typed and the field keeps the first ones up to the limit. The full address
  // fe80:0:0:0:0:0:0:1 has 18 and fits.
  EXPECT_EQ(block->input()->text().size(), IpLimitViewModel::kMaxLength);
  clearField(block);

  // The same address may stand in the other list.
  choose(block->typeGroup(), 0);
  EXPECT_EQ(rowTexts(block->rows()), QStringList{u"9.9.9.9"_s}) << "back to the blacklist";
  type(block, u"172.16.0.1"_s);
  QTest::mouseClick(block->addLink(), Qt::LeftButton);
  flush();
  EXPECT_EQ(stored(u"Security"_s, u"blacklist"_s), u"9.9.9.9,172.16.0.1"_s);

  // Unticking keeps the type and both lists.
  tick(block->checkBox());
  EXPECT_EQ(stored(u"Security"_s, u"Enable"_s), u"0"_s);
  EXPECT_EQ(tracks.last(), u"设置_安全|本机访问限制_远程访问IP地址过滤|开启"_s);
  EXPECT_FALSE(block->body()->isVisible());
  EXPECT_EQ(stored(u"Security"_s, u"switch"_s), u"0"_s);
  EXPECT_EQ(stored(u"Security"_s, u"whitelist"_s), u"172.16.0.1,192.168.001.010,fe80:0:0:0:0:0:0:1"_s);
  EXPECT_EQ(stored(u"Security"_s, u"blacklist"_s), u"9.9.9.9,172.16.0.1"_s);

  // Deleting the last address stores "".
  tick(block->checkBox());
  for (int i = 0; i < 2; ++i) {
    deleteFirst(block->rows());
  }
  EXPECT_TRUE(block->rows().isEmpty());
  // QString treats a null and an empty string as equal, so this check holds for either.
  EXPECT_EQ(stored(u"Security"_s, u"blacklist"_s), QString());
}

// Counts the Enter presses a widget receives.
class EnterCounter final : public QObject {
 public:
  int presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      // Return and the keypad's Enter are different key codes and both count.
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) ++presses;
    }
    // Returning false lets the event go on to the watched widget, so counting does not alter what
    // is being tested.
    return false;
  }
};

// The focus sits in a field outside the block, so an Add can only come from the block noticing
// Enter elsewhere in the window. The counter shows the other half: the key is not taken away from
// the field that has the focus.
TEST_F(SafeAccessTest, EnterAddsWhileTheFilterIsOnAndStillReachesTheFocusedField) {
  auto* block = show(new IpLimitWidget);
  auto* other = new SetupInput(SetupInput::Options{});
  layout->addWidget(other);
  // A widget added to a visible parent's layout is shown through a queued call. Until that has
  // run, setFocus() would not make it the focus widget.
  QCoreApplication::processEvents();
  other->setFocus();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EnterCounter counter;
  focused->installEventFilter(&counter);
  // Off: Enter does nothing here.
  QTest::keyClick(focused, Qt::Key_Return);
  EXPECT_TRUE(toasts.isEmpty());
  tick(block->checkBox());
  // Ticking the box may have moved the focus, so it is put back. The counter reaches 2 only if the
  // same inner widget gets the focus again.
  other->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The address field is empty, so an Add answers with the "enter an address" toast. That toast
  // serves as the trace of the call, and a single entry means a single run.
  EXPECT_EQ(toasts, QStringList{getLocalizations(block).placeInputIp()}) << "Add ran once for one key";
  EXPECT_EQ(counter.presses, 2) << "the focused field still had its Enter";
  focused->removeEventFilter(&counter);
  type(block, u"10.0.0.5"_s);
  // The keypad's Enter arrives with its own key code and modifier, and has to add the address just
  // as Return does.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  flush();
  EXPECT_EQ(stored(u"Security"_s, u"blacklist"_s), u"10.0.0.5"_s);
  EXPECT_TRUE(block->input()->text().isEmpty());
  // A block out of sight (its page behind another destination) leaves Enter alone.
  toasts.clear();
  // Only the visibility changes: the filter stays switched on, so the silence that follows comes
  // from the block being hidden and not from the switch.
  block->hide();
  other->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(toasts.isEmpty());
}

// --- do-not-disturb

TEST(NoDisturbRangeTest, RangeTextAndTheVerifyCallback) {
  LocaleSettingsController::instance();
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  QWidget owner;
  const AppLocalizations& texts = getLocalizations(&owner);
  // An hour or minute may be absent, which is how a half-finished pick is represented.
  auto at = [](std::optional<int> hour, std::optional<int> minute) { return TimeValue{hour, minute}; };
  EXPECT_EQ(NoDisturbViewModel::formatRange({at(8, 30), at(12, 0)}), u"08:30:00-12:00:00"_s);
  // Hour 0 and minute 0 are real values, not missing ones, so midnight formats like any other
  // time. Seconds come out as 00 in both texts.
  EXPECT_EQ(NoDisturbViewModel::formatRange({at(0, 0), at(23, 59)}), u"00:00:00-23:59:00"_s);
  EXPECT_EQ(NoDisturbViewModel::formatRange({at(8, 30), at(12, std::nullopt)}), std::nullopt);
  EXPECT_EQ(NoDisturbViewModel::formatRange({at(8, 30), {}}), std::nullopt);

  // start tells which end of the range is being changed, and the message is worded from that side.
  struct Case {
    TimeRange range;
    bool start;
    bool accepted;
    QString message;
  };
  // The range 09:00 to 08:30 is refused both ways, as "end before start" when the end was picked
  // and as "start after end" when the start was. An hour without a minute is refused with no
  // message. A start alone passes, as there is nothing to compare it with. 09:00 to 09:01 passes,
  // and 22:00 to 06:00 does not, so a period across midnight cannot be entered as one range.
  for (const Case& c : {
           Case{{at(9, 0), {}}, true, true, {}},
           Case{{at(9, std::nullopt), {}}, true, false, {}},
           Case{{at(9, 0), at(8, 30)}, false, false, texts.endTimeNotallowBeforestartTime()},
           Case{{at(9, 0), at(8, 30)}, true, false, texts.startTimeNotallowAfterendTime()},
           Case{{at(9, 0), at(9, 0)}, true, false, texts.startTimeNotallowEqulEndTime()},
           Case{{at(9, 0), at(9, 0)}, false, false, texts.endTimeNotallowEqulStartTime()},
           Case{{at(9, 0), at(9, 1)}, false, true, {}},
           Case{{at(22, 0), at(6, 0)}, false, false, texts.endTimeNotallowBeforestartTime()},
       }) {
    const NoDisturbViewModel::Verdict verdict = NoDisturbViewModel::verify(c.range, c.start, texts);
    EXPECT_EQ(verdict.accepted, c.accepted) << c.message.toStdString();
    EXPECT_EQ(verdict.message, c.message);
  }
  EXPECT_EQ(texts.endTimeNotallowBeforestartTime(), u"End time cannot be earlier than start time"_s);
  EXPECT_EQ(texts.startTimeNotallowEqulEndTime(), u"Start time cannot equal end time"_s);
  EXPECT_EQ(texts.endTimeNotallowEqulStartTime(), u"End time cannot equal start time"_s);
}

class NoDisturbRoad : public SafeAccessTest {
 protected:
  // Asks for the current pop-up on each call. Null means that none is open or that the open entry
  // holds another kind of widget. Confirming may destroy the selector, so the pointer should not
  // be kept from one pick to the next.
  static PexaTimeSelector* selector() {
    vn::kit::OverlayEntry* entry = PexaTimePickerManage::overlayEntry();
    return entry != nullptr ? qobject_cast<PexaTimeSelector*>(entry->widget()) : nullptr;
  }
  // The row index is the number itself: 08:30 is row 8 of the hours and row 30 of the minutes. The
  // row is scrolled into view first, since a click on a row outside the visible part would miss
  // it.
  static void tapRow(TimePickerList* list, int number) {
    TimePickerListItem* item = list->items().at(number);
    list->ensureWidgetVisible(item);
    QTest::mouseClick(item, Qt::LeftButton);
  }
  // Goes through the whole road of one pick: open the half, tap hour and minute, confirm. The pick
  // may still be refused on the way, in which case the half keeps its earlier value, so callers
  // check the result themselves.
  static void pick(QWidget* half, int hour, int minute) {
    QTest::mouseClick(half, Qt::LeftButton);
    ASSERT_NE(selector(), nullptr);
    tapRow(selector()->hourList(), hour);
    tapRow(selector()->minuteList(), minute);
    QTest::mouseClick(selector()->confirmButton(), Qt::LeftButton);
    flush();
  }
};

TEST_F(NoDisturbRoad, PeriodsArePickedAddedRefusedAndDeleted) {
  auto* block = show(new NoDisturbWidget);
  const AppLocalizations& texts = getLocalizations(block);
  EXPECT_FALSE(block->body()->isVisible());
  tick(block->checkBox());
  EXPECT_EQ(stored(u"Security"_s, u"EnableLimitLoginAccess"_s), u"1"_s);
  EXPECT_EQ(tracks.last(), u"设置_安全|本机访问限制_勿扰时段|关闭"_s);
  ASSERT_TRUE(block->body()->isVisible());

  // Only a start picked stores nothing.
  pick(block->picker()->startHalf(), 8, 30);
  // Emptied before the incomplete Add, so the single entry checked after the second Add also shows
  // that the first one applied nothing.
  port->groups.clear();
  QTest::mouseClick(block->addLink(), Qt::LeftButton);
  EXPECT_TRUE(stored(u"Security"_s, u"limitloginaccesstime"_s).isEmpty());
  pick(block->picker()->endHalf(), 12, 0);
  QTest::mouseClick(block->addLink(), Qt::LeftButton);
  flush();
  EXPECT_EQ(stored(u"Security"_s, u"limitloginaccesstime"_s), u"08:30:00-12:00:00"_s);
  EXPECT_EQ(port->groups, QList<int>{3});
  EXPECT_EQ(rowTexts(block->rows()), QStringList{u"08:30:00-12:00:00"_s});
  // The picker keeps its two values after an Add, so the next click offers the same 08:30 to 12:00
  // again and is refused as a duplicate.
  toasts.clear();
  QTest::mouseClick(block->addLink(), Qt::LeftButton);
  EXPECT_EQ(toasts, QStringList{texts.timeRangeExit()});
  EXPECT_EQ(texts.timeRangeExit(), u"Time range already exists"_s);

  // 09:00 as start, then 08:30 as end: refused, the end stays as it was.
  pick(block->picker()->startHalf(), 9, 0);
  toasts.clear();
  pick(block->picker()->endHalf(), 8, 30);
  EXPECT_EQ(toasts, QStringList{texts.endTimeNotallowBeforestartTime()});
  EXPECT_EQ(block->picker()->endValues(), (TimeValue{12, 0}));
  toasts.clear();
  // The end is still 12:00 and the start 09:00 here, so picking 09:00 as end meets the start
  // exactly and gets the "equal" message, not the "earlier" one.
  pick(block->picker()->endHalf(), 9, 0);
  EXPECT_EQ(toasts, QStringList{texts.endTimeNotallowEqulStartTime()});
  toasts.clear();
  pick(block->picker()->startHalf(), 12, 0);
  EXPECT_EQ(toasts, QStringList{texts.startTimeNotallowEqulEndTime()});
  // After three refusals the picker still holds 09:00 to 12:00. This Add stores that range behind
  // the first one, separated by a semicolon. The two overlap and both are kept: only an identical
  // range counts as a duplicate.
  QTest::mouseClick(block->addLink(), Qt::LeftButton);
  flush();
  EXPECT_EQ(stored(u"Security"_s, u"limitloginaccesstime"_s), u"08:30:00-12:00:00;09:00:00-12:00:00"_s);

  // An open pop-up goes when its picker leaves the screen.
  QTest::mouseClick(block->picker()->startHalf(), Qt::LeftButton);
  ASSERT_NE(selector(), nullptr);
  // Unticking hides the body with the picker in it, which must take the open pop-up along, since
  // the pop-up lives in the overlay and not inside the body.
  tick(block->checkBox());
  EXPECT_EQ(selector(), nullptr);
  EXPECT_EQ(stored(u"Security"_s, u"EnableLimitLoginAccess"_s), u"0"_s);
  EXPECT_EQ(stored(u"Security"_s, u"limitloginaccesstime"_s), u"08:30:00-12:00:00;09:00:00-12:00:00"_s)
      << "switching off keeps the periods";

  tick(block->checkBox());
  for (int i = 0; i < 2; ++i) {
    deleteFirst(block->rows());
  }
  EXPECT_EQ(stored(u"Security"_s, u"limitloginaccesstime"_s), QString());
}

TEST_F(NoDisturbRoad, AnOpenPopupGoesWhenThePickerIsScrolledOutOfSight) {
  // Switched on in the stored settings before the widget is built, so the picker shows without a
  // tick.
  port->set(u"Security"_s, u"EnableLimitLoginAccess"_s, u"1"_s);
  vn::test::awaitTask(config->loadVnrcConfig(true));
  auto* scroll = new QScrollArea;
  scroll->setFixedHeight(200);
  scroll->setWidgetResizable(true);
  auto* sheet = new QWidget;
  auto* column = new QVBoxLayout(sheet);
  auto* block = new NoDisturbWidget;
  column->addWidget(block);
  // The spacing makes the sheet at least 600 pixels high in a view of 200, so the scroll bar
  // really reaches 400. setValue() would otherwise stop at a smaller maximum.
  column->addSpacing(600);
  scroll->setWidget(sheet);
  show(scroll);
  QTest::mouseClick(block->picker()->startHalf(), Qt::LeftButton);
  ASSERT_NE(selector(), nullptr);
  scroll->verticalScrollBar()->setValue(60);
  EXPECT_NE(selector(), nullptr) << "still partly in sight";
  scroll->verticalScrollBar()->setValue(400);
  // No events are processed between the scroll and this check, so the pop-up has to be dismissed
  // within the scroll itself.
  EXPECT_EQ(selector(), nullptr);
}

// --- the address helpers

TEST(WebViewAddressTest, ParametersGoIntoTheFragmentOrTheQueryAndTheTokenIsMasked) {
  // With a fragment present the parameters go behind it, after a "?" of its own, because the page
  // reads its route from there.
  EXPECT_EQ(WebViewUtils::addQueryParameters(u"https://c.test/app.html#/"_s, {{u"theme"_s, u"dark"_s}, {u"lang"_s, u"zh_CN"_s}}),
            u"https://c.test/app.html#/?theme=dark&lang=zh_CN"_s);
  // A parameter that exists already is replaced where it stands: theme=light turns into theme=dark
  // in front of x=1, and is not added twice.
  EXPECT_EQ(WebViewUtils::addQueryParameters(u"https://c.test/a.html#/p?theme=light&x=1"_s, {{u"theme"_s, u"dark"_s}}),
            u"https://c.test/a.html#/p?theme=dark&x=1"_s);
  EXPECT_EQ(WebViewUtils::addQueryParameters(u"https://c.test:8443/a.html?q=1#/p"_s, {{u"k"_s, u"a b&c"_s}}),
            u"https://c.test:8443/a.html#/p?k=a+b%26c"_s)
      << "the query before the fragment is dropped; form encoding";
  // Without a fragment the ordinary query is used: y keeps its place with the new value, and z,
  // which was not there, goes to the end.
  EXPECT_EQ(WebViewUtils::addQueryParameters(u"https://c.test/a?x=1&y=2"_s, {{u"y"_s, u"3"_s}, {u"z"_s, u"4"_s}}),
            u"https://c.test/a?x=1&y=3&z=4"_s);
  EXPECT_EQ(vn::test::awaitTask(WebViewUtils::replaceDomainAsync(u"https://c.test/a#/?b=1"_s)), u"https://c.test/a#/?b=1"_s);
  EXPECT_EQ(WebViewUtils::maskedUrl(u"https://c.test/domain.html#/?token=abc.def&remoteid=7&refresh_token=r"_s),
            u"https://c.test/domain.html#/?token=***&remoteid=7&refresh_token=r"_s);
  // Both places are masked in one address, the query as well as the fragment.
  EXPECT_EQ(WebViewUtils::maskedUrl(u"https://c.test/a?x=1&token=s3cr3t#/?token=again"_s),
            u"https://c.test/a?x=1&token=***#/?token=***"_s);
}

// --- the dialog's parser and content

TEST(DomainVisitParserTest, CloseEventsAndTheirData) {
  const DomainVisitWebResultParser parser;
  auto message = [](const QByteArray& json) { return QJsonDocument::fromJson(json).object(); };
  struct Case {
    QByteArray json;
    std::optional<DomainAccessConfig> expected;
  };
  const DomainAccessConfig saved{true, false, u"d1.example.test"_s};
  // The data may be an object or a string of JSON. A close with a domain but no isopen counts as
  // open, as the pageClose row shows. A cancel, a close with only empty values and any other event
  // give no result. When data cannot be read as JSON, the fields are taken from the message
  // itself, which is how d3.example.test is found.
  for (const Case& c : {
           Case{R"({"event":"kui-close","data":{"isopen":"1","isbuy":"0","domain":"d1.example.test"}})", saved},
           Case{R"({"event":"kui-close","data":"{\"isopen\":true,\"domain\":\"d1.example.test\"}"})", saved},
           Case{R"({"event":"pageClose","data":{"domain":"d1.example.test"}})", saved},
           Case{R"({"event":"kui-close","data":{"isopen":"0","isbuy":"1","domain":"d2.example.test"}})",
                DomainAccessConfig{false, true, u"d2.example.test"_s}},
           Case{R"({"event":"kui-close","data":{"is_cancel":true}})", std::nullopt},
           Case{R"({"event":"kui-close","data":{"isopen":"","isbuy":"","domain":""}})", std::nullopt},
           Case{R"({"event":"kui-close","data":"not json","domain":"d3.example.test","isopen":"yes"})",
                DomainAccessConfig{true, false, u"d3.example.test"_s}},
           Case{R"({"event":"openUrl","data":{"domain":"d1.example.test"}})", std::nullopt},
           Case{R"({"data":{"domain":"d1.example.test"}})", std::nullopt},
       }) {
    const std::optional<DomainAccessConfig> parsed = parser.parse(message(c.json));
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.json.toStdString();
    // Both sides agree that there is no result, and the checks below would dereference an empty
    // optional.
    if (!parsed) continue;
    EXPECT_EQ(parsed->isopen, c.expected->isopen) << c.json.toStdString();
    EXPECT_EQ(parsed->isbuy, c.expected->isbuy) << c.json.toStdString();
    EXPECT_EQ(parsed->domain, c.expected->domain) << c.json.toStdString();
  }
  // Three outcomes: a number is true unless zero, a string is true for a non-zero number or a word
  // such as YES in any case, and "on" or an empty string is false. Null and an object are no
  // answer at all, which differs from false because a default can then apply.
  for (const auto& [value, expected] : std::initializer_list<std::pair<QJsonValue, std::optional<bool>>>{
           {QJsonValue(true), true}, {QJsonValue(0), false}, {QJsonValue(2.5), true}, {QJsonValue(u"0"_s), false},
           {QJsonValue(u"12"_s), true}, {QJsonValue(u"YES"_s), true}, {QJsonValue(u""_s), false},
           {QJsonValue(u"on"_s), false}, {QJsonValue(), std::nullopt}, {QJsonValue(QJsonObject()), std::nullopt}}) {
    EXPECT_EQ(DomainVisitWebResultParser::toBool(value), expected);
  }
}

TEST_F(SafeAccessTest, TheDialogContentClosesOnceFallsBackAndTakesMessagesOnlyFromItsOwnPage) {
  // A list of optionals keeps "closed without a result" (one empty entry) apart from "not closed
  // yet" (no entry), and shows a second close as a second entry.
  std::vector<std::optional<DomainAccessConfig>> closes;
  auto* content = show(new DomainVisitConfigWebContent(
      u"https://console.test/domain.html#/?token=t0k3n&remoteid=7"_s,
      [&](std::optional<DomainAccessConfig> result) { closes.push_back(std::move(result)); }));
  // The page's own origin. The three senders tried first each differ from it in a single part: the
  // port, the host or the scheme. One log line is expected for each.
  const QUrl own(u"https://console.test/domain.html#/"_s);
  const QJsonObject result =
      QJsonDocument::fromJson(R"({"event":"kui-close","data":{"isopen":"1","isbuy":"0","domain":"d1.example.test"}})").object();
  // The page of another port, or another host, hands back nothing (and reaches no bridge).
  content->handleWebChannel(result, QUrl(u"https://console.test:8443/evil.html"_s));
  content->handleWebChannel(result, QUrl(u"https://evil.test/domain.html"_s));
  content->handleWebChannel(result, QUrl(u"http://console.test/domain.html"_s));
  EXPECT_TRUE(closes.empty());
  EXPECT_EQ(log.matching(u"Dropped a message from another page"_s).size(), 3);

  // A cancel is no result; the bridge's close ends in requestClose; a second one is ignored.
  content->handleWebChannel(QJsonDocument::fromJson(R"({"event":"kui-close","data":{"is_cancel":true}})").object(), own);
  // A cancel marks the content as closing at once, but the callback has not run yet: it comes from
  // the fallback timer, which the wait below gives time to fire.
  EXPECT_TRUE(content->closing());
  EXPECT_TRUE(closes.empty());
  content->requestClose();
  EXPECT_EQ(log.matching(u"[requestClose] Already closing, ignored"_s).size(), 1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !closes.empty(); }, 5000));
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_FALSE(closes[0].has_value());
  EXPECT_EQ(log.matching(u"Fallback pop after 200ms"_s).size(), 1);
  // Closed: later messages do nothing.
  content->handleWebChannel(result, own);
  EXPECT_EQ(closes.size(), 1u);
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"t0k3n"_s)) << line.toStdString();
}

TEST_F(SafeAccessTest, AResultFromTheOwnPageClosesAtOnceAndCancelsTheFallback) {
  std::vector<std::optional<DomainAccessConfig>> closes;
  auto* content = show(new DomainVisitConfigWebContent(
      u"https://console.test/domain.html#/?token=x"_s,
      [&](std::optional<DomainAccessConfig> result) { closes.push_back(std::move(result)); }));
  content->requestClose();
  content->handleWebChannel(
      QJsonDocument::fromJson(R"({"event":"kui-close","data":"{\"isopen\":\"0\",\"domain\":\"d9.example.test\"}"})").object(),
      QUrl(u"https://console.test/domain.html#/"_s));
  // Checked without any waiting: the page's answer closes the dialog directly, although
  // requestClose() had already started the fallback.
  ASSERT_EQ(closes.size(), 1u);
  ASSERT_TRUE(closes[0].has_value());
  EXPECT_FALSE(closes[0]->isopen);
  EXPECT_EQ(closes[0]->domain, u"d9.example.test"_s);
  // Waits past the time of the fallback, so a timer left running would show up as a second entry
  // in closes.
  QTest::qWait(DomainVisitConfigWebContent::kFallbackMs + 100);
  EXPECT_EQ(closes.size(), 1u) << "the fallback does not close a second time";
  EXPECT_TRUE(log.matching(u"Fallback pop"_s).isEmpty());
}

// --- the domain-access section

class DomainVisitRoad : public SafeAccessTest {
 protected:
  // Replaces everything the domain flow asks from outside: sign-in information, access token,
  // console host, the request sender and the launcher that would open the web page. The hooks read
  // the fixture's members when they are called, so a case can change loginInfo or pageAnswer
  // between two taps.
  void SetUp() override {
    SafeAccessTest::SetUp();
    DomainVisitModel::Sources& sources = DomainVisitModel::sources();
    sources.loginInfo = [this] { return loginInfo; };
    sources.accessToken = []() -> QCoro::Task<QString> { co_return u"acc-T0KEN-42"_s; };
    sources.consoleHost = [] { return u"console.test"_s; };
    DomainAccessConfigRpc::setLoginInfoSource([this] { return loginInfo; });
    // Requests are kept for inspection and not sent. The co_return is needed, because it makes the
    // lambda a coroutine and lets it return a Task.
    DomainAccessConfigRpc::setRequestSender([this](std::shared_ptr<BaseRequest> request) -> QCoro::Task<> {
      requests.push_back(std::move(request));
      co_return;
    });
    savedLauncher = DomainVisitViewModel::defaultLauncher();
    // Stands in for the dialog. The address is recorded before anything can fail, so urls counts
    // each attempt to open a page, the failing ones too.
    DomainVisitViewModel::defaultLauncher() = [this](QWidget*, QString url) -> QCoro::Task<std::optional<DomainAccessConfig>> {
      urls << url;
      // Thrown inside a coroutine, so the error reaches the flow at its co_await and not at the
      // call.
      if (failLauncher) throw std::runtime_error("page failed");
      // Looks at the flag every 10 ms and leaves the event loop free, so that other taps can
      // arrive meanwhile. A case that sets it must clear it and wait for the flow to end: the
      // suspended body uses this lambda's captures, and TearDown replaces the lambda.
      while (holdLauncher) {
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(10);
        co_await qCoro(wait).waitForTimeout();
      }
      const std::optional<DomainAccessConfig> answer = pageAnswer;
      co_return answer;
    };
    VnrcLoginInfo info;
    info.remoteid = u"528371946"_s;
    info.license = u"L1"_s;
    info.licensepwd = u"P1"_s;
    loginInfo = info;
  }
  void TearDown() override {
    DomainVisitViewModel::defaultLauncher() = savedLauncher;
    SafeAccessTest::TearDown();
  }
  // Unlike tick(), this does not flush: the tap only starts a flow, and the case waits for
  // processing() to turn false before it looks at the result.
  static void tap(DomainVisitWidget* section) {
    QTest::mouseClick(section->content()->checkBox()->checkbox(), Qt::LeftButton);
  }

  std::optional<VnrcLoginInfo> loginInfo;
  std::vector<std::shared_ptr<BaseRequest>> requests;
  QStringList urls;
  std::optional<DomainAccessConfig> pageAnswer;
  bool failLauncher = false;
  bool holdLauncher = false;
  DomainVisitViewModel::Launcher savedLauncher;
};

TEST_F(DomainVisitRoad, SwitchingOnStoresThePagesResultAndShowsTheDomainRowAndBindLink) {
  auto* section = show(new DomainVisitWidget);
  const AppLocalizations& texts = getLocalizations(section);
  EXPECT_EQ(section->content()->checkBox()->options().title, texts.unable());
  EXPECT_EQ(section->content()->infoRow(), nullptr);
  // Closed without a result: nothing stored, still off.
  tap(section);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !section->viewModel()->processing(); }, 5000));
  ASSERT_EQ(urls.size(), 1);
  // The language is taken from the same helper as in the code, so the check does not depend on the
  // machine. The theme is light because the photo cases set it back when they end.
  EXPECT_EQ(urls[0], u"https://console.test/domain.html#/?token=acc-T0KEN-42&remoteid=528371946&lang="_s +
                         vn::sections::HttpUtils::getLanguage() + u"&theme=light"_s);
  EXPECT_TRUE(stored(u"Common"_s, u"openshareurl"_s).isEmpty());
  EXPECT_FALSE(section->content()->checkBox()->options().value);
  // Here the tracked value names the state asked for. The IP filter and the do-not-disturb switch
  // track the state before the click instead.
  EXPECT_EQ(tracks.last(), u"设置_域名访问|域名访问_域名访问|开启"_s);

  pageAnswer = DomainAccessConfig{true, false, u"d1.example.test"_s};
  tap(section);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !section->viewModel()->processing(); }, 5000));
  flush();
  EXPECT_EQ(stored(u"Common"_s, u"openshareurl"_s), u"1"_s);
  EXPECT_EQ(stored(u"Common"_s, u"buyshareurl"_s), u"0"_s);
  EXPECT_EQ(stored(u"Common"_s, u"shareurl"_s), u"d1.example.test"_s);
  EXPECT_TRUE(section->content()->checkBox()->options().value);
  EXPECT_EQ(section->content()->checkBox()->options().title, texts.opened());
  ASSERT_NE(section->content()->infoRow(), nullptr);
  EXPECT_EQ(section->content()->infoRow()->textLabel()->toolTip(), u"d1.example.test"_s);
  // The link to bind a domain is offered because the result says the domain was not bought. With
  // buyshareurl at 1 it is absent.
  ASSERT_NE(section->content()->bindLink(), nullptr);
  // The bind link opens the page again.
  QTest::mouseClick(section->content()->bindLink()->link(), Qt::LeftButton);
  // The third address comes from the bind link, after the closed page and the saved one, so the
  // link runs the same flow as the switch.
  ASSERT_TRUE(vn::test::waitUntil([&] { return urls.size() == 3 && !section->viewModel()->processing(); }, 5000));
  flush();

  QTest::mouseClick(section->content()->infoRow()->copyLink(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"d1.example.test"_s);
  EXPECT_EQ(toasts.last(), u"centre:"_s + texts.copied());
  EXPECT_EQ(texts.copied(), u"Copied"_s);

  // The token is in no log line; each logged address shows it masked.
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"acc-T0KEN-42"_s)) << line.toStdString();
  EXPECT_FALSE(log.matching(u"[buildDomainUrl] url=https://console.test/domain.html#/?token=***&remoteid=528371946"_s).isEmpty());
  EXPECT_FALSE(log.matching(u"Open config dialog with url: https://console.test/domain.html#/?token=***"_s).isEmpty());
}

// An answer of "off" is still an answer: its domain and bought state are stored, with openshareurl
// as "0". Switching off by the check box empties all three keys instead.
TEST_F(DomainVisitRoad, AResultThatIsOffWithADomainIsStoredAndShownOff) {
  pageAnswer = DomainAccessConfig{false, true, u"d2.example.test"_s};
  auto* section = show(new DomainVisitWidget);
  tap(section);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !section->viewModel()->processing(); }, 5000));
  flush();
  EXPECT_EQ(stored(u"Common"_s, u"openshareurl"_s), u"0"_s);
  EXPECT_EQ(stored(u"Common"_s, u"buyshareurl"_s), u"1"_s);
  EXPECT_EQ(stored(u"Common"_s, u"shareurl"_s), u"d2.example.test"_s);
  EXPECT_FALSE(section->content()->checkBox()->options().value);
  EXPECT_EQ(section->content()->infoRow(), nullptr);
  EXPECT_EQ(section->content()->bindLink(), nullptr);
}

TEST_F(DomainVisitRoad, SwitchingOffClearsTheKeysAndDeletesTheAddressOnlyWithCredentials) {
  // The order matters: the second round clears the password in loginInfo and nothing sets it
  // again, so the complete credentials must come first. Only the password goes, so the user still
  // counts as signed in, yet the deletion request is left out.
  for (const bool credentials : {true, false}) {
    port->set(u"Common"_s, u"openshareurl"_s, u"1"_s);
    port->set(u"Common"_s, u"buyshareurl"_s, u"1"_s);
    port->set(u"Common"_s, u"shareurl"_s, u"d1.example.test"_s);
    requests.clear();
    if (!credentials) loginInfo->licensepwd.clear();
    // Built after the keys are set, with no reload of the model, so the section has to show the
    // stored state as soon as it is created.
    auto* section = show(new DomainVisitWidget);
    ASSERT_TRUE(section->content()->checkBox()->options().value);
    EXPECT_NE(section->content()->infoRow(), nullptr);
    EXPECT_EQ(section->content()->bindLink(), nullptr) << "bought: no bind link";
    tap(section);
    ASSERT_TRUE(vn::test::waitUntil([&] { return !section->viewModel()->processing(); }, 5000));
    flush();
    for (const char* key : {"openshareurl", "buyshareurl", "shareurl"}) {
      EXPECT_TRUE(stored(u"Common"_s, QString::fromLatin1(key)).isEmpty()) << key;
    }
    // The local keys are cleared in both rounds. Only the request to the service depends on the
    // credentials.
    EXPECT_EQ(requests.size(), credentials ? 1u : 0u);
    if (credentials) {
      auto* request = dynamic_cast<DeleteShareUrlRequest*>(requests[0].get());
      ASSERT_NE(request, nullptr);
      EXPECT_EQ(request->getPath(), u"/share/delete"_s);
    }
    EXPECT_FALSE(section->content()->checkBox()->options().value);
    EXPECT_EQ(tracks.last(), u"设置_域名访问|域名访问_域名访问|关闭"_s);
    // Deleted so that the next round starts with a new section alone in the window.
    delete section;
  }
}

TEST_F(DomainVisitRoad, ASecondTapWhileAFlowRunsIsIgnoredAndAFailedFlowTellsTheUser) {
  holdLauncher = true;
  auto* section = show(new DomainVisitWidget);
  tap(section);
  // Waits until the launcher has really been reached, so that the second tap falls into a running
  // flow and not before it.
  ASSERT_TRUE(vn::test::waitUntil([&] { return urls.size() == 1; }, 5000));
  EXPECT_TRUE(section->viewModel()->processing());
  flush();
  tap(section);
  EXPECT_EQ(log.matching(u"[toggleDomainVisit] Ignored, processing in progress"_s).size(), 1);
  // The flow behind the bind link has its own guard and its own log line. The await returns only
  // because the call is ignored: a second flow would wait for the held launcher, which is released
  // further down.
  vn::test::awaitTask(section->viewModel()->openDomainFlowTask(section));
  EXPECT_EQ(log.matching(u"[openDomainFlow] Ignored, processing in progress"_s).size(), 1);
  EXPECT_EQ(urls.size(), 1);
  holdLauncher = false;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !section->viewModel()->processing(); }, 5000));

  failLauncher = true;
  flush();
  tap(section);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !section->viewModel()->processing(); }, 5000));
  // An exception from the launcher ends as a toast for the user and a log line with its text, and
  // processing() still returns to false, so the switch can be used again.
  EXPECT_EQ(toasts.last(), getLocalizations(section).operateFail());
  EXPECT_FALSE(log.matching(u"[toggleDomainVisit] Failed: page failed"_s).isEmpty());
  EXPECT_FALSE(log.matching(u"[toggleDomainVisit] End"_s).isEmpty());

  // Without sign-in information the flow ends before any page.
  failLauncher = false;
  loginInfo.reset();
  flush();
  tap(section);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !section->viewModel()->processing(); }, 5000));
  // Two addresses in all, from the held flow and the failed one. The third flow stopped before it
  // reached the launcher.
  EXPECT_EQ(urls.size(), 2);
  EXPECT_FALSE(log.matching(u"Abort: contextMounted=true, loginInfoNull=true"_s).isEmpty());
}

// --- photographs (SafeAccessScreenTest.* under a display)

class SafeAccessPhotoTest : public DomainVisitRoad, public ::testing::WithParamInterface<PexaThemeMode> {
 protected:
  // Part of the picture's file name, which the test under the virtual display puts together in the
  // same way.
  QString mode() const { return GetParam() == PexaThemeMode::dark ? u"Dark"_s : u"Light"_s; }
  void TearDown() override {
    DomainVisitRoad::TearDown();
    // The theme is process-wide, and a later case that expects theme=light in the page's address
    // would fail after a dark one.
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  }
  // Sets the theme before the case builds any widget. The plain window gets its two colours
  // through the palette and has to fill its own background, or the picks would stand on the
  // platform's default colour in the dark theme.
  void paint() {
    PexaThemeConfig::setCurrentThemeMode(GetParam());
    const PexaThemeExtension palette = GetParam() == PexaThemeMode::dark ? PexaThemeExtension::dark() : PexaThemeExtension::light();
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, palette.bg1);
    colours.setColor(QPalette::WindowText, palette.text1);
    window->setPalette(colours);
    window->setAutoFillBackground(true);
  }
  // The window as it is now, with any pop-up of its overlay.
  void photograph(const QString& name, QSize size) {
    window->resize(size);
    // Gives layout and painting time to settle after the resize, as grab() takes whatever is there
    // at that moment.
    QTest::qWait(80);
    const QImage image = window->grab().toImage();
    // Pictures from the real display get their own prefix, so a run on another platform does not
    // overwrite the ones the display test reads.
    const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"SafeAccessScreenTest."_s : u"SafeAccessPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + mode() + u".png"_s);
    // Every second pixel in each direction is enough to tell a drawn page from a blank one: a
    // plain area has one colour, and more than four are asked for.
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
    }
    EXPECT_GT(seen.size(), 4u) << name.toStdString();
  }
  void clear() {
    PexaTimePickerManage::dismiss();
    // takeAt() hands the layout item to the caller but leaves the widget in the window, so both
    // are deleted here. The pop-up is dismissed before that, while its picker still exists.
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QWidget* widget = item->widget()) delete widget;
      delete item;
    }
    flush();
  }
};

TEST_P(SafeAccessPhotoTest, TheBlocksTheSectionAndTheDialog) {
  paint();
  port->set(u"Security"_s, u"Enable"_s, u"1"_s);
  port->set(u"Security"_s, u"switch"_s, u"0"_s);
  port->set(u"Security"_s, u"blacklist"_s, u"10.0.0.5,192.168.001.010,fe80:0:0:0:0:0:0:1"_s);
  port->set(u"Security"_s, u"EnableLimitLoginAccess"_s, u"1"_s);
  port->set(u"Security"_s, u"limitloginaccesstime"_s, u"08:30:00-12:00:00;22:00:00-23:59:00"_s);
  vn::test::awaitTask(config->loadVnrcConfig(true));
  auto* ip = show(new IpLimitWidget);
  EXPECT_EQ(ip->rows().size(), 3);
  // The picture names are repeated in the display test, so renaming one means changing both.
  photograph(u"ipFilterWithList"_s, {640, 320});
  clear();

  auto* quiet = show(new NoDisturbWidget);
  QTest::mouseClick(quiet->picker()->startHalf(), Qt::LeftButton);
  ASSERT_NE(PexaTimePickerManage::overlayEntry(), nullptr);
  photograph(u"noDisturbPickerOpen"_s, {640, 400});
  clear();

  // The two blocks where the page's global section puts them, after the blacklist line.
  installSafeAccessSections();
  // The sections must be installed before this widget is built, as it is expected to contain both
  // blocks right after construction. The fixture clears the registration again in TearDown.
  auto* global = show(new GlobalSafeWidget);
  EXPECT_NE(global->findChild<IpLimitWidget*>(), nullptr);
  EXPECT_NE(global->findChild<NoDisturbWidget*>(), nullptr);
  photograph(u"globalSection"_s, {860, 900});
  clear();

  show(new DomainVisitWidget);
  photograph(u"domainOff"_s, {720, 140});
  clear();
  port->set(u"Common"_s, u"openshareurl"_s, u"1"_s);
  port->set(u"Common"_s, u"buyshareurl"_s, u"0"_s);
  port->set(u"Common"_s, u"shareurl"_s, u"d1.example.test"_s);
  auto* on = show(new DomainVisitWidget);
  EXPECT_NE(on->content()->infoRow(), nullptr);
  photograph(u"domainOn"_s, {720, 200});
  clear();

  // The dialog's frame over a page with the three fields, as the back end's page has them.
  const QString page = u"data:text/html;charset=utf-8,"_s +
      QString::fromLatin1(QUrl::toPercentEncoding(
          u"<html><body style='font:14px sans-serif;margin:20px'><h3>Domain access</h3>"
          "<p>Open <input id='isopen' value='1' size='2'> Bought <input id='isbuy' value='0' size='2'></p>"
          "<p>Domain <input id='domain' value='d1.example.test'></p><button>Save</button> <button>Cancel</button>"
          "</body></html>"_s));
  // The close callback does nothing, since this case only takes a picture of the dialog and never
  // ends it through the page.
  auto* content = new DomainVisitConfigWebContent(page, [](std::optional<DomainAccessConfig>) {});
  auto* frame = new DomainVisitWebDialogFrame(content, [] {}, getLocalizations(window.get()).domainVisit());
  show(frame);
  EXPECT_EQ(frame->size(), QSize(522, 485));
  EXPECT_EQ(frame->titleLabel()->text(), u"Domain Access"_s);
  // A fixed wait for the web view to load and paint the page, which happens outside this thread's
  // control. The picture is then 38 pixels wider and 40 higher than the frame, so its edges are
  // visible.
  QTest::qWait(1500);
  photograph(u"domainDialog"_s, {560, 525});
  clear();
}

// The prefix Themes is part of the filter used by the display test, which also expects exactly two
// passed tests: one case in two themes. Another theme or another photo case changes that number.
INSTANTIATE_TEST_SUITE_P(Themes, SafeAccessPhotoTest, ::testing::Values(PexaThemeMode::light, PexaThemeMode::dark),
                         [](const ::testing::TestParamInfo<PexaThemeMode>& info) {
                           return info.param == PexaThemeMode::dark ? std::string("Dark") : std::string("Light");
                         });

}  // namespace

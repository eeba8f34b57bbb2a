/*
 * Opens the electric protection page in a host widget and answers its requests from plain fields.
 * SetUp installs service coroutines that log a call, may fail or wait, and read or change those
 * fields, so a later load returns what an earlier save stored. Tests set the fields, call open(),
 * act through the click, slide and turn helpers, and compare the log with what is shown. The
 * installed services must outlast the page, which is why TearDown deletes the host first.
 */
#pragma once

// The electric protection page on the real root router (dialogs, toasts, pushed pages) with the
// device cloud scripted as a small device: records kept per save, rules by id, every call logged.

#include <QtGui/QWheelEvent>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <optional>

#include "cell/pexa_cell.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "electric_cards.h"
#include "electric_protection_services.h"
#include "electric_protection_widget.h"
#include "hardware_setting_parts.h"
#include "kit/kit_text.h"
#include "notice/pexa_notice.h"
#include "p_http_error.h"
#include "power_protection_widget.h"
#include "protection_dialogs.h"
#include "root_dialog_fixture.h"
#include "stack_page/pexa_multi_stack_page.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "threshold_edit_pages.h"
#include "time_picker/pexa_wheel_scroll_picker.h"
#include "time_source.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

namespace protection_test {

using namespace Qt::Literals::StringLiterals;

// The status goes into both the error and its response, and the body is what a caller can read a
// result code from.
inline PHttpError httpError(int status, QCborMap body) {
  PHttpResponse response;
  response.statusCode = status;
  response.data = body;
  return PHttpError(status, u"refused"_s, response);
}

// A refusal carried by a successful HTTP status: 4 gives status 200 with code 4 and error
// "plug/result_4".
inline PHttpError plugResult(qint64 result) {
  return httpError(200, QCborMap{{u"code"_s, result}, {u"error"_s, u"plug/result_%1"_s.arg(result)}});
}

// Every text a widget shows now, in widget order.
inline QStringList shownTexts(QWidget* page) {
  QStringList texts;
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    // isVisibleTo() asks whether the widget would show if the page did, so hidden panels are
    // skipped even when the page itself is covered or not yet shown.
    if (!widget->isVisibleTo(page)) continue;
    if (auto* text = qobject_cast<vn::kit::KitText*>(widget)) texts << text->options().text;
    if (auto* title = qobject_cast<PexaSmartTooltipText*>(widget)) texts << title->options().text;
  }
  return texts;
}

class ProtectionFixture : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    ElectricProtectionServices services;
    // These lambdas are coroutines, and their captured this is read from the lambda object itself.
    // That object must therefore stay alive until a suspended call has finished.
    services.getVdcProtection = [this](QString sn) -> QCoro::Task<PduVdcProtect> {
      calls << u"getVdc "_s + sn;
      if (failLoads) throw httpError(500, {});
      const PduVdcProtect answer = vdc;
      co_return answer;
    };
    services.getCurrentProtection = [this](QString sn) -> QCoro::Task<PduCurrentProtect> {
      calls << u"getCur "_s + sn;
      if (failLoads) throw httpError(500, {});
      const PduCurrentProtect answer = cur;
      co_return answer;
    };
    services.saveVdcProtection = [this](qint64 action, qint64 hysteresis, bool on, QString sn, qint64 trigger,
                                        qint64 value) -> QCoro::Task<void> {
      // Logged before the delay and the refusal, so a test sees a request as soon as it is sent,
      // whatever becomes of it.
      calls << u"saveVdc %1 %2 %3 %4 %5 %6"_s.arg(action).arg(hysteresis).arg(on).arg(sn).arg(trigger).arg(value);
      if (saveDelayMs > 0) co_await vn::toolkit::sleepFor(saveDelayMs);
      // Read after the delay, so the value at the end of the wait decides. The records change only
      // past this line, so a refused save leaves the cloud as it was.
      if (refusal) throw *refusal;
      store(vdc, action, hysteresis, on, trigger, value);
    };
    services.saveCurrentProtection = [this](qint64 action, qint64 hysteresis, bool on, QString sn, qint64 trigger,
                                            qint64 value) -> QCoro::Task<void> {
      calls << u"saveCur %1 %2 %3 %4 %5 %6"_s.arg(action).arg(hysteresis).arg(on).arg(sn).arg(trigger).arg(value);
      if (saveDelayMs > 0) co_await vn::toolkit::sleepFor(saveDelayMs);
      if (refusal) throw *refusal;
      store(cur, action, hysteresis, on, trigger, value);
    };
    services.getPowerProtects = [this](QString sn) -> QCoro::Task<QList<PduPowerProtect>> {
      calls << u"getRules "_s + sn;
      if (failLoads) throw httpError(500, {});
      const QList<PduPowerProtect> answer = rules;
      co_return answer;
    };
    services.updatePowerProtect = [this](QString id, qint64 power, QString sn, qint64 trigger) -> QCoro::Task<void> {
      calls << u"updateRule %1 %2 %3 %4"_s.arg(id, QString::number(power), sn, QString::number(trigger));
      if (saveDelayMs > 0) co_await vn::toolkit::sleepFor(saveDelayMs);
      if (refusal) throw *refusal;
      for (PduPowerProtect& rule : rules) {
        // The id arrives as text and is matched as text. An unknown id changes nothing and still
        // succeeds.
        if (QString::number(rule.id) == id) rule = rule.withPower(power).withTriggerType(trigger);
      }
    };
    scope = std::make_unique<ElectricProtectionServicesScope>(std::move(services));
  }
  void TearDown() override {
    delete host;
    scope.reset();
    RootDialogFixture::TearDown();
  }
  template <typename Record>
  static void store(Record& record, qint64 action, qint64 hysteresis, bool on, qint64 trigger, qint64 value) {
    // Action 1 writes the lower limit and any other value the upper one. With action 1, hysteresis
    // 0, off, trigger 2 and value 200, the lower side becomes 200 with trigger 2 and the upper
    // side is untouched.
    record = action == 1 ? record.withLowerLimit(value).withLowerHysteresis(hysteresis).withLowerOn(on).withLowerTriggerType(trigger)
                         : record.withUpperLimit(value).withUpperHysteresis(hysteresis).withUpperOn(on).withUpperTriggerType(trigger);
  }

  static std::shared_ptr<WakeupDeviceItem> pduRecord() {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = 7003;
    item->sn = u"J9PR00007003"_s;
    item->model = u"J9Pro"_s;
    item->type = 5;
    item->powerboardFlag = true;
    item->outletCount = 8;
    return item;
  }
  // Type and powerboard flag equal those of pduRecord(), so the page has to tell the two apart by
  // the remaining fields.
  static std::shared_ptr<WakeupDeviceItem> stripRecord() {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = 7002;
    item->sn = u"J5PA00007002"_s;
    item->model = u"J5Pro"_s;
    item->type = 5;
    item->powerboardFlag = true;
    item->outletCount = 4;
    return item;
  }

  // Returns once the first loads have settled. The layout makes the page a child of the host, so
  // deleting the host deletes both. A second open() in a test needs the old host deleted first.
  ElectricProtectionWidget* open(std::shared_ptr<WakeupDeviceItem> item, bool pushed = false) {
    host = new QWidget(delegate->context());
    host->setGeometry(0, 0, 420, 800);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    page = new ElectricProtectionWidget({.device = std::move(item), .onBack = [this] { ++backs; }, .isPushed = pushed});
    layout->addWidget(page);
    host->show();
    settleAll();
    return page;
  }
  void settleAll() {
    router_test::settle();
    QCoreApplication::processEvents();
    router_test::settle();
  }
  void slide() {
    advance(400);
    settleAll();
  }
  QStringList headerTitles() const {
    QStringList titles;
    for (ElectricProtectionHeaderTab* tab : page->headerTabs()) titles << tab->title();
    return titles;
  }
  static PexaSwitch* switchOf(ElectricProtectionToggleRow* row) { return row->toggle(); }
  void toggle(ElectricProtectionToggleRow* row) {
    click(row->toggle()->switchWidget());
    settleAll();
  }
  // The editor over the page (stacked) or on the router (pushed).
  template <typename T>
  T* shownEditor() const {
    // Searching from the root finds stacked and pushed editors alike, and the visibility test
    // passes over one that is closed but not yet destroyed.
    for (T* found : root()->findChildren<T*>()) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }
  // Turns a wheel by whole rows, one notch at a time, each waited out.
  static void turn(PexaWheelScrollPicker* picker, int rows) {
    for (int i = 0; i < std::abs(rows); ++i) {
      const int before = picker->selectedIndex();
      // A notch is 120 units, and a negative one moves towards higher rows, hence the reversed
      // sign.
      QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, rows > 0 ? -120 : 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(picker, &event);
      vn::test::waitUntil([&] { return !picker->isAnimating(); }, 2000);
      // An unmoved index means the end of the wheel or a locked picker, and further notches would
      // change nothing.
      if (picker->selectedIndex() == before) return;
    }
  }
  QStringList dialogTexts() const {
    PexaAlertDialog* dialog = alert();
    // Without a dialog the list is empty, so a test fails on its missing text instead of on a null
    // pointer.
    return dialog ? shownTexts(dialog) : QStringList{};
  }
  QList<ElectricProtectTriggerOption*> triggerOptions() const {
    PexaAlertDialog* dialog = alert();
    return dialog ? dialog->findChildren<ElectricProtectTriggerOption*>() : QList<ElectricProtectTriggerOption*>{};
  }
  void pickTrigger(int index) {
    const auto options = triggerOptions();
    // Guards the at() below. A failed ASSERT leaves this helper alone, and the calling test goes
    // on.
    ASSERT_GT(options.size(), index);
    click(options.at(index));
    settleAll();
    passLock();
  }

  PduVdcProtect vdc = PduVdcProtect::defaults();
  PduCurrentProtect cur = PduCurrentProtect::defaults();
  QList<PduPowerProtect> rules;
  QStringList calls;
  // While set, saves throw a copy of it. Loads ignore it and follow failLoads instead.
  std::optional<PHttpError> refusal;
  bool failLoads = false;
  qint64 saveDelayMs = 0;
  int backs = 0;
  std::unique_ptr<ElectricProtectionServicesScope> scope;
  QWidget* host = nullptr;
  // Owned through host, so it dangles once a test deletes the host, until open() sets it again.
  ElectricProtectionWidget* page = nullptr;
};

}  // namespace protection_test

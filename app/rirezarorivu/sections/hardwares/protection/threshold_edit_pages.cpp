/*
 * Builds the page that edits one limit of a threshold record and turns the choice into a result.
 * The constructor copies the record, derives the wheel from it and calls build(), which wires the
 * wheel, the trigger cell and the save link to the page. Wheel moves and trigger picks change the
 * page's state and then refresh the notice and the cell from it. _save() checks that state against
 * the record's other limit before handing it on. Dialogs suspend the coroutines, so code that runs
 * after one checks a QPointer before touching the page.
 */
#include "threshold_edit_pages.h"

#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "hardware_setting_parts.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "notice/pexa_notice.h"
#include "cell/pexa_cell.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "protection_dialogs.h"
#include "text/pexa_link.h"
#include "time_picker/pexa_wheel_scroll_picker.h"
#include "toast/pexa_toast.h"

using namespace Qt::Literals::StringLiterals;
using namespace electric_protection;

// `options` is moved into _options before the wheel is made, so the wheel has to read
// _options.lower. This relies on _options being declared before _wheel in the class, because
// members are initialised in declaration order.
ElectricProtectThresholdEditPage::ElectricProtectThresholdEditPage(ElectricProtectThresholdKind kind,
                                                                   const PduThresholdProtect& record,
                                                                   Options options, QWidget* parent)
    : QWidget(parent),
      _kind(kind),
      _record(record),
      _options(std::move(options)),
      _wheel(thresholdWheel(kind, _options.lower, record)),
      _value(kind == ElectricProtectThresholdKind::vdc ? 190 : 0) {
  // The edited limit's own value, trigger and switch: a value off the wheel stays as it is until
  // the wheel moves.
  _value = _options.lower ? record.lowerLimit : record.upperLimit;
  // The trigger and switch come from the same side of the record as the value; mixing the sides
  // would save one limit with the other's settings.
  _triggerType = _options.lower ? record.lowerTriggerType : record.upperTriggerType;
  _on = _options.lower ? record.lowerOn : record.upperOn;
  setObjectName(kind == ElectricProtectThresholdKind::vdc ? u"editVdcThreshold"_s : u"editCurrentThreshold"_s);
  setAutoFillBackground(true);
  build();
}

void ElectricProtectThresholdEditPage::build() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool vdc = _kind == ElectricProtectThresholdKind::vdc;
  const bool lower = _options.lower;
  // The callbacks below capture this guarded pointer instead of `this`, so one that fires after
  // the page is gone does nothing.
  const QPointer<ElectricProtectThresholdEditPage> self(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  PexaLink::Options link;
  link.title = texts.save();
  link.onTap = [self] {
    if (!self) return;
    // The coroutine starts running at the call, and dropping the task object does not cancel it: a
    // save waiting on a dialog goes on by itself.
    QCoro::Task<> saving = self->_save();
    Q_UNUSED(saving);
  };
  auto* save = new PexaLink(link);
  save->setObjectName(u"thresholdSave"_s);
  save->setAccessibleName(texts.save());
  _saveLink = save;
  const QString title = vdc ? (lower ? texts.hwVoltageLowerProtectionTitle() : texts.hwVoltageHigherProtectionTitle())
                            : (lower ? texts.hwCurrentLowerProtectionTitle() : texts.hwCurrentHigherProtectionTitle());
  // Without a back callback the page pops itself and passes no result, so whoever pushed it can
  // tell leaving from saving.
  std::function<void()> back = _options.onBack;
  if (!back) {
    back = [self] {
      if (self) PexaRouter::pop(self);
    };
  }
  column->addWidget(new DetailNavWidget({.title = title, .onBack = back, .rightView = save, .subtitle = nullptr}, this));

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 8, 16, 16);
  body->setSpacing(16);
  _notice = new PexaNotice({.title = noticeText(), .content = std::nullopt, .type = NoticeType::info}, this);
  _notice->setObjectName(u"thresholdNotice"_s);
  body->addWidget(_notice);

  PexaWheelScrollPicker::Options wheel;
  wheel.items = _wheel.labels();
  // The picker works in rows, not values. A stored 195 on a wheel from 90 in steps of 10 opens at
  // row 10, which reads 190, while _value and the notice still say 195.
  wheel.initialIndex = _wheel.openingRow(_value);
  wheel.itemSuffix = unitOf(_kind);
  wheel.visibleCount = 5;
  wheel.textAlign = Qt::AlignCenter;
  wheel.textColor = PexaThemeFunction::currentTheme().text1;
  wheel.onChanged = [self](int row) {
    if (!self) return;
    // The row is turned back into a value by the same wheel that made the labels, so the two
    // cannot drift apart.
    self->_value = self->_wheel.valueAt(row);
    self->refreshChoice();
  };
  _picker = new PexaWheelScrollPicker(wheel);
  // A fresh wheel for each limit: the key of the wheel.
  _picker->setObjectName((vdc ? u"vdc_"_s : u"cur_"_s) + (lower ? u"true"_s : u"false"_s));
  auto* panel = new PexaWheelScrollPickerPanel({.visibleCount = 5, .dividerColor = PexaThemeFunction::currentTheme().border2, .child = _picker}, this);
  body->addWidget(panel);

  _triggerCell = new HardwareSettingCell({.title = texts.hwTriggerLabel(),
                                          .subtitle = {},
                                          .value = {},
                                          .trailing = triggerValueText(_triggerTitle()),
                                          .enabled = true,
                                          .showArrow = true,
                                          .disableHover = false,
                                          .hoverColor = std::nullopt,
                                          .pressedColor = std::nullopt,
                                          .onTap =
                                              [self] {
                                                if (!self) return;
                                                QCoro::Task<> picking = self->_pickTrigger();
                                                Q_UNUSED(picking);
                                              }});
  _triggerCell->setObjectName(u"thresholdTrigger"_s);
  body->addWidget(new HardwareSettingCard(_triggerCell, QMargins(0, 0, 0, 0), this));
  // The stretch takes the spare height and keeps the hint at the bottom of the page.
  body->addStretch(1);

  vn::kit::KitText::Options hint;
  hint.text = vdc ? texts.hwVoltageBottomHint() : texts.hwCurrentBottomHint();
  hint.style = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = 1.5};
  hint.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  hint.colorRole = &PexaThemeExtension::text3;
  auto* hintText = new vn::kit::KitText(hint, this);
  hintText->setObjectName(u"thresholdHint"_s);
  hintText->setAccessibleName(hint.text);
  body->addWidget(hintText);
  column->addLayout(body, 1);
}

QString ElectricProtectThresholdEditPage::_triggerTitle() const {
  return triggerTitle(_triggerType, getLocalizations(this));
}

// Reads the current value and trigger on each call, so it serves both the first build and later
// refreshes.
QString ElectricProtectThresholdEditPage::noticeText() const {
  const AppLocalizations& texts = getLocalizations(this);
  const int value = static_cast<int>(_value);
  const QString trigger = _triggerTitle();
  if (_kind == ElectricProtectThresholdKind::vdc) {
    return _options.lower ? texts.hwVoltageNoticeLower(value, trigger) : texts.hwVoltageNoticeHigher(value, trigger);
  }
  return _options.lower ? texts.hwCurrentNoticeLower(value, trigger) : texts.hwCurrentNoticeHigher(value, trigger);
}

// Run this after each change of _value or _triggerType: the notice names both, and neither widget
// watches the fields.
void ElectricProtectThresholdEditPage::refreshChoice() {
  if (_notice && _notice->firstLine()) _notice->firstLine()->setText(noticeText());
  setCellValue(_triggerCell, _triggerTitle());
}

QCoro::Task<> ElectricProtectThresholdEditPage::_pickTrigger() {
  const QPointer<ElectricProtectThresholdEditPage> self(this);
  QCoro::Task<std::optional<qint64>> asking = showTriggerTypeDialog(this, _triggerType);
  const std::optional<qint64> picked = co_await std::move(asking);
  // Closing the dialog without a choice leaves the trigger as it was. The page is checked first
  // because it may have gone while the dialog was open.
  if (!self || !picked) co_return;
  _triggerType = *picked;
  refreshChoice();
}

QCoro::Task<> ElectricProtectThresholdEditPage::_save() {
  const QPointer<ElectricProtectThresholdEditPage> self(this);
  const AppLocalizations& texts = getLocalizations(this);
  const bool vdc = _kind == ElectricProtectThresholdKind::vdc;
  const bool lower = _options.lower;
  // Value and trigger are copied before any dialog opens, so the checks, the question and the
  // result all speak of the same choice.
  const qint64 value = _value;
  const qint64 trigger = _triggerType;
  const int shown = static_cast<int>(value);
  // Equal limits are refused too. The wheel alone does not rule this out: a current record with an
  // upper limit of 0 still offers the row 0, and 0 >= 0 stops here. A stored value that was never
  // moved is also caught.
  if (lower && value >= _record.upperLimit) {
    if (vdc) {
      QCoro::Task<void> telling = showAcknowledge(this, texts.hwVoltageTooHighTitle(),
                                                  texts.hwVoltageTooHighContent(static_cast<int>(_record.upperLimit)));
      co_await std::move(telling);
    } else {
      PexaToast::showToast(window(), texts.hwCurrentLowerInvalid());
    }
    co_return;
  }
  // The mirror case: with a lower limit of 245 the voltage wheel keeps its one row 240, and 245 >=
  // 240 refuses the save.
  if (!lower && _record.lowerLimit >= value) {
    if (vdc) {
      QCoro::Task<void> telling = showAcknowledge(this, texts.hwVoltageTooLowTitle(),
                                                  texts.hwVoltageTooLowContent(static_cast<int>(_record.lowerLimit)));
      co_await std::move(telling);
    } else {
      PexaToast::showToast(window(), texts.hwCurrentHigherInvalid());
    }
    co_return;
  }
  // Trigger 2 cuts the power, so it needs a confirmation; declining ends the save and leaves the
  // page open with its choice.
  if (trigger == 2) {
    const QString question =
        vdc ? (lower ? texts.hwVoltageBreakConfirmLower(shown) : texts.hwVoltageBreakConfirmHigher(shown))
            : (lower ? texts.hwCurrentBreakConfirmLower(shown) : texts.hwCurrentBreakConfirmHigher(shown));
    QCoro::Task<bool> asking = askToContinue(this, question);
    const bool goOn = co_await std::move(asking);
    if (!goOn) co_return;
  }
  // The page may have been destroyed during the question, and from here on its members are read.
  if (!self) co_return;
  // The first field tells the sides apart, 1 for the lower limit and 2 for the upper. The switch
  // goes out as it came in, since nothing on this page changes it.
  const ElectricProtectThresholdEditResult result{lower ? 1 : 2, value, 0, trigger, _on};
  if (_options.onSave) {
    // The callback is copied to a local so that it outlives the page, should the call destroy it.
    const auto onSave = _options.onSave;
    onSave(result);
    co_return;
  }
  // The result travels as a QVariant, which is why its type is declared as a metatype in the
  // header.
  PexaRouter::pop(this, false, QVariant::fromValue(result));
}

// The two subclasses only fix the kind and the record type a caller may pass; all behaviour sits
// in the base.
EditVdcThresholdPage::EditVdcThresholdPage(const PduVdcProtect& record, Options options, QWidget* parent)
    : ElectricProtectThresholdEditPage(ElectricProtectThresholdKind::vdc, record, std::move(options), parent) {}

EditCurrentThresholdPage::EditCurrentThresholdPage(const PduCurrentProtect& record, Options options, QWidget* parent)
    : ElectricProtectThresholdEditPage(ElectricProtectThresholdKind::cur, record, std::move(options), parent) {}

/*
 * Shows the account's SIM activation records and can activate a card before loading them. Opening
 * the page, retrying a row, scanning a label and reloading after an error all end in the view
 * model's run(), which activates if asked, loads the list and reports through changed(). The page
 * rebuilds its body on that signal from loading(), error() and items(). Both objects can go away
 * during a request, so the coroutines check a guarded pointer after each wait.
 */
#include "active_sim_list_page.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "button/list_item_button.h"
#include "detail_frame_widgets.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "sim_activate_helper.h"
#include "sim_qr_scan_gate.h"
#include "smart_add_services.h"
#include "smart_add_widgets.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kScanGlyph = 0xE76F;
constexpr int kRetryGlyph = 0xE76E;
// Both colours are 0xAARRGGBB with a full alpha of FF; the lighter ground of a badge comes from
// the opacity passed to StatusBadge.
constexpr QRgb kGrey = 0xFF7C7D80;
constexpr QRgb kOrange = 0xFFFF7D00;

QString describe(const std::exception& error) { return QString::fromUtf8(error.what()); }

// A coloured word on a light ground of its own colour.
class StatusBadge final : public QWidget {
 public:
  // The size is fixed once from the text: its width plus 12, so 6 pixels stay free on either side.
  // A text 40 wide gives a badge of 52 by 20. The font size of 12 must match the one in
  // paintEvent(), or the measured width no longer fits the drawn word.
  StatusBadge(const QString& text, QColor color, double groundOpacity, QWidget* parent)
      : QWidget(parent), _text(text), _color(color), _ground(groundOpacity) {
    setObjectName(u"activeSimStatusBadge"_s);
    setAccessibleName(text);
    const QFont font = vn::kit::font(this, 12);
    setFixedSize(vn::kit::textWidth(font, text) + 12, 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Works on a copy, so the transparency touches the ground and the word keeps the full colour.
    QColor ground = _color;
    ground.setAlphaF(_ground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    painter.setPen(_color);
    painter.setFont(vn::kit::font(this, 12));
    painter.drawText(rect(), Qt::AlignCenter, _text);
  }

 private:
  QString _text;
  QColor _color;
  double _ground;
};

// A rounded card in the theme's card colour.
class RecordCard final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so a changed theme shows with the next repaint.
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::isDark(this) ? colors.bg3 : colors.fill1);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

}  // namespace

ActiveSimListVM::ActiveSimListVM(const QString& sn, const QString& iccid, QObject* parent)
    : QObject(parent), _sn(sn.trimmed()), _iccid(iccid.trimmed()) {}

// The one path for activating and loading. It signals twice: once when loading begins and once
// when it has ended, with either new items or an error set. The label names the caller in the log.
QCoro::Task<> ActiveSimListVM::run(std::optional<std::pair<QString, QString>> activate, QString logLabel) {
  // The page owns this object, and closing the page deletes it. The check is needed after each
  // co_await, before any member is used.
  const QPointer<ActiveSimListVM> alive(this);
  // Set before the signal, because the page's slot reads it to show the spinner and disable
  // scanning. The items of the last load are kept here and replaced only when a new load succeeds.
  _loading = true;
  _error.reset();
  Q_EMIT changed();
  // The outcome of the activation is told by a toast and does not steer what follows: the list is
  // loaded after a refusal too, so the rows show the state the back end reports.
  if (activate) {
    QCoro::Task<> activating = tryActivateSimWithToast(activate->first, activate->second);
    co_await std::move(activating);
    if (alive.isNull()) co_return;
  }
  // Carried out of the handler as a local, so that one check of `alive` below covers success and
  // failure before a member is written.
  std::optional<QString> failure;
  QList<SimStatusEntity> cards;
  try {
    QCoro::Task<QList<SimStatusEntity>> loading = SmartAddServices::instance().getSimStatusList();
    cards = co_await std::move(loading);
  } catch (const std::exception& error) {
    failure = describe(error);
  }
  if (alive.isNull()) co_return;
  if (failure) {
    VnLogger::error(u"[ActiveSimListVM] "_s + logLabel + u" failed: "_s + *failure);
    _error = failure;
  } else {
    _items = std::move(cards);
  }
  // Must precede the signal, otherwise the rebuild would draw the spinner once more and no further
  // signal would remove it.
  _loading = false;
  Q_EMIT changed();
}

// Activates just when both values are there. With one of them empty, the pair stays unset and the
// page simply loads the list.
QCoro::Task<> ActiveSimListVM::bootstrap() {
  std::optional<std::pair<QString, QString>> pair;
  if (!_sn.isEmpty() && !_iccid.isEmpty()) pair = std::pair{_sn, _iccid};
  QCoro::Task<> running = run(pair, u"bootstrap load"_s);
  co_await std::move(running);
}

// Loads without activating, so trying again after a failed load does not send the card a second
// time.
QCoro::Task<> ActiveSimListVM::load() {
  QCoro::Task<> running = run(std::nullopt, u"load"_s);
  co_await std::move(running);
}

// Uses the row's pair and leaves the page's own _sn and _iccid alone. The strings are taken by
// value because the first changed() retires the row that the tap came from, while they are needed
// across the waits.
QCoro::Task<> ActiveSimListVM::activateSimFromRow(QString sn, QString iccid) {
  QCoro::Task<> running = run(std::pair{sn, iccid}, u"activateSimFromRow load"_s);
  co_await std::move(running);
}

// A label with either part empty is ignored and the former pair stays in place.
QCoro::Task<> ActiveSimListVM::applyScanAndActivate(QString sn, QString iccid) {
  if (sn.isEmpty() || iccid.isEmpty()) co_return;
  _sn = sn.trimmed();
  _iccid = iccid.trimmed();
  QCoro::Task<> running = activateSimFromRow(_sn, _iccid);
  co_await std::move(running);
}

// Maps the status to word, colour and ground: 1 is activated, 2 activating, 3 failed, and any
// other value, such as 0, reads as not activated. Status 3, for example, gets the warning colour
// on a ground of 0.12 opacity and the retry icon.
_ActiveSimLogRow::_ActiveSimLogRow(const QString& sn, const QString& iccid, qint64 status,
                                   std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"activeSimLogRow"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  double ground = 0.1;
  switch (status) {
    case 1:
      _badge = texts.activeSimStatusActivated();
      _color = QColor(kGrey);
      break;
    case 2:
      _badge = texts.activeSimStatusActivating();
      _color = QColor(kOrange);
      ground = 0.2;
      break;
    case 3:
      _badge = texts.activeSimStatusFailShort();
      _color = vn::kit::theme(parent).warning;
      ground = 0.12;
      break;
    default:
      _badge = texts.activeSimStatusNotActivated();
      _color = QColor(kGrey);
      break;
  }
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 12, 12, 12);
  auto* column = new QVBoxLayout();
  column->setSpacing(6);
  auto* number = vn::smart_add::text(iccid, 14, this);
  // Set again to hold the ICCID on a single line without wrapping.
  number->setOptions({.text = iccid, .style = {.size = 14}, .maxLines = 1, .wrap = false});
  number->setObjectName(u"activeSimIccid"_s);
  // The row does not print the serial number; hovering over the ICCID shows it.
  number->setToolTip(sn);
  column->addWidget(number);
  column->addWidget(new StatusBadge(_badge, _color, ground, this), 0, Qt::AlignLeft);
  // The stretch gives the text all spare width and pushes the retry icon to the far end.
  line->addLayout(column, 1);
  // For other statuses _retry stays null, and so does the result of retryButton().
  if (status == 3) {
    _retry = new PexaIconButton(
        {.icon = new GlyphIcon({.icon = PexaIconData(kRetryGlyph), .size = 18, .color = _color}),
         .size = 32,
         .onTap = std::move(onRetry)},
        this);
    _retry->setObjectName(u"activeSimRetry"_s);
    _retry->setAccessibleName(texts.activeSimActivatingRetry());
    line->addWidget(_retry, 0, Qt::AlignVCenter);
  }
}

ActiveSimListPage::ActiveSimListPage(const QString& sn, const QString& iccid, QWidget* parent) : QWidget(parent) {
  setObjectName(u"activeSimListPage"_s);
  setAutoFillBackground(true);
  _vm = new ActiveSimListVM(sn, iccid, this);
  const AppLocalizations& texts = getLocalizations(parent);
  // Made before the rest because rebuild() switches it on and off, and the first rebuild() runs in
  // this constructor.
  _scan = new PexaIconButton(
      {.icon = new GlyphIcon({.icon = PexaIconData(kScanGlyph),
                              .size = 20,
                              .themeColor = [](const PexaThemeExtension& colors) { return colors.text1; }}),
       .size = 40,
       .onTap =
           [this] {
             // Drops a tap that comes during a load, so a scan does not begin on top of a running
             // request.
             if (_vm->loading()) return;
             // The scan may finish after the page has closed. The callback therefore holds a
             // guarded pointer to the view model and does not capture the page.
             const QPointer<ActiveSimListVM> vm(_vm);
             QCoro::Task<> scanning = SimQrScanGate::pushSimQrScan(
                 this, [vm](QWidget*, SimQrScanPopLegacy label) -> QCoro::Task<> {
                   if (vm.isNull()) co_return;
                   QCoro::Task<> activating = vm->applyScanAndActivate(label.sn, label.iccid);
                   co_await std::move(activating);
                 });
             Q_UNUSED(scanning);
           }},
      this);
  _scan->setObjectName(u"activeSimScan"_s);
  _scan->setAccessibleName(texts.simQrScanA11y());
  _scan->setToolTip(texts.simQrScanA11y());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      new SmartAddAppBar(texts.activeSimListTitle(), [this] { SmartAddServices::instance().pop(this); }, _scan, this));
  auto* subtitle = vn::smart_add::text(texts.activeSimListSubtitle(), 12, this, QFont::Normal,
                                       Qt::AlignLeft | Qt::AlignVCenter, &PexaThemeExtension::text2);
  subtitle->setObjectName(u"activeSimListSubtitle"_s);
  auto* subtitleLine = new QHBoxLayout();
  subtitleLine->setContentsMargins(16, 4, 16, 12);
  subtitleLine->addWidget(subtitle);
  column->addLayout(subtitleLine);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  _body = new QWidget(scroll);
  // An empty QVBoxLayout that rebuild() fetches, casts and fills.
  new QVBoxLayout(_body);
  scroll->setWidget(_body);
  column->addWidget(scroll, 1);
  // Connected before bootstrap(), which emits its first changed() before it returns. The view
  // model starts with loading() true, so the rebuild() in between already draws the spinner.
  connect(_vm, &ActiveSimListVM::changed, this, &ActiveSimListPage::rebuild);
  rebuild();
  QCoro::Task<> starting = _vm->bootstrap();
  Q_UNUSED(starting);
}

ActiveSimListPage::~ActiveSimListPage() = default;

// Rows replaced by a rebuild remain children of the body until the event loop deletes them, so
// they are filtered by the mark rebuild() sets. Going from three records to two, findChildren()
// may still find five rows, of which two are returned.
QList<_ActiveSimLogRow*> ActiveSimListPage::rows() const {
  QList<_ActiveSimLogRow*> shown;
  for (_ActiveSimLogRow* row : _body->findChildren<_ActiveSimLogRow*>()) {
    if (!row->property("vnRetired").toBool()) shown << row;
  }
  return shown;
}

// Picks one of four views in this order: spinner, error, empty list, records. The first that
// applies wins.
void ActiveSimListPage::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  _scan->setEnabled(!_vm->loading());
  QLayout* old = _body->layout();
  while (QLayoutItem* item = old->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->setProperty("vnRetired", true);
      // The rows lie inside the card, not directly in the body's layout, so the mark has to go to
      // all descendants for rows() to see it.
      for (QWidget* child : widget->findChildren<QWidget*>()) child->setProperty("vnRetired", true);
      // Once out of the layout the widget would still be painted at its old place until its
      // deletion.
      widget->hide();
      // Deletion must wait: a tap on a row's retry icon runs the view model, which emits changed()
      // at once, so this loop can be retiring the very button whose handler is still on the stack.
      widget->deleteLater();
    }
    delete item;
  }
  auto* column = static_cast<QVBoxLayout*>(old);
  column->setContentsMargins(16, 0, 16, 16);
  column->setSpacing(0);
  if (_vm->loading()) {
    column->addSpacing(48);
    column->addWidget(new DetailLoadingWidget(36, _body), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return;
  }
  // An error hides records kept from an earlier load. An empty list without an error gets its own
  // message and no retry button.
  if (_vm->error() || _vm->items().isEmpty()) {
    column->addSpacing(64);
    auto* message = vn::smart_add::text(_vm->error() ? texts.smartSocketScanAddLoadErr() : texts.activeSimListEmpty(), 14,
                                        _body, QFont::Normal, Qt::AlignCenter, &PexaThemeExtension::text2);
    message->setObjectName(u"activeSimListMessage"_s);
    column->addWidget(message);
    if (_vm->error()) {
      column->addSpacing(16);
      // Calls load() and not bootstrap(), so the card the page was opened with is not activated
      // again.
      auto* retry = new ListItemButton({.text = texts.personalCreditReviewRetryBtn(), .lineHeight = 1.5, .onTap = [this] {
                                          QCoro::Task<> loading = _vm->load();
                                          Q_UNUSED(loading);
                                        }},
                                       _body);
      retry->setObjectName(u"activeSimListRetry"_s);
      retry->setAccessibleName(texts.personalCreditReviewRetryBtn());
      retry->setFixedWidth(160);
      column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return;
  }
  auto* card = new RecordCard(_body);
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  const QList<SimStatusEntity>& items = _vm->items();
  for (qsizetype i = 0; i < items.size(); ++i) {
    // Lines go between rows, not above the first: three records have two dividers.
    if (i > 0) {
      auto* divider = new QFrame(card);
      divider->setFixedHeight(1);
      divider->setStyleSheet(u"background: %1;"_s.arg(vn::kit::theme(this).border1.name(QColor::HexArgb)));
      rows->addWidget(divider);
    }
    // A copy, since the handler keeps it while a later load may replace the view model's list.
    const SimStatusEntity record = items.at(i);
    rows->addWidget(new _ActiveSimLogRow(record.sn, record.iccid, record.activateStatus,
                                         [this, record] {
                                           QCoro::Task<> retrying = _vm->activateSimFromRow(record.sn, record.iccid);
                                           Q_UNUSED(retrying);
                                         },
                                         card));
  }
  column->addWidget(card);
  column->addStretch(1);
}

/*
 * Implements the two working blocks of the request window: the answer row with its countdowns, and
 * the requester block with title and account line. Both keep their state in members and turn it
 * into texts, colours and icons in a single apply(), which runs after state changes and on
 * language or palette changes. In the answer row, one-second timers change the state, and taps
 * pass a check for local input before they reach the click callback. The requester block gets its
 * state through update() and also reapplies it on resize, because its texts are cut to the width.
 */
#include "ubw_will_connect_badge_widgets.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "ubw_badge_request_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kAcceptBlue = 0xFF3773F5;

QString textOrEmpty(const QCborValue& value) { return value.isString() ? value.toString() : QString(); }

// At most `maxLines` lines of `text` in `width`, the last one cut with an ellipsis.
QString elidedLines(const QString& text, const QFont& font, int width, int maxLines) {
  // Without a usable width nothing can be cut, so the text is returned whole.
  if (width <= 0) return text;
  QTextLayout layout(text, font);
  QTextOption option;
  // The same wrapping as in the view model's title measurement, so both break lines at the same
  // places.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  int lastStart = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // The last allowed line is not taken as wrapped: its start is noted and a blank entry holds
    // its place. With maxLines 2, the first pass stores line one, the second notes where line two
    // starts and stops.
    if (lines.size() == maxLines - 1) {
      lastStart = line.textStart();
      lines << QString();
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  // The text ended before the last allowed line, so nothing needs cutting.
  if (lines.size() < maxLines) return text;
  // Gets all the remaining text, not just one line of it, so the ellipsis appears exactly when the
  // rest does not fit.
  lines.last() = QFontMetrics(font).elidedText(text.mid(lastStart), Qt::ElideRight, width);
  return lines.join(u'\n');
}

}  // namespace

// ---- the answer row

UbwWillConnectBadgeBtnWidget::UbwWillConnectBadgeBtnWidget(bool isRisk, std::function<void(BtnClickEventType)> onClick,
                                                           QWidget* parent)
    : QWidget(parent), _onClick(std::move(onClick)) {
  // Two margins of 16 and a 32 px button; windowHeight() counts the same 64 for this row.
  setMinimumHeight(64);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 16, 0, 16);
  row->setSpacing(8);
  row->addStretch(1);
  // Both buttons start with empty options; apply() at the end of the constructor gives them text,
  // colours and tap handlers.
  _refuse = new PexaButton({}, this);
  _refuse->setObjectName(u"willConnectRefuse"_s);
  _refuse->setMinimumWidth(64);
  row->addWidget(_refuse);
  _accept = new PexaButton({}, this);
  _accept->setObjectName(u"willConnectAccept"_s);
  _accept->setMinimumWidth(64);
  row->addWidget(_accept);
  // The refuse countdown runs from the start for each request, whatever the risk; the accept
  // countdown runs only for a risky one.
  _refuseStartCountdown();
  _withRisk = isRisk;
  if (_withRisk) {
    _acceptStartCountdown();
  } else {
    _acceptBtnType = BadgeAcceptBtnType::blue;
  }
  apply();
}

UbwWillConnectBadgeBtnWidget::~UbwWillConnectBadgeBtnWidget() = default;

void UbwWillConnectBadgeBtnWidget::_refuseStartCountdown() {
  // Prevents a second timer, which would replace the running one.
  if (_refuseCounting) return;
  _refuseCounting = true;
  _refuseTimer = vn::toolkit::periodic(1000, [this] {
    // Ends on the tick that finds one second left, so the label never shows 0. Starting from 3,
    // the ticks give 2, then 1, and the third tick ends it, which makes three seconds in all.
    if (_refuseSeconds < 2) {
      _refuseTimer->cancel();
      _refuseCounting = false;
      _refuseSeconds = kRefuseSeconds;
      apply();
      // Called last, after the state is reset and drawn, because the callback leads to closing the
      // window.
      if (_onClick) _onClick(BtnClickEventType::timeout);
      return;
    }
    --_refuseSeconds;
    apply();
  });
}

void UbwWillConnectBadgeBtnWidget::_acceptStartCountdown() {
  // A countdown that is already running goes on; another risky rating does not restart it.
  if (_acceptCounting) return;
  _acceptBtnType = BadgeAcceptBtnType::gray;
  _acceptCounting = true;
  _acceptTimer = vn::toolkit::periodic(1000, [this] {
    if (_acceptSeconds < 2) {
      _acceptTimer->cancel();
      // The end of this countdown sends no answer. It only makes Accept available, now in red.
      _acceptBtnType = BadgeAcceptBtnType::red;
      _acceptCounting = false;
      _acceptSeconds = kAcceptSeconds;
    } else {
      --_acceptSeconds;
    }
    apply();
  });
}

// Takes a rating that arrives after the row was built. The new flag is stored in either case, but
// a running countdown is not cut short: the button stays gray until its end.
void UbwWillConnectBadgeBtnWidget::reloadWithRisk(bool risk) {
  _withRisk = risk;
  if (risk) {
    _acceptStartCountdown();
  } else if (!_acceptCounting) {
    // A rating without risk puts the button back to blue only when no countdown is running.
    _acceptBtnType = BadgeAcceptBtnType::blue;
  }
  apply();
}

// Adds the seconds left while counting, as in "(5s)" after the translated word, and gives the bare
// word once the countdown has stopped.
QString UbwWillConnectBadgeBtnWidget::refuseLabel() const {
  const QString text = getLocalizations(this).refuse();
  return _refuseCounting ? text + u"("_s + QString::number(_refuseSeconds) + u"s)"_s : text;
}

QString UbwWillConnectBadgeBtnWidget::acceptLabel() const {
  const AppLocalizations& texts = getLocalizations(this);
  // Gray and red share the caution text, gray with the seconds added, so only the number vanishes
  // when the countdown ends. Blue uses the plain accept text.
  switch (_acceptBtnType) {
    case BadgeAcceptBtnType::red: return texts.cautionAccept();
    case BadgeAcceptBtnType::gray:
      return _acceptSeconds >= 1 ? texts.cautionAccept() + u"("_s + QString::number(_acceptSeconds) + u"s)"_s
                                 : texts.cautionAccept();
    case BadgeAcceptBtnType::blue: break;
  }
  return texts.accept();
}

// Runs the action only if ubwTapIsLocal() answers true and the row still exists. The actions
// capture this directly and rely on that check. Pointer and action are passed as parameters so
// that they live in the coroutine's frame across the await.
void UbwWillConnectBadgeBtnWidget::_checkLocalMouseExecute(std::function<void()> action) {
  [](QPointer<UbwWillConnectBadgeBtnWidget> self, std::function<void()> run) -> QCoro::Task<> {
    QString prefix = u"[ubw_will_connect_badge_widget_btns] [_checkLocalMouseExecute] "_s;
    const bool local = co_await ubwTapIsLocal(std::move(prefix), false);
    if (!self || !local) co_return;
    run();
  }(QPointer<UbwWillConnectBadgeBtnWidget>(this), std::move(action));
}

void UbwWillConnectBadgeBtnWidget::tapAccept() {
  _checkLocalMouseExecute([this] {
    // Checked again here because a risky rating can arrive, and start the countdown, while the tap
    // is being checked.
    if (_withRisk && _acceptCounting) return;
    // Stops the refuse countdown before answering, so that no timeout can follow the accept while
    // the window is still open. The label loses its seconds with it.
    if (_refuseTimer) _refuseTimer->cancel();
    _refuseCounting = false;
    _refuseSeconds = kRefuseSeconds;
    apply();
    if (_onClick) _onClick(BtnClickEventType::accept);
  });
}

// Leaves the refuse countdown running. If the service does not take the refusal, the window stays
// open and the timeout still closes it later.
void UbwWillConnectBadgeBtnWidget::tapRefuse() {
  _checkLocalMouseExecute([this] {
    if (_onClick) _onClick(BtnClickEventType::refuse);
  });
}

// Builds the options of both buttons anew from the current state. The timers call it each second,
// so it has to stay cheap and must not change the countdown state.
void UbwWillConnectBadgeBtnWidget::apply() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  PexaButton::Options refuse;
  // The outlined neutral look: a light border, the label in the primary text colour.
  refuse.type = BtnType::general;
  refuse.size = BtnSize::middle;
  refuse.height = 32;
  refuse.fontSize = 14;
  refuse.text = refuseLabel();
  refuse.color = colors.text1;
  refuse.onTap = [this] { tapRefuse(); };
  // The buttons paint their labels: the accessible names carry them for readers of the window.
  _refuse->setAccessibleName(refuse.text);
  _refuse->setOptions(std::move(refuse));

  PexaButton::Options accept;
  accept.type = BtnType::primary;
  accept.size = BtnSize::middle;
  accept.height = 32;
  accept.fontSize = 14;
  accept.text = acceptLabel();
  accept.onTap = [this] { tapAccept(); };
  switch (_acceptBtnType) {
    case BadgeAcceptBtnType::red:
      accept.color = colors.danger;
      accept.textColor = Qt::white;
      break;
    case BadgeAcceptBtnType::gray:
      // The disabled colours repeat the normal ones, so the button has the same gray look in
      // either set.
      accept.color = colors.fill4;
      accept.textColor = colors.text4;
      accept.disabledColor = colors.fill4;
      accept.disabledTextColor = colors.text4;
      accept.disabled = true;
      break;
    case BadgeAcceptBtnType::blue:
      accept.color = QColor::fromRgba(kAcceptBlue);
      accept.textColor = Qt::white;
      break;
  }
  // Has to come before the options, and the text within them, are moved away.
  _accept->setAccessibleName(accept.text);
  _accept->setOptions(std::move(accept));
}

void UbwWillConnectBadgeBtnWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) apply();
}

// ---- the requester block

UbwWillConnectBadgeHolderWidget::UbwWillConnectBadgeHolderWidget(QString titleText, double textHeight,
                                                                 bool isChangeControl, QWidget* parent)
    : QWidget(parent), _titleText(std::move(titleText)) {
  auto* column = new QVBoxLayout(this);
  // A hand-over has its notice directly above, so the top padding is dropped there.
  column->setContentsMargins(0, isChangeControl ? 0 : 8, 0, 8);
  column->setSpacing(4);
  _title = new QLabel(this);
  _title->setObjectName(u"willConnectTitle"_s);
  _title->setMinimumHeight(int(textHeight));
  _title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The label ignores the width of its text, so a long title cannot widen the window; apply() cuts
  // it to the width there is. The account line below does the same.
  _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(_title);
  auto* line = new QWidget(this);
  line->setMinimumHeight(20);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  _icon = new GlyphIcon({.icon = PexaIconData(kPersonGlyph), .size = 14}, line);
  row->addWidget(_icon, 0, Qt::AlignVCenter);
  _line = new QLabel(line);
  _line->setObjectName(u"willConnectRiskLine"_s);
  _line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(_line, 1);
  column->addWidget(line);
  // The 24 is the spacing of 4 plus the account line of 20. With a one-line title of 24 and both
  // paddings this gives 24 + 24 + 8 + 8 = 64, the share windowHeight() counts for this block.
  setMinimumHeight(int(textHeight) + 24 + (isChangeControl ? 0 : 8) + 8);
  apply();
}

void UbwWillConnectBadgeHolderWidget::update(IdLoadState loadState, const std::optional<UbwBadgeRiskLevelModel>& riskModel,
                                             const QString& localeName) {
  _loadState = loadState;
  _riskModel = riskModel;
  _localeName = localeName;
  apply();
}

void UbwWillConnectBadgeHolderWidget::apply() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  // The load state counts only without a rating, and has to be loading or fail then: the other
  // cases below read the rating unchecked.
  if (!_riskModel) {
    _shownState = _loadState;
  } else if (_riskModel->isRisky()) {
    _shownState = IdLoadState::mediumHighRisk;
  } else if (_riskModel->isVerifiedEnterprise()) {
    _shownState = IdLoadState::realEnterprise;
  } else {
    _shownState = IdLoadState::personOrUnrealEnterprise;
  }
  switch (_shownState) {
    case IdLoadState::loading: _riskLine = texts.detectingPartyAccount(); break;
    case IdLoadState::mediumHighRisk:
    case IdLoadState::personOrUnrealEnterprise:
      // Only the simplified Chinese locale shows the Chinese line; msg_tc is never shown.
      _riskLine = textOrEmpty(_localeName == u"zh"_s ? _riskModel->msg_cn : _riskModel->msg_en);
      break;
    case IdLoadState::realEnterprise: {
      const QString name = textOrEmpty(_riskModel->ent_name);
      // Shows the company's name with the translated real-name mark in brackets, or a general
      // sentence when the rating holds no name.
      _riskLine = name.isEmpty() ? texts.theOtherIsRealNameCompany() : name + u"("_s + texts.isRealName() + u")"_s;
      break;
    }
    case IdLoadState::fail: break;
  }

  QFont titleFont = _title->font();
  titleFont.setPixelSize(16);
  _title->setFont(titleFont);
  // At a width of 40 or less the title is cut for 360 px instead, the width the view model
  // measures with. The tooltip keeps the full title, as the label may show just part of it.
  _title->setText(elidedLines(_titleText, titleFont, width() > 40 ? width() : 360, 2));
  _title->setToolTip(_titleText);
  QPalette primary = _title->palette();
  primary.setColor(QPalette::WindowText, colors.text1);
  _title->setPalette(primary);

  const bool risky = _shownState == IdLoadState::mediumHighRisk;
  QFont lineFont = _line->font();
  lineFont.setPixelSize(14);
  _line->setFont(lineFont);
  // The line's own width lags behind the block's while it is laid out: measure from the block.
  const int lineWidth = width() > 40 ? width() - 18 : 340;
  // The 18 taken off the block's width is the 14 px icon plus the 4 px spacing, so a block 360
  // wide cuts the line at 342.
  _line->setText(QFontMetrics(lineFont).elidedText(_riskLine, Qt::ElideRight, lineWidth));
  QPalette linePalette = _line->palette();
  linePalette.setColor(QPalette::WindowText, risky ? QColor::fromRgba(kRiskRed) : colors.text2);
  _line->setPalette(linePalette);

  GlyphIcon::Options icon;
  if (_shownState == IdLoadState::realEnterprise) {
    icon = {.icon = PexaIconData(kEnterpriseGlyph), .size = 16};
  } else if (risky) {
    icon = {.icon = PexaIconData(kWarningGlyph), .size = 16, .color = QColor::fromRgba(kRiskRed)};
  } else {
    // Stands for loading, failure and persons alike. The colour is given as a function of the
    // theme, unlike the fixed red of the warning.
    icon = {.icon = PexaIconData(kPersonGlyph), .size = 14, .themeColor = [](const PexaThemeExtension& t) { return t.text2; }};
  }
  _icon->setOptions(std::move(icon));
}

void UbwWillConnectBadgeHolderWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) apply();
}

// Both texts are cut to the width, so each resize cuts them anew from the full strings. The labels
// ignore their text's width, so the new texts do not change the block's width in turn.
void UbwWillConnectBadgeHolderWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  apply();
}

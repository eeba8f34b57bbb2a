/*
 * Builds the page of an ad window and carries its clicks and closes out of the window. The
 * constructor reads the start arguments first, since they decide the ad and the style, then
 * attaches its handlers to the controller and creates either a lone close button or a bar with a
 * checkbox and a link. Mouse releases and the close button go through that controller, which leads
 * back to handleClick and handleClose. A click runs on as a coroutine that waits for the main
 * window, so the page may be gone by the time it resumes.
 */
#include "ad_window_page.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <exception>

#include "ad_close_veil.h"
#include "ad_convert.h"
#include "ad_stores.h"
#include "app_localizations.h"
#include "advert_op_utils.h"
#include "checkbox/pexa_checkbox.h"
#include "close_icon_btn.h"
#include "image/pexa_image.h"
#include "kit/box_fit.h"
#include "l10n.h"
#include "sub_window_store.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBarHeight = 30;

// Takes its arguments by value so that they live in the coroutine while it is suspended, whatever
// happens to the page. The QPointer turns null when the page is destroyed, and is tested after a
// wait before a callback runs.
QCoro::Task<> clickFromWindow(QPointer<AdWindowPage> page, AdvertisementInfo ad, std::function<void()> next,
                              std::function<void()> clicked, std::function<void()> closeWindow) {
  SubWindowStore& store = SubWindowStore::share();
  try {
    const bool needed = AdvertOpUtils::needsSignIn(ad);
    const bool logined = needed ? co_await store.getAccountIsLogined() : true;
    if (!logined) {
      co_await store.openLoginPage(ad.adType, ad.advertisementId, ad.bannerId.value_or(0), ad.landingUrl,
                                   ad.mediaId.value_or(0), ad.positionId.value_or(0), ad.target, ad.trackUrl,
                                   ad.userId);
      if (page && closeWindow) closeWindow();
      co_return;
    }
    co_await store.handleClickAdv(ad.adType, ad.advertisementId, ad.bannerId.value_or(0), ad.landingUrl,
                                  ad.mediaId.value_or(0), ad.positionId.value_or(0), ad.target, ad.trackUrl, ad.userId,
                                  true);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[ad_widget] [handleClick] the main window did not take the click: "_s +
                      QString::fromUtf8(error.what()));
    // After a failed call no callback runs and the window stays open, so the user can click again.
    co_return;
  }
  if (!page) co_return;
  // When `next` is given it takes over what follows the click: neither `clicked` nor `closeWindow`
  // runs.
  if (next) {
    next();
    co_return;
  }
  if (clicked) clicked();
  if (closeWindow) closeWindow();
}

}  // namespace

AdWindowPage::AdWindowPage(AdWidget::Options options, QWidget* parent)
    : QWidget(parent),
      _options(std::move(options)),
      _controller(_options.controller ? _options.controller : std::make_shared<AdWidgetController>()) {
  setObjectName(u"adWindowPage"_s);
  setCursor(Qt::PointingHandCursor);
  // Has to come first: the picture address, the close style and both handlers below depend on what
  // it fills in.
  initData();
  const QPointer<AdWindowPage> self(this);
  // A controller passed in through the options can outlive the page, so the handlers hold a
  // QPointer instead of a bare `this`.
  _controller->attach(
      [self](QWidget*) {
        if (self) self->handleClick();
      },
      [self] {
        if (self) self->handleClose();
      });
  const QString url = _ad.mediaUrl.value_or(QString());
  if (!url.isEmpty()) {
    // An ad window loads its picture directly.
    _picture = new PexaImage({.url = url, .fit = vn::kit::BoxFit::cover}, this);
    _picture->setObjectName(u"adPicture"_s);
    // Lets releases over the picture reach the page's own mouseReleaseEvent.
    _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The two layouts exclude each other. With the button, the early return leaves `_bar`, `_remind`
  // and `_closeLink` null; with the bar, `_close` stays null. The other methods test these
  // pointers rather than the style.
  if (_style.closeType == CloseType::onlyCloseButton) {
    _close = new CloseIconBtn({.onTap = [this] { _controller->handleClose(); },
                               .iconColor = QColor(Qt::white),
                               .iconSize = _style.closeIconSize,
                               .padding = 4,
                               .backgroundColor = QColor::fromRgba(0x190C0C0C),
                               .hoverColor = QColor::fromRgba(0x330C0C0C),
                               .pressedColor = QColor::fromRgba(0x330C0C0C),
                               .radius = 4},
                              this);
    _close->setObjectName(u"adClose"_s);
    _close->setAccessibleName(u"close"_s);
    return;
  }
  _bar = new AdCloseVeil(this);
  _bar->setObjectName(u"adCloseBar"_s);
  _bar->setCursor(Qt::ArrowCursor);
  auto* row = new QHBoxLayout(_bar);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(0);
  PexaCheckbox::Options remind;
  remind.value = false;
  // The page's flag is the master copy: a toggle flips it, and setNoRemind writes the new value
  // back to the checkbox.
  remind.onChanged = [this] { setNoRemind(!_noRemind); };
  remind.text = l10n().adNotRemindTime();
  remind.fontSize = 14;
  remind.textColor = QColor(Qt::white);
  remind.borderColor = QColor(Qt::white);
  _remind = new PexaCheckbox(std::move(remind), _bar);
  _remind->setObjectName(u"adNotRemind"_s);
  _remind->setAccessibleName(l10n().adNotRemindTime());
  row->addWidget(_remind);
  row->addSpacing(16);
  _closeLink = new QLabel(l10n().closeAdvertising(), _bar);
  _closeLink->setObjectName(u"adCloseLink"_s);
  _closeLink->setAccessibleName(l10n().closeAdvertising());
  _closeLink->setCursor(Qt::PointingHandCursor);
  QFont font = _closeLink->font();
  font.setPixelSize(14);
  font.setUnderline(true);
  _closeLink->setFont(font);
  QPalette palette = _closeLink->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  _closeLink->setPalette(palette);
  row->addWidget(_closeLink);
  _bar->setFixedHeight(kBarHeight);
}

AdWindowPage::~AdWindowPage() {
  if (_controller) _controller->detach();
}

// A root type other than "homeRightAd", or none, gives the pop-up style. If reading the ad throws,
// the error is logged and `_homeRight` and `_style` keep their initial values, which are the
// pop-up's as well, so the page still gets a bar to close it with.
void AdWindowPage::initData() {
  try {
    const QCborMap args = _options.args.value_or(QCborMap());
    _ad = AdConvert::fromAdMapInfo(args);
    _homeRight = args.value(u"rootType"_s).toString() == u"homeRightAd"_s;
    _style = _homeRight ? AdStyleModel::getHomePageRightAdStyle() : AdStyleModel::getSubWindowStyle();
  } catch (const std::exception& error) {
    VnLogger::error(u"[ad_widget] [initData] error: "_s + QString::fromUtf8(error.what()));
  }
}

void AdWindowPage::setNoRemind(bool noRemind) {
  _noRemind = noRemind;
  if (!_remind) return;
  // Starts from the checkbox's current options so that its text, colours and handler survive the
  // change of value.
  PexaCheckbox::Options options = _remind->options();
  options.value = noRemind;
  _remind->setOptions(std::move(options));
}

void AdWindowPage::placeChildren() {
  if (_picture) {
    _picture->setGeometry(rect());
    QPainterPath round;
    round.addRoundedRect(QRectF(rect()), 8, 8);
    _picture->setMask(QRegion(round.toFillPolygon().toPolygon()));
  }
  if (_close) {
    const QMargins margin = _style.closeMargin.value_or(QMargins(0, 8, 8, 0));
    const QSize size = _close->sizeHint();
    // With a page 300 wide, a right margin of 8 and a button 24 wide, the left edge is 300 - 8 -
    // 24 = 268.
    _close->setGeometry(width() - margin.right() - size.width(), margin.top(), size.width(), size.height());
    _close->raise();
  }
  if (_bar) {
    // Keeps 8 free on both sides. In a page 300 wide the bar gets at most 284 and then starts at
    // 8; a bar that needs only 200 starts at 92.
    const int barWidth = std::min(_bar->sizeHint().width(), width() - 16);
    _bar->setGeometry(width() - 8 - barWidth, 8, barWidth, kBarHeight);
    _bar->raise();
  }
}

void AdWindowPage::resizeEvent(QResizeEvent*) { placeChildren(); }

void AdWindowPage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // The link is a plain label without a click handler, so the page maps the release point into the
  // label's coordinates and tests it here. This must precede the bar test below, which would
  // swallow it.
  if (_closeLink && _closeLink->rect().contains(_closeLink->mapFrom(this, at)) && _bar->geometry().contains(at)) {
    _controller->handleClose();
    return;
  }
  // A release on the rest of the bar does nothing, so narrowly missing the checkbox or the link
  // does not open the ad.
  if (_bar && _bar->geometry().contains(at)) return;
  // Qt sends the release to the widget that was pressed even when the pointer has left it, so
  // dragging off the page cancels the click.
  if (rect().contains(at)) _controller->handleClick(this);
}

void AdWindowPage::handleClick() {
  if (_closing) return;
  // Logged at once, before it is known whether the click leads to a sign-in or to the ad.
  AdverTrackLogUtils::setTrackLog(_ad.adType, QString::number(_ad.advertisementId), std::nullopt, true);
  QCoro::Task<> clicking = clickFromWindow(QPointer<AdWindowPage>(this), _ad, _options.onSubWindowClickPicCallBack,
                                           _options.clickPicCallBack, _options.closeWindow);
  // Dropping the task does not cancel it: a QCoro coroutine starts at once and runs on by itself
  // after its first wait.
  Q_UNUSED(clicking);
}

void AdWindowPage::handleClose() {
  if (_closing) return;
  // The right window closes with its button; a pop-up with its bar, which may set the deadline.
  if (_style.closeType != CloseType::onlyCloseButton && _noRemind) SubWindowStore::share().setAdverDeadLine(_ad.adType);
  if (_options.closeWindow) {
    // Set before the callback, so that a click or close arriving while the window shuts down
    // returns at the top. Without a callback the page is only hidden and the flag stays false.
    _closing = true;
    _options.closeWindow();
    return;
  }
  hide();
}

#include "ad_view.h"

#include <QtCore/QPointer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QLabel>

#include "ad_stores.h"
#include "ad_window_page.h"
#include "app_window_manager.h"
#include "advert_op_utils.h"
#include "close_icon_btn.h"
#include "image/pexa_image.h"
#include "kit/box_fit.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTextPadding = 8;
constexpr int kCloseMark = 16;

QCoro::Task<bool> signedIn() {
  // The main window knows its own account; a sub-window asks it.
  if (!AppWindowManager::share().isSubWindow()) co_return SubWindowStoreServices::instance().isLoginSuccess();
  try {
    const bool logined = co_await SubWindowStore::share().getAccountIsLogined();
    co_return logined;
  } catch (const std::exception&) {
    co_return false;
  }
}

QCoro::Task<> askMainWindowToSignIn(AdvertisementInfo ad) {
  try {
    co_await SubWindowStore::share().openLoginPage(ad.adType, ad.advertisementId, ad.bannerId.value_or(0),
                                                   ad.landingUrl, ad.mediaId.value_or(0), ad.positionId.value_or(0),
                                                   ad.target, ad.trackUrl, ad.userId);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[ad_widget] [handleClick] the main window was not asked to sign in: "_s +
                      QString::fromUtf8(error.what()));
  }
}

// After the sign-in check; nothing when the view went away meanwhile. An ad that needs an
// account, clicked while nobody is signed in, waits for the sign-in the click asks for.
QCoro::Task<> openAfterCheck(QPointer<AdView> view, AdvertisementInfo ad, std::function<void()> clicked) {
  const bool needed = AdvertOpUtils::needsSignIn(ad);
  const bool logined = needed ? co_await signedIn() : true;
  if (!view) co_return;
  if (!logined) {
    if (AppWindowManager::share().isSubWindow()) {
      co_await askMainWindowToSignIn(ad);
    } else {
      AdvertOpUtils::keepForSignIn(view.data(), ad);
    }
    co_return;
  }
  AdvertOpUtils::onPressAdvertisement(view.data(), ad);
  if (clicked) clicked();
}

}  // namespace

AdView::AdView(AdWidget::Options options, QWidget* parent)
    : QWidget(parent),
      _options(std::move(options)),
      _controller(_options.controller ? _options.controller : std::make_shared<AdWidgetController>()) {
  setObjectName(u"adView"_s);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(_options.info.title);
  const QPointer<AdView> self(this);
  _controller->attach(
      [self](QWidget*) {
        if (self) self->handleClick();
      },
      [self] {
        if (self) self->handleClose();
      });
  if (_options.styleModel.isText) {
    buildText();
  } else {
    buildPicture();
  }
}

AdView::~AdView() {
  // A controller the owner holds outlives the view; it must not call into it afterwards.
  if (_controller) _controller->detach();
}

void AdView::install() {
  AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) -> QWidget* {
    // An ad window's page builds everything from the window's start arguments.
    if (options.args) return new AdWindowPage(std::move(options), parent);
    return new AdView(std::move(options), parent);
  });
}

QSize AdView::slotSize() const {
  const QSize slot = AdStyleModel::getSizeByKey(_options.styleModel.position);
  return slot.isEmpty() ? QSize(190, 88) : slot;
}

void AdView::buildPicture() {
  const QString url = _options.info.mediaUrl.value_or(QString());
  // No picture address: nothing is shown in its place.
  if (url.isEmpty()) return;
  const QSize slot = slotSize();
  _picture = new PexaImage({.url = url, .width = double(slot.width()), .height = double(slot.height()),
                            .fit = vn::kit::BoxFit::cover},
                           this);
  _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  _close = new CloseIconBtn({.onTap = [this] { _controller->handleClose(); },
                             .iconColor = QColor(Qt::white),
                             .iconSize = double(_options.styleModel.layout),
                             .padding = 4,
                             .backgroundColor = QColor::fromRgba(0x190C0C0C),
                             .hoverColor = QColor::fromRgba(0x330C0C0C),
                             .pressedColor = QColor::fromRgba(0x330C0C0C),
                             .radius = 4},
                            this);
  _close->setObjectName(u"adClose"_s);
  _close->setAccessibleName(u"close"_s);
  setFixedSize(slot);
}

void AdView::buildText() {
  _title = new QLabel(this);
  _title->setObjectName(u"adTitle"_s);
  _title->setWordWrap(true);
  _title->setToolTip(_options.info.title);
  _title->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette palette = _title->palette();
  palette.setColor(QPalette::WindowText, _options.styleModel.textColor);
  _title->setPalette(palette);
  QFont font = _title->font();
  font.setPixelSize(int(_options.styleModel.fontSize));
  _title->setFont(font);
  _close = new CloseIconBtn({.onTap = [this] { _controller->handleClose(); },
                             .iconColor = QColor(0x99, 0x99, 0x99),
                             .iconSize = 8,
                             .padding = 4,
                             .backgroundColor = std::nullopt,
                             .hoverColor = std::nullopt,
                             .pressedColor = std::nullopt,
                             .radius = 4},
                            this);
  _close->setObjectName(u"adClose"_s);
  _close->setAccessibleName(u"close"_s);
  _close->setVisible(_options.styleModel.closeButtonOnly);
  setMinimumHeight(32);
}

QSize AdView::sizeHint() const {
  if (_options.styleModel.isText) {
    const int lineHeight = QFontMetrics(_title->font()).lineSpacing();
    return {240, std::max(32, 2 * lineHeight + 8)};
  }
  return _picture ? slotSize() : QSize(0, 0);
}

void AdView::placeChildren() {
  if (_picture) {
    _picture->setGeometry(rect());
    // The picture's corners are round.
    QPainterPath round;
    round.addRoundedRect(QRectF(rect()), 8, 8);
    _picture->setMask(QRegion(round.toFillPolygon().toPolygon()));
    const QSize closeSize = _close->sizeHint();
    _close->setGeometry(width() - 8 - closeSize.width(), 8, closeSize.width(), closeSize.height());
    _close->raise();
  }
  if (_title) {
    const int closeSpace = _close->isVisible() ? 8 + kCloseMark : 0;
    const QRect inner = rect().adjusted(kTextPadding, 0, -kTextPadding - closeSpace, 0);
    // At most two lines, broken where the text engine breaks them, the second ending in an
    // ellipsis when the title goes on.
    QTextLayout layout(_options.info.title, _title->font());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (first.isValid()) first.setLineWidth(inner.width());
    layout.endLayout();
    QString shown = _options.info.title;
    const QFontMetrics metrics(_title->font());
    // A slot too low for two lines (the search field's) keeps one.
    if (inner.height() < 2 * metrics.lineSpacing()) {
      shown = metrics.elidedText(_options.info.title, Qt::ElideRight, inner.width());
    } else if (first.isValid() && first.textLength() < _options.info.title.size()) {
      const QString rest = _options.info.title.mid(first.textLength());
      shown = _options.info.title.left(first.textLength()).trimmed() + u'\n' +
              metrics.elidedText(rest.trimmed(), Qt::ElideRight, inner.width());
    }
    _title->setWordWrap(false);
    _title->setText(shown);
    _title->setGeometry(inner);
    _title->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    _close->setGeometry(width() - kTextPadding - kCloseMark, (height() - kCloseMark) / 2, kCloseMark, kCloseMark);
  }
}

void AdView::resizeEvent(QResizeEvent*) { placeChildren(); }

void AdView::paintEvent(QPaintEvent*) {
  if (!_options.styleModel.isText) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(0xFF2A2A2B));
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void AdView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _controller->handleClick(this);
}

void AdView::enterEvent(QEnterEvent*) {
  _hovered = true;
  if (_title) _close->setVisible(_options.styleModel.closeButtonOnly || _hovered);
}

void AdView::leaveEvent(QEvent*) {
  _hovered = false;
  if (_title) _close->setVisible(_options.styleModel.closeButtonOnly);
}

void AdView::handleClick() {
  const AdvertisementInfo& ad = _options.info;
  AdverTrackLogUtils::setTrackLog(ad.adType, QString::number(ad.advertisementId), std::nullopt, true);
  QCoro::Task<> opening = openAfterCheck(QPointer<AdView>(this), ad, _options.clickPicCallBack);
  Q_UNUSED(opening);
}

void AdView::handleClose() {
  if (_options.clickCloseIconCallBack) {
    _options.clickCloseIconCallBack();
    return;
  }
  _closed = true;
  hide();
}

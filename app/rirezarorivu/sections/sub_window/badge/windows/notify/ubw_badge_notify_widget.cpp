#include "ubw_badge_notify_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "asset_paths.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "ubw_device_const.h"
#include "ubw_notice_services.h"
#include "vn_logger.h"
#include "window_method_record.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kNotifyTrackPage[] = u"常在消息弹窗";
constexpr int kNotifyGlyph = 59146;
constexpr int kNotifyCloseGlyph = 59361;

std::optional<QString> notifyText(const QCborValue& value) {
  if (value.isString()) return value.toString();
  return std::nullopt;
}

QCborValue notifyCbor(const std::optional<QString>& text) {
  return text ? QCborValue(*text) : QCborValue(QCborValue::Null);
}

// The message text with the line height of 1.5.
QString notifyParagraph(const QString& text) {
  return u"<div style=\"line-height:150%\">"_s + text.toHtmlEscaped().replace(u"\n"_s, u"<br>"_s) + u"</div>"_s;
}

class NotifyCardWidget final : public QWidget {
 public:
  NotifyCardWidget(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(52);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).fill1);
    painter.drawRoundedRect(rect(), 8, 8);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

class NotifyBadgeCount final : public QWidget {
 public:
  NotifyBadgeCount(QString text, QWidget* parent) : QWidget(parent), _text(std::move(text)) { setFixedSize(18, 18); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).danger);
    painter.drawEllipse(rect());
    QFont font = painter.font();
    font.setPointSizeF(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, _text);
  }

 private:
  QString _text;
};

class NotifyLinkLabel final : public QLabel {
 public:
  NotifyLinkLabel(std::function<void()> onTap, QWidget* parent) : QLabel(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

QCborMap notifyRegistryEntry() {
  return AppWindowBaseModel(false, u"badgeMessageNotify"_s, u"NotifyMessage"_s, u"-1"_s, false).toJsonFullMap();
}

}  // namespace

// ---- model

UbwBadgeNotifytModel::UbwBadgeNotifytModel()
    : AppWindowBaseModel(true, u"badgeMessageNotify"_s, u"NotifyMessage"_s, u"-1"_s, false) {}

UbwBadgeNotifytModel UbwBadgeNotifytModel::fromFullJson(const QCborMap& map) {
  UbwBadgeNotifytModel model;
  model.rootType = notifyText(map.value(u"rootType"_s)).value_or(QString());
  model.keyCode = notifyText(map.value(u"keyCode"_s)).value_or(QString());
  model.windowId = notifyText(map.value(u"windowId"_s)).value_or(QString());
  model.messageTitle = notifyText(map.value(u"messageTitle"_s));
  model.mesageContent = notifyText(map.value(u"mesageContent"_s));
  model.strAction = notifyText(map.value(u"strAction"_s));
  model.strUrl = notifyText(map.value(u"strUrl"_s));
  model.strBtn = notifyText(map.value(u"strBtn"_s));
  const QCborValue multi = map.value(u"multItem"_s);
  if (multi.isBool()) model.multItem = multi.toBool();
  return model;
}

QCborMap UbwBadgeNotifytModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"messageTitle"_s, notifyCbor(messageTitle));
  map.insert(u"mesageContent"_s, notifyCbor(mesageContent));
  map.insert(u"strAction"_s, notifyCbor(strAction));
  map.insert(u"strUrl"_s, notifyCbor(strUrl));
  map.insert(u"strBtn"_s, notifyCbor(strBtn));
  map.insert(u"multItem"_s, multItem ? QCborValue(*multItem) : QCborValue(QCborValue::Null));
  map.insert(u"messageInfoMap"_s, QCborValue(QCborValue::Null));
  return map;
}

bool UbwBadgeNotifytModel::hasLink() const {
  return !strBtn.value_or(QString()).isEmpty() && !strUrl.value_or(QString()).isEmpty();
}

// ---- view model

UBWBadgeNotifyVM::UBWBadgeNotifyVM(qint64 windowId, std::shared_ptr<UbwBadgeNotifytModel> model, QObject* parent)
    : UbwVmResetFrame(parent), _windowId(windowId), _model(std::move(model)) {}

QCoro::Task<> UBWBadgeNotifyVM::placeForContent(double height) {
  const int windowHeight = int(height) + 2;
  _lastHeight = windowHeight;
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  try {
    vn::toolkit::WindowController window(*host, _windowId);
    co_await window.setAlignmentPosition(kWidth, windowHeight, vn::toolkit::WindowAlignment::topRight, 20, 20,
                                         vn::toolkit::MonitorPlacement::root);
    QString operation = u"setCornerRadius"_s;
    QCborMap radius{{u"radius"_s, 8}};
    co_await host->windowOperation(_windowId, std::move(operation), std::move(radius));
  } catch (const std::exception& error) {
    VnLogger::error(u"Failed to get window frame: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> UBWBadgeNotifyVM::updateWindowSize(QString text) {
  double height = 66;
  if (!_model->multItem.value_or(false)) {
    QTextDocument document;
    QFont font;
    font.setPointSizeF(14);
    document.setDefaultFont(font);
    document.setTextWidth(308);
    document.setHtml(notifyParagraph(text.trimmed()));
    height = 64 + document.size().height();
    if (_model->hasLink()) height += 56;
  }
  _lastHeight = height;
  if (UbwDeviceConst::deviceWidth() <= 0) UbwDeviceConst::init();
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host != nullptr) {
    try {
      const double ratio = 1;
      vn::toolkit::WindowController window(*host, _windowId);
      co_await window.setFrame(QRectF(UbwDeviceConst::deviceWidth() - 360 * ratio, 20 * ratio, kWidth, height),
                               vn::toolkit::MonitorPlacement::root, ratio);
    } catch (const std::exception& error) {
      VnLogger::error(u"Failed to get window frame: "_s + QString::fromUtf8(error.what()));
    }
  }
  Q_EMIT changed();
}

// ---- title bar

UbwTitleBarNotifyWidget::UbwTitleBarNotifyWidget(std::optional<QString> title, std::function<void()> onClose,
                                                 QWidget* parent)
    : QWidget(parent) {
  setMinimumHeight(40);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* logo = new QLabel(this);
  logo->setFixedSize(20, 20);
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/logo.png"_s)));
  row->addWidget(logo);
  _title = new QLabel(this);
  _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QFont font = _title->font();
  font.setPointSizeF(16);
  _title->setFont(font);
  QPalette palette = _title->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _title->setPalette(palette);
  row->addWidget(_title, 1);
  _close = new PexaIconButton({.icon = new GlyphIcon({.icon = PexaIconData(kNotifyCloseGlyph), .size = 10}),
                               .size = 18,
                               .onTap = std::move(onClose)},
                              this);
  _close->setObjectName(u"notifyCloseMark"_s);
  row->addWidget(_close);
  setTitle(std::move(title));
}

void UbwTitleBarNotifyWidget::setTitle(std::optional<QString> title) {
  _full = title && !title->isEmpty() ? *title : getLocalizations(this).rdQuitTitle();
  _title->setToolTip(_full);
  _title->setText(_title->fontMetrics().elidedText(_full, Qt::ElideRight, std::max(_title->width(), 200)));
}

void UbwTitleBarNotifyWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _title->setText(_title->fontMetrics().elidedText(_full, Qt::ElideRight, std::max(_title->width(), 1)));
}

// ---- the window

UbwBadgeNotifyWidget::UbwBadgeNotifyWidget(const QCborMap& argument, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(u"badgeMessageNotify-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  _windowM = std::make_shared<UbwBadgeNotifytModel>(UbwBadgeNotifytModel::fromFullJson(argument));
  _windowM->windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(*_windowM, _windowM->windowId);
  _baseVM = std::make_unique<UBWBadgeNotifyVM>(windowId, _windowM);
  _doTrackValue(u"消息中心弹窗"_s);

  QPointer<UbwBadgeNotifyWidget> self(this);
  AppSubWindowsListenerManager::share().addMethodListener(
      u"NotifyMessageUpdate"_s, syncWindowMethod([self](const QCborMap& payload) -> QCborValue {
        if (self) self->_handleUpdate(payload);
        return QCborValue(QCborValue::Null);
      }),
      _listenerTarget);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_baseVM->resetFrame(self->_baseVM->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _content = new QWidget(this);
  _content->setObjectName(u"notifyContent"_s);
  _column = new QVBoxLayout(_content);
  _column->setContentsMargins(16, 0, 16, 0);
  _column->setSpacing(0);
  _column->setSizeConstraint(QLayout::SetMinimumSize);
  _titleBar = new UbwTitleBarNotifyWidget(_windowM->messageTitle, [self] {
    if (self) self->_handleClose();
  }, _content);
  _column->addWidget(_titleBar);
  outer->addWidget(_content, 0, Qt::AlignTop);
  outer->addStretch(1);
  rebuild();
  _calculateHeightAndRefresh();
}

UbwBadgeNotifyWidget::~UbwBadgeNotifyWidget() {
  AppSubWindowsListenerManager::share().removeMethodListener(u"NotifyMessageUpdate"_s, _listenerTarget);
  UbwResetFrame::removeListener(_listenerTarget);
}

std::optional<QString> UbwBadgeNotifyWidget::trackValue(const std::optional<QString>& strUrl) {
  const QUrl url(strUrl.value_or(QString()), QUrl::StrictMode);
  if (!url.isValid() && !strUrl.value_or(QString()).isEmpty()) return std::nullopt;
  const QUrlQuery query(url);
  if (query.hasQueryItem(u"redirect_id"_s)) return query.queryItemValue(u"redirect_id"_s, QUrl::FullyDecoded);
  return strUrl.value_or(QString());
}

void UbwBadgeNotifyWidget::_doTrackValue(const QString& action) {
  const std::optional<QString> value = trackValue(_windowM->strUrl);
  if (!value) return;
  UbwNoticeServices::instance().sendDataAnalysisEvent(QString::fromUtf16(kNotifyTrackPage), action, *value);
}

void UbwBadgeNotifyWidget::rebuild() {
  if (_body != nullptr) {
    _body->hide();
    _body->deleteLater();
  }
  _message = nullptr;
  _link = nullptr;
  _cards.clear();
  const bool list = _windowM->multItem.value_or(false);
  _titleBar->setTitle(list ? std::optional<QString>(getLocalizations(this).rdQuitTitle()) : _windowM->messageTitle);
  _body = new QWidget(_content);
  auto* column = new QVBoxLayout(_body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  QPointer<UbwBadgeNotifyWidget> self(this);
  if (!list) {
    column->addSpacing(8);
    _message = new QLabel(_body);
    _message->setObjectName(u"notifyMessage"_s);
    _message->setWordWrap(true);
    _message->setTextFormat(Qt::RichText);
    QFont font = _message->font();
    font.setPointSizeF(14);
    _message->setFont(font);
    QPalette palette = _message->palette();
    palette.setColor(QPalette::WindowText, colors.text1);
    _message->setPalette(palette);
    _message->setText(notifyParagraph(_windowM->mesageContent.value_or(QString()).trimmed()));
    _message->setAccessibleName(_windowM->mesageContent.value_or(QString()).trimmed());
    column->addWidget(_message);
    column->addSpacing(10);
    if (_windowM->hasLink()) {
      auto* divider = new QWidget(_body);
      divider->setFixedHeight(1);
      divider->setAutoFillBackground(true);
      QPalette line = divider->palette();
      line.setColor(QPalette::Window, colors.border1);
      divider->setPalette(line);
      column->addWidget(divider);
      auto* row = new QWidget(_body);
      row->setFixedHeight(45);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      _link = new NotifyLinkLabel([self] {
        if (self) self->_handleSingleClick();
      }, row);
      _link->setObjectName(u"notifyLink"_s);
      _link->setText(*_windowM->strBtn);
      QFont small = _link->font();
      small.setPointSizeF(12);
      _link->setFont(small);
      QPalette blue = _link->palette();
      blue.setColor(QPalette::WindowText, colors.primary);
      _link->setPalette(blue);
      h->addWidget(_link);
      h->addStretch(1);
      column->addWidget(row);
    }
  } else {
    for (const auto& [kind, json] : std::as_const(_notifyinfos)) {
      const QJsonObject item = QJsonDocument::fromJson(json.toUtf8()).object();
      const QString title = item.value(u"title"_s).toString();
      const QString count = QString::number(item.value(u"strNum"_s).toInteger());
      _cards << std::pair(title, count);
      column->addSpacing(2);
      auto* card = new NotifyCardWidget([self] {
        if (self) self->_handleMuiltClick();
      }, _body);
      auto* row = new QHBoxLayout(card);
      row->setContentsMargins(12, 0, 12, 0);
      row->setSpacing(6);
      row->addWidget(new GlyphIcon({.icon = PexaIconData(kNotifyGlyph), .size = 16}, card));
      auto* label = new QLabel(card);
      label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      QFont font = label->font();
      font.setPointSizeF(14);
      label->setFont(font);
      label->setText(label->fontMetrics().elidedText(title, Qt::ElideRight, 240));
      label->setToolTip(title);
      row->addWidget(label, 1);
      row->addWidget(new NotifyBadgeCount(count, card));
      column->addWidget(card);
      column->addSpacing(2);
    }
    column->addSpacing(10);
  }
  _column->addWidget(_body);
  // A widget laid into a shown window shows only on a later turn of the event loop, after the
  // measure of the content box: shown now, the new body counts in the window's height.
  _body->show();
}

void UbwBadgeNotifyWidget::_calculateHeightAndRefresh() {
  // After the next frame, so that the content box has its new size.
  QPointer<UbwBadgeNotifyWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    QLayout* layout = self->_content->layout();
    layout->activate();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(int(UBWBadgeNotifyVM::kWidth))
                                                   : layout->totalSizeHint().height();
    if (height > 0) {
      self->_baseVM->placeForContent(height);  // not awaited
    } else {
      VnLogger::error(u"[ubw_badge_notify_widget] the content box cannot be measured"_s);
      self->_baseVM->updateWindowSize(self->_windowM->mesageContent.value_or(QString()));  // not awaited
    }
  });
}

void UbwBadgeNotifyWidget::_handleUpdate(const QCborMap& map) {
  _windowM->messageTitle = notifyText(map.value(u"messageTitle"_s));
  _windowM->mesageContent = notifyText(map.value(u"messageContent"_s));
  _windowM->strBtn = notifyText(map.value(u"strBtn"_s));
  _windowM->strUrl = notifyText(map.value(u"strUrl"_s));
  const QCborValue multi = map.value(u"multItem"_s);
  _windowM->multItem = multi.isBool() ? std::optional<bool>(multi.toBool()) : std::nullopt;
  _notifyinfos.clear();
  const QCborValue notifications = map.value(u"notifications"_s);
  if (notifications.isMap()) {
    const QCborMap items = notifications.toMap();
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
      _notifyinfos << std::pair(it.key().toString(), it.value().toString());
    }
  }
  rebuild();
  _calculateHeightAndRefresh();
}

QCoro::Task<> UbwBadgeNotifyWidget::_handleSingleClick() {
  const QString address = _windowM->strUrl.value_or(QString());
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid()) co_return;
  _doTrackValue(u"消息中心弹窗_点击弹窗文字链"_s);
  UbwNoticeServices& services = UbwNoticeServices::instance();
  QPointer<UbwBadgeNotifyWidget> self(this);
  if (services.canHandleUrl(address)) {
    auto jumping = services.handleRouteJump(address);
    co_await std::move(jumping);
  } else if (url.scheme() == u"http"_s || url.scheme() == u"https"_s) {
    if (!services.openBrowser(address)) {
      VnLogger::error(u"[ubw_badge_notify_widget][_handleSingleClick]PexaUrlLauncher.openBrowser failed, url: "_s +
                      address + u", error: "_s + u"the browser did not start"_s);
    }
  }
  if (!self) co_return;
  co_await closeByWindowId();
}

QCoro::Task<> UbwBadgeNotifyWidget::_handleMuiltClick() {
  QPointer<UbwBadgeNotifyWidget> self(this);
  try {
    QString method = u"showCenterMessageWeb"_s;
    QCborMap entry = notifyRegistryEntry();
    co_await AppWindowManager::share().sendMessageToMain(std::move(method), std::move(entry));
  } catch (...) {
    windowDebugPrint(u"notify showCenterMessageWeb error:"_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  co_await closeByWindowId();
}

QCoro::Task<> UbwBadgeNotifyWidget::_handleClose() {
  if (_closing) co_return;
  _closing = true;
  _doTrackValue(u"消息中心弹窗_点击关闭按钮"_s);
  const qint64 windowId = _baseVM->windowId();
  try {
    QString method = u"removeMainWindowDataByKeyCode"_s;
    QCborMap entry = notifyRegistryEntry();
    co_await AppWindowManager::share().sendMessageToMain(std::move(method), std::move(entry));
  } catch (...) {
    windowDebugPrint(u"notify removeMainWindowDataByKeyCode error:"_s + windowErrorText(std::current_exception()));
  }
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    vn::toolkit::WindowController window(*host, windowId);
    co_await window.close();
  }
}

QCoro::Task<> UbwBadgeNotifyWidget::closeByWindowId() {
  if (_closing) co_return;
  _closing = true;
  std::optional<QString> windowId = _windowM->windowId;
  co_await AppWindowCreateManager::share().closeWindow(std::move(windowId));
}

QString UbwBadgeNotifyWidget::messageText() const { return _message != nullptr ? _message->accessibleName() : QString(); }

QString UbwBadgeNotifyWidget::linkText() const { return _link != nullptr ? _link->text() : QString(); }

QList<std::pair<QString, QString>> UbwBadgeNotifyWidget::cards() const { return _cards; }

void UbwBadgeNotifyWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) rebuild();
}

void UbwBadgeNotifyWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}

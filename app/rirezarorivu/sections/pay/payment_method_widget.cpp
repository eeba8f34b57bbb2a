#include "payment_method_widget.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "native_helper.h"
#include "payment_request.h"
#include "payment_status.h"
#include "pexa_theme_function.h"
#include "safe_cast.h"
#include "vn_logger.h"
#include "vn_method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kAlipayBlue(0xFF00A0EA);
const QColor kWechatGreen(0xFF24B340);
const QColor kSelectionBlue(0xFF3773F5);

#ifdef VN_PAYMENT_TEST_SWITCH
std::optional<bool>& availabilityOverride() {
  static std::optional<bool> value;
  return value;
}
#endif

// One method: a round mark in the method's colour (its glyph is not in the app's font), the label
// and the radio circle at the right.
class MethodRow final : public QWidget {
 public:
  MethodRow(QColor brand, const QString& label, bool divider, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _brand(brand), _label(label), _divider(divider), _onTap(std::move(onTap)) {
    setFixedHeight(12 + 26 + 12 + (divider ? 1 : 0));
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
  }
  void setSelected(bool selected) {
    _selected = selected;
    update();
  }
  bool selected() const { return _selected; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& theme = PexaThemeFunction::theme(this);
    int top = 0;
    if (_divider) {
      painter.fillRect(QRect(12, 0, width() - 24, 1), theme.border1);
      top = 1;
    }
    const QRect mark(12, top + 12, 26, 26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_brand);
    painter.drawEllipse(mark);
    QFont font = this->font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(theme.text1);
    painter.drawText(QRect(mark.right() + 1 + 8, top, width(), height() - top), Qt::AlignVCenter | Qt::AlignLeft,
                     _label);
    const QRectF radio(width() - 12 - 14, top + (height() - top - 14) / 2.0, 14, 14);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(_selected ? kSelectionBlue : theme.border2, 1));
    painter.drawEllipse(radio.adjusted(0.5, 0.5, -0.5, -0.5));
    if (_selected) {
      const double dot = 9.33;
      painter.setPen(Qt::NoPen);
      painter.setBrush(kSelectionBlue);
      painter.drawEllipse(QRectF(radio.center().x() - dot / 2, radio.center().y() - dot / 2, dot, dot));
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  QColor _brand;
  QString _label;
  bool _divider = false;
  bool _selected = false;
  std::function<void()> _onTap;
};

}  // namespace

bool PaymentMethodWidget::platformHasPaymentApps() {
#ifdef VN_PAYMENT_TEST_SWITCH
  if (availabilityOverride()) return *availabilityOverride();
#endif
  return false;
}

#ifdef VN_PAYMENT_TEST_SWITCH
void PaymentMethodWidget::setPaymentAppsAvailableForTests(std::optional<bool> available) {
  availabilityOverride() = available;
}
#endif

PaymentMethodWidget::PaymentMethodWidget(PaymentRequestParams order, std::function<void(int, QString)> onSelected,
                                         int selected, int maxHeight, QWidget* parent)
    : QWidget(parent),
      _order(std::move(order)),
      _onSelected(std::move(onSelected)),
      _selectedPayType(selected),
      _available(platformHasPaymentApps()),
      _wechatListener(std::make_unique<WeChatAppCallListener>()) {
  setObjectName(u"paymentMethodWidget"_s);
  // The WeChat app's outcome would come through the app listeners; none arrives in this build.
  NativeHelper::addWeChatAppListener(_wechatListener.get());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setMaximumHeight(maxHeight);
  scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
  auto* content = new QWidget(scroll);
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (_available) {
    const AppLocalizations& texts = l10n();
    _rows[kAlipay] = new MethodRow(kAlipayBlue, texts.alipay(), false, [this] { selectPayType(kAlipay); }, content);
    _rows[kWechat] = new MethodRow(kWechatGreen, texts.wechatPay(), true, [this] { selectPayType(kWechat); }, content);
    column->addWidget(_rows[kAlipay]);
    column->addWidget(_rows[kWechat]);
  }
  scroll->setWidget(content);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  outer->addWidget(scroll);
  for (int index : {kAlipay, kWechat}) {
    if (_rows[index]) static_cast<MethodRow*>(_rows[index])->setSelected(index == _selectedPayType);
  }
  const int rowsHeight = _available ? 50 + 51 : 0;
  setFixedHeight(std::min(rowsHeight, maxHeight));
}

PaymentMethodWidget::~PaymentMethodWidget() {
  *_alive = false;
  NativeHelper::removeWeChatAppListener(_wechatListener.get());
}

QWidget* PaymentMethodWidget::row(int index) const { return index == kAlipay || index == kWechat ? _rows[index] : nullptr; }

void PaymentMethodWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::theme(this).bg2);
  painter.drawRoundedRect(rect(), 8, 8);
}

void PaymentMethodWidget::selectPayType(int index) {
  _selectedPayType = index;
  for (int each : {kAlipay, kWechat}) {
    if (_rows[each]) static_cast<MethodRow*>(_rows[each])->setSelected(each == index);
  }
  QCoro::Task<> paying = index == kAlipay ? alipayRequest() : wechatRequest();
  Q_UNUSED(paying);
}

void PaymentMethodWidget::report(int index, const QString& code) {
  if (_onSelected) _onSelected(index, code);
}

QCoro::Task<> PaymentMethodWidget::wechatRequest() {
  const std::shared_ptr<bool> alive = _alive;
  QCoro::Task<bool> asking = VNMethodChannel::wechatInstall();
  const bool installed = co_await std::move(asking);
  if (!*alive) co_return;
  if (!installed) {
    VnLogger::error(u"[payment_method_selector] [wechatRequest] WeChat not installed"_s);
    report(kWechat, QString::fromUtf16(PaymentStatus::kWechatNotInstalled));
    co_return;
  }
  QCoro::Task<std::optional<QCborMap>> ordering = PaymentRequest::weChatPayRequest(_order.orderid);
  const std::optional<QCborMap> answer = co_await std::move(ordering);
  if (!*alive || !answer || answer->value(u"code"_s).toInteger(-1) != 100) co_return;
  const QCborMap datas = answer->value(u"datas"_s).toMap();
  const auto text = [&datas](const QString& key) { return SafeCast::toStringValue(datas.value(key).toVariant()); };
  const QVariantMap pay{{u"partnerId"_s, text(u"mch_id"_s)},
                        {u"prepayId"_s, text(u"prepay_id"_s)},
                        {u"nonceStr"_s, text(u"nonce_str"_s)},
                        {u"timeStamp"_s, datas.contains(u"timestamp"_s)
                                             ? QString::number(SafeCast::toInt(datas.value(u"timestamp"_s).toVariant()))
                                             : QString()},
                        {u"sign"_s, text(u"paysign"_s)}};
  QCoro::Task<QVariant> handing = VNMethodChannel::wechatPay(pay);
  co_await std::move(handing);
}

QCoro::Task<> PaymentMethodWidget::alipayRequest() {
  const std::shared_ptr<bool> alive = _alive;
  VnLogger::info(u"log params "_s +
                 QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(_order.toMap())).toJson(QJsonDocument::Compact)));
  QCoro::Task<std::optional<QCborMap>> ordering =
      PaymentRequest::alipayRequest(_order.orderid, _order.product, _order.notifyApi);
  const std::optional<QCborMap> answer = co_await std::move(ordering);
  if (!*alive) co_return;
  const QString failed = QString::fromUtf16(PaymentStatus::kFailed);
  if (!answer || answer->value(u"code"_s).toInteger(-1) != 100) {
    const QString shown = answer ? QString::fromUtf8(QJsonDocument(QCborValue(*answer).toJsonValue().toObject())
                                                         .toJson(QJsonDocument::Compact))
                                 : u"null"_s;
    VnLogger::error(u"[payment_method_selector] [alipayRequest] place order failed result="_s + shown);
    report(kAlipay, failed);
    co_return;
  }
  const QCborValue datas = answer->value(u"datas"_s);
  const QString info = datas.isMap() ? datas.toMap().value(u"info"_s).toString() : QString();
  if (info.isEmpty()) {
    VnLogger::error(u"[payment_method_selector] [alipayRequest] alipay info is empty"_s);
    report(kAlipay, failed);
    co_return;
  }
  QCoro::Task<QString> paying = VNMethodChannel::alipay(info);
  const QString result = co_await std::move(paying);
  if (!*alive) co_return;
  // An empty or unreadable result would leave the sheet open for good: it counts as a failure.
  const QJsonDocument decoded = QJsonDocument::fromJson(result.toUtf8());
  const QString status = decoded.isObject() ? SafeCast::toStringValue(decoded.object().value(u"resultStatus"_s).toVariant())
                                            : QString();
  if (status == u"9000"_s) {
    VnLogger::info(u"[payment_method_selector] [alipayRequest] payment succeeded"_s);
    report(kAlipay, QString::fromUtf16(PaymentStatus::kSuccess));
  } else if (status == u"6001"_s) {
    VnLogger::info(u"[payment_method_selector] [alipayRequest] user canceled"_s);
    report(kAlipay, QString::fromUtf16(PaymentStatus::kCanceled));
  } else {
    VnLogger::error(u"[payment_method_selector] [alipayRequest] "_s + result);
    report(kAlipay, failed);
  }
}

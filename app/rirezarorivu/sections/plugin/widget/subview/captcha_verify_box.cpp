#include "captcha_verify_box.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "kit/kit_theme.h"
#include "pending.h"

using namespace Qt::Literals::StringLiterals;

CaptchaVerifyBox::CaptchaVerifyBox(const QString& url, OnSuccess onSuccess, QWidget* parent)
    : QWidget(parent), _url(url), _onSuccess(std::move(onSuccess)) {
  setObjectName(u"captchaVerifyBox"_s);
  setFixedSize(360, 38);
  vn::Pending::reached(u"PluginFailedWidget.CaptchaVerifyBox"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 0, 10, 0);
  _address = new QLabel(this);
  _address->setObjectName(u"aliyunCaptchaAddress"_s);
  _address->setFont(vn::kit::font(this, 11));
  _address->setText(_address->fontMetrics().elidedText(url, Qt::ElideMiddle, 340));
  _address->setToolTip(url);
  row->addWidget(_address, 1, Qt::AlignVCenter);
}

void CaptchaVerifyBox::deliver(const QString& captchaVerifyParam, const QString& sceneId) {
  if (_onSuccess) _onSuccess(captchaVerifyParam, sceneId);
}

QString CaptchaVerifyBox::aliyunCaptchaUrl(const QString& theme) {
  return u"/appclient.html#/aliyunCaptcha?theme="_s + theme + u"&scene=remote"_s;
}

void CaptchaVerifyBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto& palette = vn::kit::theme(this);
  painter.setPen(QPen(palette.border2, 1));
  painter.setBrush(palette.fill1);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

#include "credit_download_link.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>

#include "kit/kit_theme.h"
#include "pending.h"
#include "plugin_step_parts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CreditDownloadPicture final : public QWidget {
 public:
  CreditDownloadPicture(const QString& caption, QWidget* parent) : QWidget(parent), _caption(caption) {
    setObjectName(u"creditDownloadPicture"_s);
    setFixedSize(180, 180);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = vn::kit::theme(this);
    painter.setPen(QPen(palette.border2, 1));
    painter.setBrush(palette.bg4);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setPen(palette.text2);
    painter.setFont(vn::kit::font(this, 12));
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, _caption);
  }

 private:
  QString _caption;
};

}  // namespace

CreditDownloadLink::CreditDownloadLink(const QString& text, int pictureOffset, QWidget* parent)
    : QLabel(text, parent), _offset(pictureOffset) {
  setObjectName(u"creditDownloadLink"_s);
  setCursor(Qt::PointingHandCursor);
  setFont(vn::kit::font(this, 14));
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, pluginLinkColor());
  setPalette(palette);
  vn::Pending::reached(u"PluginConnectWidgetAppAuth.CreditDownloadLink"_s);
}

CreditDownloadLink::~CreditDownloadLink() {
  if (_picture) _picture->deleteLater();
}

void CreditDownloadLink::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  QWidget* top = window();
  if (_picture || top == this) return;
  _picture = new CreditDownloadPicture(text(), top);
  const QPoint anchor = mapTo(top, QPoint(width() / 2, 0));
  _picture->move(anchor.x() - 90, anchor.y() + _offset - 180 + 64 - 12);
  _picture->raise();
  _picture->show();
}

void CreditDownloadLink::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (_picture) {
    _picture->hide();
    _picture->deleteLater();
    _picture = nullptr;
  }
}

#include "pexa_product_parts.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <exception>
#include <memory>
#include <utility>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace pexa_parts {

Glyph::Glyph(Kind kind, int size, const QString& name, QWidget* parent)
    : QWidget(parent), _kind(kind), _color(QColor::fromRgb(0x86, 0x90, 0x9C)) {
  setObjectName(name);
  setAccessibleName(name);
  setFixedSize(size, size);
  if (kind == Kind::error) _color = errorColor();
  if (kind == Kind::warning) _color = alertColor();
  if (kind != Kind::error && kind != Kind::warning) setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void Glyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  const qreal s = box.width();
  QColor color = _color;
  if (_kind == Kind::close && _hovered) color = errorColor();
  switch (_kind) {
    case Kind::close: {
      QPen pen(color, qMax<qreal>(1.5, s / 10));
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      const qreal m = s * 0.25;
      painter.drawLine(box.topLeft() + QPointF(m, m), box.bottomRight() - QPointF(m, m));
      painter.drawLine(box.topRight() + QPointF(-m, m), box.bottomLeft() + QPointF(m, -m));
      break;
    }
    case Kind::copy: {
      QPen pen(color, 1.4);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      const qreal w = s * 0.55;
      painter.drawRoundedRect(QRectF(box.left() + s * 0.15, box.top() + s * 0.15, w, w), 2, 2);
      painter.setBrush(palette().window());
      painter.drawRoundedRect(QRectF(box.left() + s * 0.32, box.top() + s * 0.32, w, w), 2, 2);
      break;
    }
    case Kind::plus: {
      QPen pen(color, 1.6);
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      const QPointF c = box.center();
      painter.drawLine(c - QPointF(s * 0.3, 0), c + QPointF(s * 0.3, 0));
      painter.drawLine(c - QPointF(0, s * 0.3), c + QPointF(0, s * 0.3));
      break;
    }
    case Kind::error:
    case Kind::warning: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawEllipse(box);
      QPen pen(Qt::white, qMax<qreal>(1.4, s / 9));
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      const QPointF c = box.center();
      painter.drawLine(c - QPointF(0, s * 0.25), c + QPointF(0, s * 0.05));
      painter.drawPoint(c + QPointF(0, s * 0.24));
      break;
    }
  }
}

void Glyph::enterEvent(QEnterEvent* event) {
  _hovered = true;
  update();
  QWidget::enterEvent(event);
}

void Glyph::leaveEvent(QEvent* event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void Glyph::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
    const std::function<void()> tap = onTap;
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent) {
  setObjectName(u"pexaSpinner"_s);
  setFixedSize(size, size);
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
  painter.setPen(QPen(QColor::fromRgb(0xE5, 0xE6, 0xEB), 2.5));
  painter.drawEllipse(box);
  painter.setPen(QPen(linkColor(), 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawArc(box, -_angle * 16, 100 * 16);
}

void Spinner::timerEvent(QTimerEvent*) {
  _angle = (_angle + 24) % 360;
  update();
}

void Spinner::showEvent(QShowEvent* event) {
  if (_timer == 0) _timer = startTimer(50);
  QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event) {
  if (_timer != 0) killTimer(_timer);
  _timer = 0;
  QWidget::hideEvent(event);
}

namespace {

// Paints its text on one line, cut with an ellipsis when it does not fit; text() stays whole.
class PexaElidedLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
};

}  // namespace

QWidget* errorLine(const QString& text, const QString& name, QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setObjectName(name);
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(new Glyph(Glyph::Kind::error, 12, name + u"Icon"_s, line));
  auto* label = new PexaElidedLabel(line);
  label->setObjectName(name + u"Text"_s);
  label->setStyleSheet(u"font-size: 12px;"_s);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, errorColor());
  label->setPalette(colours);
  label->setMinimumWidth(10);
  label->setText(text);
  label->setToolTip(text);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(label, 1);
  return line;
}

QCoro::Task<std::optional<bool>> askAlert(const QWidget* context, AlertAsk ask) {
  auto answer = std::make_shared<std::optional<bool>>();
  RouterDialog::ModalDialogOptions options;
  options.title = ask.title;
  if (ask.body) {
    auto* holder = new QWidget();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ask.body(holder));
    options.bodyWidget = holder;
  } else {
    options.content = ask.content;
  }
  options.showCloseButton = ask.showCloseButton;
  options.showCancelBtn = ask.showCancel;
  options.cancelText = ask.cancelText;
  options.sureText = ask.sureText;
  options.cancelCallback = [answer](QWidget* dialog) {
    *answer = false;
    PexaRouter::pop(dialog, false, QVariant(false));
  };
  options.sureCallback = [answer](QWidget* dialog) {
    *answer = true;
    PexaRouter::pop(dialog, false, QVariant(true));
  };
  options.closeCallback = [](QWidget* dialog) { PexaRouter::pop(dialog); };
  options.barrierDismissible = ask.barrierDismissible;
  if (ask.darkBarrier) options.barrierColor = QColor(0, 0, 0, 138);
  try {
    QCoro::Task<QVariant> shown = RouterDialog::showModalDialog(context, std::move(options));
    co_await std::move(shown);
  } catch (const std::exception& error) {
    VnLogger::error(u"[pexa_product_parts] [askAlert] "_s + QString::fromUtf8(error.what()));
  }
  std::optional<bool> value = *answer;
  co_return value;
}

void copyWithToast(QWidget* context, const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  if (context == nullptr) return;
  PexaToastOptions options;
  options.position = ToastPosition::center;
  PexaToast::showToast(context, l10n().copied(), options);
}

}  // namespace pexa_parts

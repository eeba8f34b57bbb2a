#include "ble_loading.h"

#include "connecting/custom_progress_bar.h"
#include "app_localizations.h"
#include "l10n.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers every system request to go back with "handled" while the overlay is up.
class _BleLoadingBackInterceptor final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool altLeft = key->key() == Qt::Key_Left && (key->modifiers() & Qt::AltModifier);
      if (key->key() == Qt::Key_Back || key->key() == Qt::Key_Escape || altLeft) {
        return true;
      }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
      if (static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

class BleLoadingLayer final : public QWidget {
 public:
  explicit BleLoadingLayer(QWidget* window) : QWidget(window) {
    setObjectName(u"bleLoading"_s);
    setAttribute(Qt::WA_NoMousePropagation);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 120, 0, 0);
    auto* box = new QWidget(this);
    box->setObjectName(u"bleLoadingBox"_s);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(u"#bleLoadingBox { background: #FFFFFF; border-radius: 12px; }"_s);
    auto* row = new QVBoxLayout(box);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(12);
    auto* spinner = new CustomProgressBar(CustomProgressBar::Options{40}, box);
    row->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* tip = new QLabel(getLocalizations(window).connectingDeviceTips(), box);
    tip->setObjectName(u"bleLoadingTip"_s);
    tip->setStyleSheet(u"color: #333333; font-size: 14px;"_s);
    tip->setAlignment(Qt::AlignCenter);
    row->addWidget(tip);
    column->addWidget(box, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);
    window->installEventFilter(this);
    setGeometry(window->rect());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
  }
  // Taps on the barrier are taken and do nothing.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
  }
};

QPointer<QWidget>& shownLayer() {
  static QPointer<QWidget> layer;
  return layer;
}

std::unique_ptr<_BleLoadingBackInterceptor>& interceptor() {
  static std::unique_ptr<_BleLoadingBackInterceptor> filter;
  return filter;
}

}  // namespace

void BleLoading::show(QWidget* context) {
  if (shownLayer() || context == nullptr) {
    return;
  }
  QWidget* window = context->window();
  auto* layer = new BleLoadingLayer(window);
  layer->raise();
  layer->show();
  shownLayer() = layer;
  if (!interceptor()) {
    interceptor() = std::make_unique<_BleLoadingBackInterceptor>();
    qApp->installEventFilter(interceptor().get());
  }
}

void BleLoading::dismiss() {
  if (interceptor()) {
    qApp->removeEventFilter(interceptor().get());
    interceptor().reset();
  }
  if (QWidget* layer = shownLayer()) {
    layer->hide();
    layer->deleteLater();
  }
  shownLayer() = nullptr;
}

bool BleLoading::isShown() { return !shownLayer().isNull(); }

QWidget* BleLoading::layer() { return shownLayer(); }

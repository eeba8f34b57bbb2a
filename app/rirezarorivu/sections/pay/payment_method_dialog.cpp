#include "payment_method_dialog.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>

#include "app_localizations.h"
#include "l10n.h"
#include "payment_method_widget.h"
#include "payment_status.h"
#include "pexa_navigator.h"
#include "pexa_theme_function.h"
#include "router_dialog.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The sheet's card: top corners rounded 20 in the theme's panel colour.
class SheetCard final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
    painter.setClipRect(rect());
    painter.fillPath(shape, PexaThemeFunction::theme(this).bg3);
  }
};

class PaymentMethodSheet final : public IPaymentMethodDialog {
 public:
  void show(QWidget* context, std::function<void(QString code)> onResult, PaymentRequestParams order) override {
    [](QPointer<QWidget> where, std::function<void(QString)> done, PaymentRequestParams params) -> QCoro::Task<> {
      QCoro::Task<std::optional<QString>> showing = PaymentMethodDialog::show(where.data(), {}, std::move(params));
      const std::optional<QString> code = co_await std::move(showing);
      if (done) done(code.value_or(QString::fromUtf16(PaymentStatus::kCanceled)));
    }(context, std::move(onResult), std::move(order));
  }
  QString resultText(const QString& code) const override { return PaymentStatus::getErrorText(code); }
};

}  // namespace

QCoro::Task<std::optional<QString>> PaymentMethodDialog::show(QWidget* context,
                                                              std::function<void(int, QString)> onResult,
                                                              PaymentRequestParams order) {
  const QPointer<QWidget> where(context);
  if (where.isNull()) co_return std::nullopt;
  auto selected = std::make_shared<int>(-1);
  const int windowHeight = where->window() != nullptr ? where->window()->height() : 600;
  const int maxHeight = windowHeight * 40 / 100;
  RouterDialog::BottomSheetOptions options;
  options.isDismissible = true;
  QVariant closed;
  try {
    QCoro::Task<QVariant> showing = RouterDialog::showModalBottomSheet(
        QColor(Qt::transparent),
        [selected, onResult, order, maxHeight](QWidget* parent) -> QWidget* {
          auto* card = new SheetCard(parent);
          card->setObjectName(u"paymentMethodSheet"_s);
          auto* column = new QVBoxLayout(card);
          column->setContentsMargins(0, 0, 0, 34);
          column->setSpacing(0);
          auto* title = new QLabel(l10n().selectPayType(), card);
          title->setObjectName(u"paymentMethodTitle"_s);
          QFont font = title->font();
          font.setPixelSize(16);
          font.setWeight(QFont::Medium);
          title->setFont(font);
          title->setAlignment(Qt::AlignCenter);
          title->setContentsMargins(20, 16, 20, 16);
          column->addWidget(title);
          const QPointer<QWidget> sheet(card);
          auto* methods = new PaymentMethodWidget(
              order,
              [selected, onResult, sheet](int index, QString code) {
                *selected = index;
                if (onResult) onResult(index, code);
                if (sheet) {
                  if (PexaNavigator* navigator = PexaNavigator::of(sheet)) navigator->maybePop(QVariant(code));
                }
              },
              *selected, maxHeight, card);
          auto* padded = new QVBoxLayout();
          padded->setContentsMargins(16, 0, 16, 20);
          padded->addWidget(methods);
          column->addLayout(padded);
          return card;
        },
        where, options);
    closed = co_await std::move(showing);
  } catch (const std::exception& error) {
    VnLogger::error(u"[payment_method_dialog] [show] "_s + QString::fromUtf8(error.what()));
  }
  if (closed.typeId() == QMetaType::QString) co_return closed.toString();
  co_return std::nullopt;
}

void PaymentMethodDialog::install() { WebViewPayHandler::setPaymentMethodDialog(std::make_shared<PaymentMethodSheet>()); }

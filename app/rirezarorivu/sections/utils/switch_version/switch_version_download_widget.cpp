#include "switch_version_download_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_router.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "switch_version_view_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMarkSize = 44;
constexpr int kBarHeight = 8;
const QColor kBrandBlue(0x37, 0x73, 0xF5);

// The product mark, or the failure mark: a rounded square with its sign.
class StatusMark final : public QWidget {
 public:
  StatusMark(bool failed, QWidget* parent) : QWidget(parent), _failed(failed) {
    setFixedSize(kMarkSize, kMarkSize);
    setObjectName(failed ? u"failureMark"_s : u"productMark"_s);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (_failed) {
      path.addEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
      painter.fillPath(path, QColor(0xF4, 0x43, 0x36));
      painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(22, 13), QPointF(22, 25));
      painter.drawPoint(QPointF(22, 31));
      return;
    }
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, kBrandBlue);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{{12, 14}, {22, 31}, {32, 14}});
  }

 private:
  bool _failed;
};

// A bar 8 high with rounded ends, filled to the view model's progress.
class RoundedProgressBar final : public QWidget {
 public:
  RoundedProgressBar(QPointer<SwitchVersionViewModel> model, QWidget* parent) : QWidget(parent), _model(model) {
    setFixedHeight(kBarHeight);
    setObjectName(u"downloadProgress"_s);
  }
  double value() const { return _model ? _model->progress() / 100.0 : 0.0; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, PexaThemeFunction::theme(this).border2);
    const double filled = width() * std::clamp(value(), 0.0, 1.0);
    if (filled <= 0) return;
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, std::max(filled, double(height())), height()), radius, radius);
    painter.fillPath(bar, kBrandBlue);
  }

 private:
  QPointer<SwitchVersionViewModel> _model;
};

vn::kit::KitText* text(const QString& value, QWidget* parent) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.style.size = 14;
  options.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  return new vn::kit::KitText(std::move(options), parent);
}

}  // namespace

SwitchVersionDownloadWidget::SwitchVersionDownloadWidget(SwitchVersionViewModel* switchVersionVM, QWidget* parent)
    : QWidget(parent), _switchVersionVM(switchVersionVM) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_switchVersionVM) {
    _switchVersionVM->setAutoSwitchEnabled(true);
    connect(_switchVersionVM, &SwitchVersionViewModel::changed, this, &SwitchVersionDownloadWidget::rebuild);
  }
  rebuild();
}

SwitchVersionDownloadWidget::~SwitchVersionDownloadWidget() {
  if (_switchVersionVM) _switchVersionVM->setAutoSwitchEnabled(false);
}

void SwitchVersionDownloadWidget::close() { vn::kit::popKitRoute(this); }

void SwitchVersionDownloadWidget::rebuild() {
  const SwitchVersionDownloadStatus status =
      _switchVersionVM ? _switchVersionVM->downloadStatus() : SwitchVersionDownloadStatus::idle;
  if (static_cast<int>(status) == _builtStatus) {
    // Only the progress changed.
    if (_progressBar != nullptr) _progressBar->update();
    return;
  }
  _builtStatus = static_cast<int>(status);
  const bool failed = status == SwitchVersionDownloadStatus::failed;
  const AppLocalizations& texts = getLocalizations(parentWidget());

  auto* body = new QWidget();
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(12);
  row->addWidget(new StatusMark(failed, body), 0, Qt::AlignTop);
  auto* column = new QVBoxLayout();
  column->setSpacing(10);
  row->addLayout(column, 1);
  _progressBar = nullptr;
  if (failed) {
    column->addWidget(text(texts.loadFailedRetry(), body));
  } else {
    column->addWidget(text(texts.loadingClassicVersion(), body));
    _progressBar = new RoundedProgressBar(_switchVersionVM, body);
    column->addWidget(_progressBar);
  }

  PexaAlertDialog::Options options;
  options.title = texts.uiCheckoutTitle();
  options.showCloseButton = true;
  options.closeCallback = [this] { close(); };
  options.bodyWidget = body;
  options.width = 400;
  if (failed) {
    options.showCancelBtn = false;
    options.sureText = texts.personalCreditReviewRetryBtn();
    options.sureCallback = [this] {
      if (!_switchVersionVM) return;
      QCoro::Task<> retry = _switchVersionVM->switchToOldVersion();
      Q_UNUSED(retry)
    };
  } else {
    options.showSureBtn = false;
    options.cancelText = texts.cancel();
    options.cancelCallback = [this] { close(); };
  }
  if (_dialog == nullptr) {
    _dialog = new PexaAlertDialog(std::move(options), this);
    layout()->addWidget(_dialog);
  } else {
    _dialog->setOptions(std::move(options));
  }
}

QCoro::Task<> SwitchVersionDownloadWidget::show(QWidget* context, SwitchVersionViewModel* switchVersionVM) {
  QPointer<SwitchVersionViewModel> model(switchVersionVM);
  vn::kit::KitRouter::Builder builder = [model](QWidget* parent) -> QWidget* {
    return new SwitchVersionDownloadWidget(model, parent);
  };
  QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(builder), context, {.barrierDismissible = false});
  co_await std::move(shown);
}

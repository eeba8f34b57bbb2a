/*
 * Fills the operation cell at the right end of a host row with the link, label and icons that suit
 * the host. The options are the only input: setOptions() replaces them and rebuild() makes all the
 * children anew, so a change in the host itself shows only after another setOptions(). The icons
 * and the link handle their own clicks, and clicks on the rest of the cell go to the detail or
 * context-menu callback.
 */
#include "operation_item_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "l10n.h"
#include "operate_icon.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "poweron_icon_widget.h"
#include "show_feature_map.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kControlGlyph = 59167;
constexpr int kFileGlyph = 59134;
constexpr int kCornerRadius = 6;
constexpr int kTextGap = 8;
const QColor kBlue = QColor::fromRgba(0xFF3773F5);

// The name is more than a label for lookups: eventFilter() recognises the link by it.
QLabel* textLabel(const QString& name, const QString& text, int fontSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setPixelSize(fontSize);
  label->setFont(font);
  return label;
}

// Both conditions are needed: the host is this client itself and its remote ID is the text "-1".
// rebuild() offers such a host the add link and never gives it the dash.
bool isUnlistedThisPc(const VNHost& host) { return host.isSelfClient() && host.remoteId() == u"-1"_s; }
}  // namespace

OperationItemWidget::Hooks& OperationItemWidget::hooks() {
  static Hooks instance;
  return instance;
}

OperationItemWidget::OperationItemWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _layout(new QHBoxLayout(this)) {
  setObjectName(u"OperationItemWidget"_s);
  setFixedHeight(kHeight);
  _layout->setContentsMargins(0, 0, kRightSpace, 0);
  _layout->setSpacing(0);
  rebuild();
}

OperationItemWidget::~OperationItemWidget() = default;

void OperationItemWidget::setOptions(Options options) {
  _options = std::move(options);
  rebuild();
  // The hover, selected and menu flags change only the painted background, which new children
  // alone would not refresh.
  update();
}

QColor OperationItemWidget::backgroundColor() const {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  // Hover is tested first, so a selected row under the pointer shows the hover colour.
  if (_options.hovered) return colors.fill2;
  if (_options.selected || _options.menuOpen) return colors.primaryLight;
  return colors.bg2;
}

QSize OperationItemWidget::sizeHint() const { return {QWidget::sizeHint().width(), kHeight}; }

void OperationItemWidget::rebuild() {
  while (QLayoutItem* item = _layout->takeAt(0)) {
    // Deletion is deferred because a rebuild can be set off by a tap on one of these children,
    // whose handler is then still running. The layout item belongs to us after takeAt() and can go
    // at once; stretches and spacings have no widget.
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  const std::shared_ptr<VNHost> host = _options.host;
  // Without a host the cell stays empty and paints only its background.
  if (!host) return;
  const Hooks& hook = hooks();
  const AppLocalizations& texts = getLocalizations(this);

  const bool control = VNHostViewModelExtension::supportControl(*host);
  const bool file = VNHostViewModelExtension::supportFile(*host);
  const bool extended = hook.isExtendScreenNow ? hook.isExtendScreenNow(*host) : host->extendScreenNow;
  // The power button needs an offline host with hardware information; an online host never gets
  // it.
  const bool powerOn = !host->isOnline() && host->hardwareInfo() != nullptr;
  const bool unlisted = isUnlistedThisPc(*host);
  const bool unattended =
      hook.showUnattendedFeature ? hook.showUnattendedFeature() : ShowFeatureMap::showUnattendedFeature();

  // The leading stretch takes the free width and pushes everything after it to the right edge.
  _layout->addStretch(1);
  if (unattended && unlisted) {
    QLabel* link = textLabel(u"addToList"_s, texts.addToDevices(), 12, this);
    link->setCursor(Qt::PointingHandCursor);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, kBlue);
    link->setPalette(palette);
    // The label takes the tap so it does not also open the detail panel.
    link->installEventFilter(this);
    _layout->addWidget(link);
    _layout->addSpacing(kTextGap);
  }
  if (extended) {
    QLabel* label = textLabel(u"extendedScreen"_s, texts.extendedScreenOpened(), 12, this);
    label->setToolTip(label->text());
    label->setMinimumWidth(0);
    // The Ignored policy lets the label shrink below its text in a narrow cell, and the maximum
    // width below stops it growing past the text. The tooltip still gives the whole wording when
    // it is cut.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMaximumWidth(label->fontMetrics().horizontalAdvance(label->text()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kBlue);
    label->setPalette(palette);
    _layout->addWidget(label);
    _layout->addSpacing(kTextGap);
  }
  // Each handler holds the host by shared pointer but reads _options.handle only when tapped, so
  // it uses the callback set last.
  auto handle = [this, host](DeviceHandleType type) {
    return [this, host, type] {
      if (_options.handle) _options.handle(host, type);
    };
  };
  if (!extended && control) {
    _layout->addWidget(new OperateIcon(kControlGlyph, texts.remoteDesktop(), handle(DeviceHandleType::control), this));
  }
  const bool partnerNotIos = host->fcStateInfo.has_value() && host->expressPlatform() != SystemType::ios;
  // A host with fcStateInfo on a platform other than iOS gets the file icon even while its screen
  // is extended or supportFile() is false. Others need file support and no extended screen: with
  // extended and file both true but no fcStateInfo, there is no icon.
  if ((!extended && file) || partnerNotIos) {
    _layout->addWidget(new OperateIcon(kFileGlyph, texts.remoteFile(), handle(DeviceHandleType::file), this));
  }
  if (powerOn) {
    PoweronIconWidget::Options power;
    power.host = host;
    power.isIconOnly = true;
    power.color = PexaThemeFunction::theme(this).text4;
    power.iconSize = 16;
    _layout->addWidget(new PoweronIconWidget(std::move(power), this));
  }
  if (!extended && !control && !file && !powerOn && !unlisted) {
    _layout->addWidget(textLabel(u"none"_s, u"-"_s, 12, this));
    _layout->addSpacing(kTextGap);
  }
}

bool OperationItemWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched->objectName() == u"addToList"_s) {
    // The press is swallowed as well as the release, since a press passed on would make the cell
    // the receiver of the click.
    if (event->type() == QEvent::MouseButtonPress) return true;
    // Only a left release is consumed; other buttons fall through to the default handling at the
    // end.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      const Hooks& hook = hooks();
      // A set hook replaces the real tracking event. Either way the tap is recorded before
      // addToList runs.
      if (hook.track) {
        hook.track(u"导航_设备"_s, u"设备列表_加入列表"_s);
      } else {
        TrackLog::Event track;
        track.clientPage = u"导航_设备"_s;
        track.action = u"设备列表_加入列表"_s;
        TrackLog::sendDataAnalysisEvent(track);
      }
      if (_options.addToList) _options.addToList(this, true, false);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void OperationItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  // A press that began in the cell can end outside it, and such a release is dropped.
  if (!_options.host || !rect().contains(event->position().toPoint())) return;
  if (event->button() == Qt::LeftButton) {
    if (_options.handle) _options.handle(_options.host, DeviceHandleType::detail);
  } else if (event->button() == Qt::RightButton) {
    if (_options.contextMenu) _options.contextMenu(_options.host, event->globalPosition().toPoint());
  }
}

void OperationItemWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QPainterPath path;
  // Rounded on the right only: the row's other cells continue on the left.
  path.moveTo(box.topLeft());
  path.lineTo(box.right() - kCornerRadius, box.top());
  // Qt counts angles anticlockwise from three o'clock, so starting at 90 and sweeping -90 runs
  // clockwise from the top to the right side. In a box 200 wide the top line ends at 194 and the
  // arc's square spans 188 to 200.
  path.arcTo(QRectF(box.right() - 2 * kCornerRadius, box.top(), 2 * kCornerRadius, 2 * kCornerRadius), 90, -90);
  path.lineTo(box.right(), box.bottom() - kCornerRadius);
  path.arcTo(
      QRectF(box.right() - 2 * kCornerRadius, box.bottom() - 2 * kCornerRadius, 2 * kCornerRadius, 2 * kCornerRadius),
      0, -90);
  path.lineTo(box.bottomLeft());
  path.closeSubpath();
  painter.fillPath(path, backgroundColor());
}

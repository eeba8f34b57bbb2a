#include "rd_shortcut_list_item_widget.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "icon/glyph_icon.h"
#include "l10n.h"
#include "icon/pexa_icon_data.h"
#include "pexa_theme_function.h"
#include "rd_shortcut_view_services.h"
#include "rd_tappable_item_widget.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLongPressMs = 100;
const QColor kDropHover = QColor::fromRgba(0xFF5991F7);

}  // namespace

QByteArray ShortcutDragData::encode() const { return (id + u'\n' + QString::number(index)).toUtf8(); }

std::optional<ShortcutDragData> ShortcutDragData::decode(const QByteArray& bytes) {
  const QStringList parts = QString::fromUtf8(bytes).split(u'\n');
  if (parts.size() != 2) return std::nullopt;
  bool ok = false;
  const qsizetype index = parts[1].toLongLong(&ok);
  if (!ok) return std::nullopt;
  return ShortcutDragData{parts[0], index};
}

RdShortcutListItemWidget::RdShortcutListItemWidget(std::shared_ptr<RemoteDesktopVM> session, Inputs inputs,
                                                   QWidget* parent)
    : QWidget(parent), _session(std::move(session)), _inputs(std::move(inputs)) {
  setAcceptDrops(true);
  if (_inputs.cell.isEmpty()) _inputs.cell = QSizeF(_inputs.itemWidth, _inputs.itemHeight);
  const QSize cell = _inputs.cell.toSize();
  setFixedSize(cell.width() + kBadgeOverlap, cell.height() + kBadgeOverlap);
  _name = new QLabel;
  _name->setAlignment(Qt::AlignCenter);
  _name->setWordWrap(true);
  _name->setAttribute(Qt::WA_TransparentForMouseEvents);
  _name->setContentsMargins(4, 0, 4, 0);
  RdTappableItemWidget::Options options;
  _button = new RdTappableItemWidget(options, _name, this);
  _button->setGeometry(kBadgeOverlap, kBadgeOverlap, cell.width(), cell.height());
  _button->installEventFilter(this);
  _badge = new QWidget(this);
  _badge->setGeometry(0, 0, 30, 30);
  _badge->setCursor(Qt::PointingHandCursor);
  auto* glyph = new GlyphIcon(GlyphIcon::Options{PexaIconData(0xE722), 16, QColor(Qt::white), {}}, _badge);
  glyph->setGeometry(0, 0, 16, 16);
  _badge->installEventFilter(this);
  _longPress = new QTimer(this);
  _longPress->setSingleShot(true);
  _longPress->setInterval(kLongPressMs);
  connect(_longPress, &QTimer::timeout, this, [this] { _startDrag(); });
  _refresh();
}

RdShortcutListItemWidget::~RdShortcutListItemWidget() = default;

void RdShortcutListItemWidget::_refresh() {
  const bool editMode = _session && _session->isEditMode;
  const bool isDragged = _session && _session->draggingShortcutId == _inputs.shortcutModel.id;
  _button->setVisible(!isDragged);
  _badge->setVisible(editMode && !isDragged);
  _badge->raise();
  const double fontSize = rdShortcutFontSize(this);
  QFont font = _name->font();
  font.setPixelSize(int(fontSize));
  _name->setFont(font);
  QString label = _session ? rdShortcutLabel(this, *_session, _inputs.shortcutModel) : QString();
  const bool twoLines = _inputs.cell.height() >= fontSize * 1.2 * 2;
  _name->setWordWrap(twoLines);
  const QFontMetrics metrics(font);
  const int width = std::max(0, int(_inputs.cell.width()) - 8);
  if (!twoLines) label = metrics.elidedText(label, Qt::ElideRight, width);
  _name->setText(label);
  _name->setStyleSheet(u"background: transparent; color: "_s + PexaThemeFunction::theme(this).text1.name(QColor::HexArgb) + u";"_s);
  RdTappableItemWidget::Options options = _button->options();
  options.enabled = _inputs.enabled;
  options.selectable = false;
  options.decoration = RdItemDecoration{_dragOver ? kDropHover : QColor::fromRgbF(1, 1, 1, 0.4), std::nullopt, 8};
  options.onPointerDown = _inputs.onPointerDown;
  options.onPointerUp = _inputs.onPointerUp;
  const QPointer<RdShortcutListItemWidget> self(this);
  options.onTapDown = [self] {
    if (self) rdHandleShortcutTap(self.data(), self->_session, self->_inputs.shortcutModel, true);
  };
  options.onTapUp = [self] {
    if (self) rdHandleShortcutTap(self.data(), self->_session, self->_inputs.shortcutModel, false);
  };
  _button->setOptions(options);
}

void RdShortcutListItemWidget::_handleDeleteShortcut() {
  if (!_session) return;
  const RdKeyboardShortcutModel shortcut = _inputs.shortcutModel;
  const std::shared_ptr<RemoteDesktopVM> session = _session;
  session->deleteShortcut(shortcut.id);
  RdShortcutViewServices::instance().trackEvent(u"快捷键_删除"_s, shortcut.getDisplayName(l10nZh()));
}

bool RdShortcutListItemWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _badge && event->type() == QEvent::MouseButtonRelease) {
    _handleDeleteShortcut();
    return true;
  }
  if (watched == _badge && event->type() == QEvent::MouseButtonPress) return true;
  if (watched == _button) {
    // Edit mode: the button reacts to nothing, a long press starts the drag.
    const bool canDrag = _session && _session->isEditMode && !_session->draggingShortcutId;
    if (event->type() == QEvent::MouseButtonPress && canDrag) {
      _pressPoint = static_cast<QMouseEvent*>(event)->position().toPoint() + _button->pos();
      _longPress->start();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      _longPress->stop();
    }
  }
  return QWidget::eventFilter(watched, event);
}

QPixmap RdShortcutListItemWidget::_dragImage() const {
  const QSize size(int(_inputs.itemWidth), int(_inputs.itemHeight));
  QPixmap pixmap(size * devicePixelRatioF());
  pixmap.setDevicePixelRatio(devicePixelRatioF());
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(rdShortcutBlue());
  painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 8, 8);
  painter.setPen(PexaThemeFunction::theme(this).text1);
  QFont font = _name->font();
  painter.setFont(font);
  const int flags = Qt::AlignCenter | (_inputs.itemHeight >= font.pixelSize() * 1.2 * 2 ? Qt::TextWordWrap : 0);
  painter.drawText(QRectF(4, 0, size.width() - 8, size.height()), flags,
                   _session ? rdShortcutLabel(this, *_session, _inputs.shortcutModel) : QString());
  return pixmap;
}

void RdShortcutListItemWidget::_startDrag() {
  if (!_session || !_session->isEditMode || _session->draggingShortcutId) return;
  const std::shared_ptr<RemoteDesktopVM> session = _session;
  const QString id = _inputs.shortcutModel.id;
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(ShortcutDragData::kMimeType), ShortcutDragData{id, _inputs.index}.encode());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setPixmap(_dragImage());
  drag->setHotSpot(_pressPoint - QPoint(kBadgeOverlap, kBadgeOverlap));
  session->setDraggingShortcutId(id);
  drag->exec(Qt::MoveAction);
  // Dropped or cancelled: the list may have rebuilt this item away meanwhile.
  session->setDraggingShortcutId(std::nullopt);
}

void RdShortcutListItemWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasFormat(QString::fromLatin1(ShortcutDragData::kMimeType))) return;
  event->acceptProposedAction();
  _dragOver = true;
  _refresh();
}

void RdShortcutListItemWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(QString::fromLatin1(ShortcutDragData::kMimeType))) event->acceptProposedAction();
}

void RdShortcutListItemWidget::dragLeaveEvent(QDragLeaveEvent* event) {
  Q_UNUSED(event)
  _dragOver = false;
  _refresh();
}

void RdShortcutListItemWidget::dropEvent(QDropEvent* event) {
  _dragOver = false;
  const auto data = ShortcutDragData::decode(event->mimeData()->data(QString::fromLatin1(ShortcutDragData::kMimeType)));
  if (!data || !_session) return;
  event->acceptProposedAction();
  const std::shared_ptr<RemoteDesktopVM> session = _session;
  const qsizetype target = _inputs.index;
  // The move rebuilds the grid, this item included: nothing of it is touched afterwards.
  QMetaObject::invokeMethod(session.get(), [session, id = data->id, target] { session->moveShortcut(id, target); },
                            Qt::QueuedConnection);
}

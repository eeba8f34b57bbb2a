#include "setup_navigation_widget.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "track_log.h"

namespace {

constexpr int kItemHeight = 36;
constexpr int kItemGap = 4;

void sendNavigationClick(SetupNavigationHandlerType type) {
  TrackLog::Event event;
  event.clientPage = QStringLiteral("导航_设置");
  event.action = setupNavigationLabel(type);
  TrackLog::sendDataAnalysisEvent(event);
}

}  // namespace

// --- SetupNavigationItem

SetupNavigationItem::SetupNavigationItem(SetupNavigationModel entry, std::function<void()> onTap, bool selected,
                                         QWidget* parent)
    : QWidget(parent), _entry(std::move(entry)), _onTap(std::move(onTap)), _selected(selected) {
  setFixedHeight(kItemHeight);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  GlyphIcon::Options icon;
  icon.icon = PexaIconData(_entry.icon);
  icon.size = 16;
  _icon = new GlyphIcon(std::move(icon));
  _title = new QLabel;
  QFont font = _title->font();
  font.setPixelSize(14);
  _title->setFont(font);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 0, 8, 0);
  layout->setSpacing(8);
  layout->addWidget(_icon);
  layout->addWidget(_title, 1);
  refresh();
}

void SetupNavigationItem::setSelected(bool selected) {
  if (_selected == selected) return;
  _selected = selected;
  refresh();
}

QString SetupNavigationItem::title() const { return _entry.title ? _entry.title(getLocalizations(this)) : QString(); }

void SetupNavigationItem::refresh() {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  const QColor text = _hovered || _selected ? palette.text1 : palette.text2;
  _title->setText(title());
  QPalette labelPalette = _title->palette();
  labelPalette.setColor(QPalette::WindowText, text);
  _title->setPalette(labelPalette);
  _icon->setColor(text);
  update();
}

void SetupNavigationItem::paintEvent(QPaintEvent* /*event*/) {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  QColor background = Qt::transparent;
  if (_hovered) {
    background = palette.fill2;
  } else if (_selected) {
    background = palette.primaryLight;
  }
  if (background.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void SetupNavigationItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _hovered = true;
  refresh();
}

void SetupNavigationItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  refresh();
}

void SetupNavigationItem::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

void SetupNavigationItem::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refresh();
}

// --- SetupNavigationWidget

SetupNavigationWidget::SetupNavigationWidget(SetupNavigationViewModel& model,
                                             std::function<void(SetupNavigationHandlerType)> onSelect, QWidget* parent)
    : QWidget(parent), _model(model), _onSelect(std::move(onSelect)) {
  setFixedWidth(kWidth);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* column = new QWidget;
  column->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(16, 16, 16, 16);
  columnLayout->setSpacing(0);
  _heading = new QLabel(getLocalizations(parent).setting());
  QFont headingFont = _heading->font();
  headingFont.setPixelSize(18);
  headingFont.setBold(true);
  _heading->setFont(headingFont);
  _heading->setFixedHeight(32);
  columnLayout->addWidget(_heading);
  columnLayout->addSpacing(8);
  _list = new QWidget;
  _listLayout = new QVBoxLayout(_list);
  _listLayout->setContentsMargins(0, 0, 0, 0);
  _listLayout->setSpacing(kItemGap);
  columnLayout->addWidget(_list);
  columnLayout->addStretch(1);
  scroll->setWidget(column);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 1, 0);
  layout->addWidget(scroll);
  connect(&_model, &SetupNavigationViewModel::changed, this, &SetupNavigationWidget::rebuild);
  rebuild();
}

QList<SetupNavigationItem*> SetupNavigationWidget::items() const { return _items; }

void SetupNavigationWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) _heading->setText(getLocalizations(this).setting());
}

void SetupNavigationWidget::rebuild() {
  const SetupNavigationHandlerType selected = _model.selectedHandlerType();
  const QList<SetupNavigationModel> listed = _model.navigations();
  // Only the selection moved: the items stay and change their mark.
  bool sameList = listed.size() == _items.size();
  for (qsizetype i = 0; sameList && i < listed.size(); ++i) sameList = listed[i].type == _items[i]->type();
  if (sameList) {
    for (SetupNavigationItem* item : std::as_const(_items)) item->setSelected(item->type() == selected);
    return;
  }
  // A tap may be what rebuilds the column, so the old items go once their events are done; they
  // stay children of the list meanwhile (an orphaned item would turn into a window of its own).
  for (SetupNavigationItem* item : std::as_const(_items)) {
    _listLayout->removeWidget(item);
    item->hide();
    item->deleteLater();
  }
  _items.clear();
  for (const SetupNavigationModel& entry : listed) {
    const SetupNavigationHandlerType type = entry.type;
    auto* item = new SetupNavigationItem(entry, [this, type] {
      sendNavigationClick(type);
      if (_onSelect) _onSelect(type);
    }, type == selected, _list);
    _listLayout->addWidget(item);
    _items << item;
  }
}

void SetupNavigationWidget::paintEvent(QPaintEvent* /*event*/) {
  // The divider along the right edge.
  QPainter painter(this);
  painter.setPen(vn::kit::theme(this).border1);
  painter.drawLine(width() - 1, 0, width() - 1, height());
}

#include "remote_tpl_dialog.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "remote_tpl_pages.h"
#include "router_dialog.h"
#include "text/pexa_link.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kNavItemHeight = 36;
constexpr int kFooterHeight = 64;

// The navigation column with a border on its right side.
class RemoteTplNavColumn final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setPen(vn::kit::theme(this).border2);
    painter.drawLine(width() - 1, 0, width() - 1, height());
  }
};

}  // namespace

// --- RemoteTplNavItem

RemoteTplNavItem::RemoteTplNavItem(RemoteTplNavModel entry, bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _entry(std::move(entry)), _selected(selected), _onTap(std::move(onTap)) {
  setMinimumHeight(kNavItemHeight);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  _label = new QLabel;
  QFont font = _label->font();
  font.setPixelSize(14);
  _label->setFont(font);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 0, 12, 0);
  layout->addWidget(_label, 1);
  refresh();
}

QString RemoteTplNavItem::text() const { return _entry.label ? _entry.label(getLocalizations(this)) : QString(); }

void RemoteTplNavItem::setSelected(bool selected) {
  if (_selected == selected) return;
  _selected = selected;
  refresh();
}

void RemoteTplNavItem::refresh() {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  _label->setText(text());
  QPalette labelPalette = _label->palette();
  labelPalette.setColor(QPalette::WindowText, _hovered || _selected ? palette.text1 : palette.text2);
  _label->setPalette(labelPalette);
  update();
}

void RemoteTplNavItem::paintEvent(QPaintEvent* /*event*/) {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  QColor background = Qt::transparent;
  if (_selected) {
    background = palette.primaryLight;
  } else if (_hovered) {
    background = palette.fill2;
  }
  if (background.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void RemoteTplNavItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _hovered = true;
  refresh();
}

void RemoteTplNavItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  refresh();
}

void RemoteTplNavItem::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
    const std::function<void()> tap = _onTap;
    tap();
  }
}

// --- RemoteTplDialog

RemoteTplDialog::RemoteTplDialog(std::shared_ptr<RemoteTplViewModel::Services> services, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"RemoteTplDialog"_s);
  _viewModel = new RemoteTplViewModel(this, std::move(services), this);
  const AppLocalizations& texts = getLocalizations(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* body = new QWidget;
  body->setFixedHeight(kBodyHeight);
  auto* bodyRow = new QHBoxLayout(body);
  bodyRow->setContentsMargins(0, 0, 0, 0);
  bodyRow->setSpacing(0);

  auto* nav = new RemoteTplNavColumn;
  nav->setFixedWidth(kNavWidth);
  auto* navColumn = new QVBoxLayout(nav);
  navColumn->setContentsMargins(12, 12, 12, 12);
  navColumn->setSpacing(4);
  for (const RemoteTplNavModel& entry : _viewModel->navigations()) {
    const RemoteTplNavHandlerType type = entry.type;
    auto* item = new RemoteTplNavItem(entry, type == _selected, [this, type] { selectPage(type); });
    navColumn->addWidget(item);
    _navItems.append(item);
  }
  navColumn->addStretch(1);
  bodyRow->addWidget(nav);

  _scroll = new QScrollArea;
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setAutoFillBackground(false);
  _scroll->viewport()->setAutoFillBackground(false);
  bodyRow->addWidget(_scroll, 1);
  outer->addWidget(body);

  _footer = new QWidget;
  _footer->setObjectName(u"remoteTplFooter"_s);
  _footer->setFixedHeight(kFooterHeight);
  auto* footRow = new QHBoxLayout(_footer);
  footRow->setContentsMargins(20, 0, 20, 0);
  footRow->setSpacing(16);
  auto* tip = new QLabel(texts.remoteTplSettingTips());
  tip->setObjectName(u"remoteTplSettingTips"_s);
  QFont small = tip->font();
  small.setPixelSize(12);
  tip->setFont(small);
  tip->setWordWrap(true);
  QPalette tipPalette = tip->palette();
  tipPalette.setColor(QPalette::WindowText, vn::kit::theme(this).text3);
  tip->setPalette(tipPalette);
  footRow->addWidget(tip, 1, Qt::AlignVCenter);
  PexaLink::Options link;
  link.title = texts.recoverDefaultSetup();
  link.onTap = [this] {
    if (_viewModel) _viewModel->restoreDefaults();
  };
  _restore = new PexaLink(std::move(link));
  footRow->addWidget(_restore, 0, Qt::AlignVCenter);
  PexaButtonOptions save;
  save.text = texts.save();
  save.type = BtnType::primary;
  save.height = 32;
  save.disabled = true;
  save.onTap = [this] {
    if (_viewModel) _viewModel->save();
  };
  _save = new PexaButton(std::move(save));
  footRow->addWidget(_save, 0, Qt::AlignVCenter);
  outer->addWidget(_footer);

  connect(_viewModel, &RemoteTplViewModel::canSaveChanged, this, &RemoteTplDialog::refreshSave);
  selectPage(RemoteTplNavHandlerType::desktop);
  _viewModel->load();
}

RemoteTplDialog::~RemoteTplDialog() = default;

void RemoteTplDialog::refreshSave() {
  PexaButtonOptions options = _save->options();
  options.disabled = !(_viewModel && _viewModel->canSave());
  _save->setOptions(std::move(options));
}

void RemoteTplDialog::selectPage(RemoteTplNavHandlerType type) {
  _selected = type;
  for (RemoteTplNavItem* item : std::as_const(_navItems)) item->setSelected(item->type() == type);
  // Pages not shown are not kept: a page comes back built from the current record.
  if (QWidget* old = _scroll->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  _page = createRemoteTplPage(type, _viewModel);
  _scroll->setWidget(_page);
  // The scroll area fills what it shows by default; the page stays on the card's colour.
  _page->setAutoFillBackground(false);
}

QWidget* RemoteTplDialog::buildCard(QWidget* context, std::shared_ptr<RemoteTplViewModel::Services> services) {
  PexaAlertDialog::Options card;
  card.context = context;
  card.title = getLocalizations(context).remoteTpl();
  card.showCloseButton = true;
  card.width = kWidth;
  card.maxHeight = 720;
  // The navigation column's border and the footer run the card's full width.
  card.padding = QMargins();
  card.headerPadding = QMargins(20, 0, 20, 0);
  card.bodyPadding = QMargins();
  card.bodyWidget = new RemoteTplDialog(std::move(services));
  card.showFooter = false;
  return new PexaAlertDialog(std::move(card));
}

QCoro::Task<> RemoteTplDialog::show(QWidget* context, std::shared_ptr<RemoteTplViewModel::Services> services) {
  RouterDialog::DialogOptions route;
  route.name = u"/remoteTpl"_s;
  QCoro::Task<QVariant> showing = RouterDialog::showDialog(
      [services](QWidget* where) -> QWidget* { return buildCard(where, services); }, context, route);
  co_await std::move(showing);
}

#include "log_entry_list.h"

#include <QtGui/QPainter>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "icon/glyph_icon.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFooterSpace = 16;
constexpr int kFooterSpinner = 24;

}  // namespace

// ---- model ----

void LogEntryModel::setEntries(QList<LogEntryLook> looks) {
  const qsizetype before = _looks.size();
  bool extends = looks.size() >= before;
  for (qsizetype i = 0; extends && i < before; ++i) {
    extends = looks.at(i).time == _looks.at(i).time && looks.at(i).text == _looks.at(i).text &&
              looks.at(i).hardwareName == _looks.at(i).hardwareName;
  }
  if (!extends) {
    beginResetModel();
    _looks = std::move(looks);
    endResetModel();
    return;
  }
  if (looks.size() == before) return;
  // The entry that used to be last loses its bottom edge.
  if (before > 0) Q_EMIT dataChanged(index(int(before - 1)), index(int(before - 1)));
  beginInsertRows({}, int(before), int(looks.size() - 1));
  _looks = std::move(looks);
  endInsertRows();
}

void LogEntryModel::appendEntries(const QList<LogEntryLook>& looks) {
  if (looks.isEmpty()) return;
  const int before = int(_looks.size());
  if (before > 0) Q_EMIT dataChanged(index(before - 1), index(before - 1));
  beginInsertRows({}, before, before + int(looks.size()) - 1);
  _looks += looks;
  endInsertRows();
}

void LogEntryModel::setFooter(Footer footer) {
  if (footer == _footer) return;
  const int row = int(_looks.size());
  if (_footer == Footer::none) {
    beginInsertRows({}, row, row);
    _footer = footer;
    endInsertRows();
  } else if (footer == Footer::none) {
    beginRemoveRows({}, row, row);
    _footer = footer;
    endRemoveRows();
  } else {
    _footer = footer;
    Q_EMIT dataChanged(index(row), index(row));
  }
}

int LogEntryModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return int(_looks.size()) + (_footer == Footer::none ? 0 : 1);
}

QVariant LogEntryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (isFooter(index.row())) return role == footerRole ? QVariant(int(_footer)) : QVariant();
  const LogEntryLook& look = _looks.at(index.row());
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return log_entry::spokenText(look, l10n());
  return {};
}

// ---- delegate ----

LogEntryDelegate::LogEntryDelegate(QWidget* view) : QStyledItemDelegate(view), _view(view) {}

QSize LogEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const LogEntryModel*>(index.model());
  if (!model) return QStyledItemDelegate::sizeHint(option, index);
  const int width = option.rect.width();
  if (model->isFooter(index.row())) {
    return {width, 2 * kFooterSpace + (model->footer() == LogEntryModel::Footer::spinner ? kFooterSpinner : 0)};
  }
  const LogEntryLook& look = model->entries().at(index.row());
  int h = log_entry::height(look);
  if (index.row() == 0) h += kEdge;
  else if (look.showDate) h += kNewDay;
  if (index.row() == model->entries().size() - 1) h += kEdge;
  return {width, h};
}

void LogEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const LogEntryModel*>(index.model());
  if (!model || model->isFooter(index.row())) return;
  const LogEntryLook& look = model->entries().at(index.row());
  const int top = option.rect.top() + (index.row() == 0 ? kEdge : (look.showDate ? kNewDay : 0));
  const QRect column(option.rect.left() + kSide, top, option.rect.width() - 2 * kSide, log_entry::height(look));
  log_entry::paint(*painter, column, look, PexaThemeFunction::theme(_view), _view, getLocalizations(_view));
}

// ---- card ----

LogEntryListView::LogEntryListView(QWidget* parent) : QWidget(parent) {
  setObjectName(u"logEntryCard"_s);
  _stack = new QStackedLayout(this);
  _stack->setContentsMargins(0, 0, 0, 0);

  _loading = new QWidget(this);
  _loading->setObjectName(u"logLoading"_s);
  auto* loadingColumn = new QVBoxLayout(_loading);
  loadingColumn->addWidget(new DetailLoadingWidget(36, _loading), 0, Qt::AlignCenter);
  _stack->addWidget(_loading);

  _empty = buildEmpty();
  _stack->addWidget(_empty);

  _list = new QListView(this);
  _list->setObjectName(u"logEntries"_s);
  _list->setFrameShape(QFrame::NoFrame);
  _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  _list->setSelectionMode(QAbstractItemView::NoSelection);
  _list->setFocusPolicy(Qt::NoFocus);
  _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _list->setMouseTracking(false);
  // Laid out in one pass: a batched layout starts over at each added page and meanwhile clamps the
  // scroll position to the rows laid out so far, throwing the reader back up the list.
  _list->setLayoutMode(QListView::SinglePass);
  _list->viewport()->setAutoFillBackground(false);
  _list->setAutoFillBackground(false);
  _list->setStyleSheet(u"QListView { background: transparent; }"_s);
  _model = new LogEntryModel(_list);
  _list->setModel(_model);
  _list->setItemDelegate(new LogEntryDelegate(_list));
  _stack->addWidget(_list);
  connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &LogEntryListView::scrolled);
  // A first page shorter than the card cannot be scrolled: its length change asks too.
  connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LogEntryListView::scrolled);
  _stack->setCurrentWidget(_loading);
}

QWidget* LogEntryListView::buildEmpty() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* box = new QWidget(this);
  box->setObjectName(u"logEmpty"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addSpacing(150);
  column->addWidget(new GlyphIcon({.icon = PexaIconData(59090, PexaIconData::pexaColorIconFamily()),
                                   .size = 100,
                                   .color = std::nullopt,
                                   .themeColor = {}},
                                  box),
                    0, Qt::AlignHCenter);
  column->addSpacing(20);
  vn::kit::KitText::Options text;
  text.text = texts.noDataAvailable();
  text.style = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = 1.4166666666666667};
  text.colorRole = &PexaThemeExtension::text2;
  text.alignment = Qt::AlignHCenter | Qt::AlignTop;
  auto* label = new vn::kit::KitText(text, box);
  label->setObjectName(u"logEmptyText"_s);
  label->setAccessibleName(texts.noDataAvailable());
  column->addWidget(label);
  column->addStretch(1);
  return box;
}

void LogEntryListView::showLoading() {
  _stack->setCurrentWidget(_loading);
  update();
}

void LogEntryListView::showEntries(QList<LogEntryLook> looks, LogEntryModel::Footer footer) {
  if (looks.isEmpty()) {
    _model->setFooter(LogEntryModel::Footer::none);
    _model->setEntries({});
    _stack->setCurrentWidget(_empty);
    update();
    return;
  }
  _model->setEntries(std::move(looks));
  showFooter(footer);
  _stack->setCurrentWidget(_list);
  update();
}

void LogEntryListView::appendEntries(const QList<LogEntryLook>& looks, LogEntryModel::Footer footer) {
  if (_model->entries().isEmpty()) {
    showEntries(looks, footer);
    return;
  }
  // The rows go in before the footer row, which keeps its place at the end.
  _model->appendEntries(looks);
  showFooter(footer);
  _stack->setCurrentWidget(_list);
}

void LogEntryListView::showFooter(LogEntryModel::Footer footer) {
  _model->setFooter(footer);
  const QModelIndex footerIndex = _model->index(int(_model->entries().size()));
  if (footer == LogEntryModel::Footer::spinner && footerIndex.isValid() && !_list->indexWidget(footerIndex)) {
    auto* holder = new QWidget;
    auto* row = new QVBoxLayout(holder);
    row->setContentsMargins(0, kFooterSpace, 0, kFooterSpace);
    row->addWidget(new DetailLoadingWidget(kFooterSpinner, holder), 0, Qt::AlignCenter);
    _list->setIndexWidget(footerIndex, holder);
  }
}

bool LogEntryListView::isLoadingShown() const { return _stack->currentWidget() == _loading; }

bool LogEntryListView::isEmptyShown() const { return _stack->currentWidget() == _empty; }

int LogEntryListView::distanceToEnd() const {
  const QScrollBar* bar = _list->verticalScrollBar();
  return bar->maximum() - bar->value();
}

void LogEntryListView::paintEvent(QPaintEvent*) {
  if (_stack->currentWidget() != _list) return;  // transparent, square corners
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::theme(this).bg4);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

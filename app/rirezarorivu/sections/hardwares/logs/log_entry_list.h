#pragma once

#include <QtCore/QAbstractListModel>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QWidget>

#include "electric_log_item_widget.h"

class QListView;
class QStackedLayout;

// The entries of a paged log as rows of an item view: only the rows in view are painted, each
// with its own headings, and an optional footer row after the last one.
class LogEntryModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  enum class Footer { none, space, spinner };
  enum Role { lookRole = Qt::UserRole + 1, footerRole };

  using QAbstractListModel::QAbstractListModel;

  // Entries already shown keep their rows; the rest are added after them.
  void setEntries(QList<LogEntryLook> looks);
  // Rows added after the shown ones, without looking at those again.
  void appendEntries(const QList<LogEntryLook>& looks);
  void setFooter(Footer footer);
  Footer footer() const { return _footer; }
  const QList<LogEntryLook>& entries() const { return _looks; }
  bool isFooter(int row) const { return _footer != Footer::none && row == _looks.size(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<LogEntryLook> _looks;
  Footer _footer = Footer::none;
};

// Paints an entry row: 20 at the sides, 24 above the first entry and below the last, 28 above an
// entry that starts a new day.
class LogEntryDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit LogEntryDelegate(QWidget* view);

  static constexpr int kSide = 20;
  static constexpr int kEdge = 24;
  static constexpr int kNewDay = 28;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QWidget* _view;
};

// The card of a log page: the spinner until a page arrived, the empty picture and "No Data" for
// none, else the entries on the card fill with rounded corners.
class LogEntryListView final : public QWidget {
  Q_OBJECT

 public:
  explicit LogEntryListView(QWidget* parent = nullptr);

  void showLoading();
  void showEntries(QList<LogEntryLook> looks, LogEntryModel::Footer footer);
  // More entries after those shown (a later page).
  void appendEntries(const QList<LogEntryLook>& looks, LogEntryModel::Footer footer);

  bool isLoadingShown() const;
  bool isEmptyShown() const;
  QListView* list() const { return _list; }
  LogEntryModel* model() const { return _model; }
  QWidget* emptyView() const { return _empty; }
  // Pixels from the current scroll offset to the end of the list.
  int distanceToEnd() const;

 Q_SIGNALS:
  // A scroll movement, or the list's length changed.
  void scrolled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* buildEmpty();
  void showFooter(LogEntryModel::Footer footer);

  QStackedLayout* _stack = nullptr;
  QWidget* _loading = nullptr;
  QWidget* _empty = nullptr;
  QListView* _list = nullptr;
  LogEntryModel* _model = nullptr;
};

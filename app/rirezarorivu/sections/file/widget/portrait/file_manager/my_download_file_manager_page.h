#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "local_file_manager_vm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TransferGlyphButton;

// One item of the downloads manager's bottom bar.
struct LocalFileManagerBottomItem {
  int glyph = 0;
  QString text;
  bool enabled = true;
};

// The bottom bar of the selection mode: its items in a row, each with its icon beside its text in
// a wide layout and above it otherwise. A disabled item shows the disabled colour and ignores taps.
class LocalFileManagerBottomBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 56;

  LocalFileManagerBottomBar(QList<LocalFileManagerBottomItem> items, std::function<void(int index)> onTap, bool isWide,
                            QWidget* parent = nullptr);
  const QList<LocalFileManagerBottomItem>& items() const { return _items; }
  QRect itemRect(int index) const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QList<LocalFileManagerBottomItem> _items;
  std::function<void(int index)> _onTap;
  bool _isWide;
};

// The downloads manager's screen for one view model: the navigation bar, the search row with the
// sort menu, the entries (or the empty placeholder) and, in selection mode, the bottom bar.
class _LocalFileManagerWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 56;
  static constexpr int kFolderGlyph = 0xE6CB;

  _LocalFileManagerWidget(LocalFileManagerVM* viewModel, std::function<void()> onClose, bool isWide,
                          QWidget* parent = nullptr);

  LocalFileManagerVM* viewModel() const { return _vm; }
  QLabel* title() const { return _title; }
  QLineEdit* searchField() const { return _search; }
  QPushButton* editButton() const { return _edit; }
  QPushButton* cancelButton() const { return _cancel; }
  QPushButton* selectAllButton() const { return _selectAll; }
  QPushButton* sortButton() const { return _sort; }
  QWidget* emptyView() const { return _empty; }
  QWidget* loadingView() const { return _loading; }
  LocalFileManagerBottomBar* bottomBar() const { return _bottomBar; }
  QList<QWidget*> rowWidgets() const { return _rows; }
  // The list rows' gestures (also the tests' way in).
  void tapRow(int index);
  void longPressRow(int index);
  void goBack();
  void onBottomItem(int index);

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void rebuild();
  void track(const QString& action, const QString& value = {}) const;
  void hideKeyboard();
  QCoro::Task<> saveSelectedToAlbum();
  void confirmDelete();

  QPointer<LocalFileManagerVM> _vm;
  std::function<void()> _onClose;
  bool _isWide;
  QLabel* _title = nullptr;
  QPushButton* _back = nullptr;
  QPushButton* _edit = nullptr;
  QPushButton* _cancel = nullptr;
  QPushButton* _selectAll = nullptr;
  QLineEdit* _search = nullptr;
  QPushButton* _sort = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _listHost = nullptr;
  QVBoxLayout* _listLayout = nullptr;
  QWidget* _empty = nullptr;
  QWidget* _loading = nullptr;
  LocalFileManagerBottomBar* _bottomBar = nullptr;
  QList<QWidget*> _rows;
};

// The entry of the downloads manager: makes its view model, starts the first load without waiting
// and shows the manager for it, rebuilt on every notification.
class MyDownloadFileManagerPage final : public QWidget {
  Q_OBJECT

 public:
  MyDownloadFileManagerPage(std::function<void()> onClose, bool isWide, QWidget* parent = nullptr,
                            MyDownloadFileManagerVM::DownloadDir downloadDir = {});
  ~MyDownloadFileManagerPage() override;

  MyDownloadFileManagerVM* viewModel() const { return _vm.get(); }
  _LocalFileManagerWidget* manager() const { return _manager; }

 private:
  std::unique_ptr<MyDownloadFileManagerVM> _vm;
  _LocalFileManagerWidget* _manager = nullptr;
};

#pragma once

#include <QtWidgets/QWidget>

class HostManagerVm;
class PexaIconButton;
class PexaInput;
class PexaPopupMenu;
class QLabel;

// The paging bar under the host table: previous, the page number (a field while editing), the
// page count, next and the page-size menu. Page, size, the editing face and the hover flags live
// in the host list view model.
class DeviceListPager final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kThreshold = 20;
  static constexpr int kBox = 32;
  static inline const QList<int> kPageSizes = {20, 50, 100, 150, 200};

  explicit DeviceListPager(HostManagerVm& vm, QWidget* parent = nullptr);
  ~DeviceListPager() override;

  // Reads the view model again.
  void refresh();

  PexaIconButton* previousButton() const { return _previous; }
  PexaIconButton* nextButton() const { return _next; }
  QWidget* pageNumberBox() const { return _number; }
  PexaInput* pageNumberField() const { return _field; }
  QLabel* pageCountLabel() const { return _count; }
  QWidget* pageSizeLabel() const { return _size; }
  PexaPopupMenu* pageSizeMenu() const { return _sizeMenu; }
  QString pageSizeText() const;

  void startEditing();
  void finishEditing();
  void choosePageSize(int size);

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildSizeMenu();

  HostManagerVm& _vm;
  PexaIconButton* _previous = nullptr;
  PexaIconButton* _next = nullptr;
  QWidget* _number = nullptr;
  PexaInput* _field = nullptr;
  QLabel* _count = nullptr;
  QWidget* _size = nullptr;
  PexaPopupMenu* _sizeMenu = nullptr;
  bool _finishing = false;

  Q_DISABLE_COPY_MOVE(DeviceListPager)
};

#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class FileFlashTransferNotifier;
struct FileFlashTransferProgressModel;
class FileTransferProgressWidget;
class QLabel;

// The flash-transfer window's line for the file shown as current: its name, what it is doing and
// how far, a thin bar, and at the right end the action text (cancel while it can still be
// stopped, else how it ended).
class FileFlashTransferProgressWidget final : public QWidget {
  Q_OBJECT

 public:
  using Entry = std::shared_ptr<FileFlashTransferProgressModel>;

  static constexpr QRgb kActionHoverColor = 0xFF5991F7;
  static constexpr int kBarHeight = 3;

  explicit FileFlashTransferProgressWidget(std::function<void(const Entry& file)> onCancel, QWidget* parent = nullptr);

  // Shows `file` (none: an empty line with "Cancel").
  void setFile(Entry file);
  // Shows the notifier's file to show now and after each change of it.
  void followNotifier(FileFlashTransferNotifier* notifier);
  const Entry& file() const { return _file; }

  // The texts shown: status and percentage run together, as drawn.
  QString nameText() const { return _name; }
  QString statusText() const;
  QString actionText() const;
  bool isActionHovered() const { return _actionHovered; }
  FileTransferProgressWidget* bar() const { return _bar; }
  QLabel* actionLabel() const { return _action; }

  // The bar's fraction for `file`: 0 with none, 1 once transferred, else the share done, at least
  // 0.01 (also for an empty file) and at most 1.
  static double barValue(const Entry& file);

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool canCancel() const;
  void refresh();
  void placeName();

  std::function<void(const Entry& file)> _onCancel;
  Entry _file;
  QString _name;
  bool _actionHovered = false;
  QLabel* _nameLabel = nullptr;
  QLabel* _status = nullptr;
  QLabel* _percentage = nullptr;
  QLabel* _action = nullptr;
  FileTransferProgressWidget* _bar = nullptr;
};

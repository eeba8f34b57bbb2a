#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "file_transfer_enums.h"

class FileFlashTransferNotifier;
class QLabel;

// The flash-transfer window's bottom bar: files waiting (failed ones included) on the left,
// completed on the right; resting the pointer on a half opens its history list.
class FileFlashTransferHistoryWidget final : public QWidget {
  Q_OBJECT

 public:
  FileFlashTransferHistoryWidget(std::function<void(FileTransferInfoType)> onHoverEnter,
                                 std::function<void(FileTransferInfoType)> onHoverExit, QWidget* parent = nullptr);

  // The flash-transfer notifier's list sizes.
  void setTransferCounts(qsizetype waiting, qsizetype failed, qsizetype completed);
  // Counts the notifier's pending, failed and completed files now and after each change of it.
  void followNotifier(FileFlashTransferNotifier* notifier);
  QString waitingText() const;
  QString completedText() const;
  QWidget* waitingHalf() const { return _waitingHalf; }
  QWidget* completedHalf() const { return _completedHalf; }

  static constexpr int kHeight = 36;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(FileTransferInfoType)> _onHoverEnter;
  std::function<void(FileTransferInfoType)> _onHoverExit;
  QWidget* _waitingHalf = nullptr;
  QWidget* _completedHalf = nullptr;
  QLabel* _waitingLabel = nullptr;
  QLabel* _completedLabel = nullptr;
  qsizetype _waitingCount = -1;
  qsizetype _completedCount = -1;
};

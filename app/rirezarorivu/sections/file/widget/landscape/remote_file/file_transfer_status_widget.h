#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "file_transfer_item.h"
#include "file_transfer_list_widget.h"

class FileIconWidget;
class FileTransferProgressWidget;
class TransferGlyphButton;

// The strip below the two panes that follows one transfer of the queue: the running one, else
// the last that ran. File, direction, progress, speed and time left or the final status, with
// pause or resume, cancel and the button that opens the transfer list. Hidden without an item.
class FileTransferStatusWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onOpenList;
    std::function<void(const FileTransferItem::Ptr& item)> onShownItem;
  };

  static constexpr int kHeight = 48;
  static constexpr int kDirectionGlyph = 0xE750;
  static constexpr int kOpenListGlyph = 0xE645;
  static constexpr int kNarrowWindow = 950;
  static constexpr int kNarrowBar = 150;
  static constexpr int kWideBar = 276;
  static const QString kTrackAction;

  FileTransferStatusWidget(Options options, FileTransferViewParts parts, QWidget* parent = nullptr);

  // Reads the queue's item to show again; the queue's notifications call it.
  void rebuild();
  const FileTransferItem::Ptr& shownItem() const { return _item; }

  QString fileName() const { return _fileName; }
  // The size of a transferred file (empty for a folder), else empty.
  QString sizeText() const { return _size; }
  QString statusText() const { return _status; }
  QString speedText() const { return _speed; }
  QString remainingText() const { return _remaining; }
  QString pausedText() const { return _paused; }
  int directionTurn() const { return _turn; }
  QColor directionColor() const;
  bool showsDirection() const { return _showProgress; }
  FileTransferProgressWidget* bar() const { return _bar; }
  FileIconWidget* icon() const { return _icon; }
  TransferGlyphButton* pauseResumeButton() const { return _pauseResume; }
  TransferGlyphButton* cancelButton() const { return _cancel; }
  TransferGlyphButton* openListButton() const { return _openList; }

  // QWidget
  QSize sizeHint() const override { return {800, kHeight}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  void track(const QString& value) const;

  Options _options;
  FileTransferViewParts _parts;
  FileTransferItem::Ptr _item;
  QString _fileName;
  QString _size;
  QString _status;
  QString _speed;
  QString _remaining;
  QString _paused;
  int _turn = 0;
  bool _showProgress = false;
  // Where the painted texts go, from place().
  QRectF _nameBox;
  QRectF _sizeBox;
  QRectF _statusBox;
  QRectF _glyphBox;
  QRectF _speedBox;
  QRectF _remainingBox;
  QRectF _pausedBox;
  FileIconWidget* _icon = nullptr;
  FileTransferProgressWidget* _bar = nullptr;
  TransferGlyphButton* _pauseResume = nullptr;
  TransferGlyphButton* _cancel = nullptr;
  TransferGlyphButton* _openList = nullptr;
};

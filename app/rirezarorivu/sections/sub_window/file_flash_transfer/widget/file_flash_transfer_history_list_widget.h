#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "file_transfer_enums.h"

class FileFlashTransferNotifier;
class QScrollArea;
class QVBoxLayout;
struct FileFlashTransferProgressModel;

// The popup over one half of the flash-transfer window's history bar: the completed files, or the
// waiting ones followed by the failed ones, each row with its state's action glyph (cancel a
// waiting file, retry a failed one; none for a completed file).
class FileFlashTransferHistoryListWidget final : public QWidget {
  Q_OBJECT

 public:
  using Entry = std::shared_ptr<FileFlashTransferProgressModel>;

  struct Callbacks {
    std::function<void()> onPointerEnter;
    std::function<void()> onPointerExit;
    // The glyph of a row was clicked; the window decides what the file's state asks for.
    std::function<void(const Entry& file)> onRowAction;
  };

  static constexpr int kMaxWidth = 212;
  static constexpr int kMaxHeight = 107;
  static constexpr int kRowHeight = 32;
  static constexpr QRgb kGlyphHoverColor = 0xFF5991F7;

  FileFlashTransferHistoryListWidget(FileTransferInfoType kind, Callbacks callbacks, QWidget* parent = nullptr);

  // The files of this kind now and after each change of the notifier.
  void followNotifier(FileFlashTransferNotifier* notifier);
  void setFiles(QList<Entry> files);
  const QList<Entry>& files() const { return _files; }
  FileTransferInfoType kind() const { return _kind; }
  // The action glyph of a state; 0 for a transferred file, which has none.
  static int glyphFor(const Entry& file);
  // The rows' glyph buttons, in row order (none for a transferred file's row).
  QWidget* glyphOfRow(int row) const;
  QScrollArea* scrollArea() const { return _scroll; }
  // The box drawn inside the widget's shadow margins.
  QRect boxRect() const;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();

  FileTransferInfoType _kind;
  Callbacks _callbacks;
  QList<Entry> _files;
  QScrollArea* _scroll = nullptr;
  QWidget* _content = nullptr;
  QVBoxLayout* _rows = nullptr;
};

#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class BrowseController;
class QLabel;

// The transfer button of the title row: what a click would move, and which way.
class FileTransferButton final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 32;
  static constexpr int kNothingGlyph = 0xE6D0;
  static constexpr int kArrowGlyph = 0xE752;
  static constexpr QRgb kActiveColor = 0xFF3773F5;

  struct Looks {
    QString text;
    int glyph = kNothingGlyph;
    bool turned = false;
    // The icon before the text.
    bool iconFirst = false;
    bool active = false;
  };

  FileTransferButton(std::function<void()> onTap, QWidget* parent = nullptr);

  void setLooks(Looks looks);
  const Looks& looks() const { return _looks; }
  QColor fillColor() const;

  // QWidget
  QSize sizeHint() const override { return {kWidth, kHeight}; }

 protected:
  // QWidget
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> _onTap;
  Looks _looks;
};

// The row above the two panes: each side's name with its selection count, and between them the
// transfer button, whose text, arrow and colour say what a click will do.
class FileListTitleWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int localSelectedCount = 0;
    int remoteSelectedCount = 0;
    bool isLocalActive = true;
    std::function<void()> onTransferTap;
    // Both sides' workspaces; none reads as neither at its drives root, nothing selected.
    const BrowseController* controller = nullptr;
  };

  static constexpr int kHeight = 60;

  explicit FileListTitleWidget(Options options, QWidget* parent = nullptr);

  // The two-pane view building the row again with fresh inputs.
  void setOptions(Options options);
  // True while files from outside the window are dragged over the remote pane.
  void setDragOverRemote(bool over);
  bool isDragOverRemote() const { return _dragOverRemote; }

  FileTransferButton* transferButton() const { return _button; }
  QLabel* localName() const { return _localName; }
  QLabel* localCount() const { return _localCount; }
  QLabel* remoteName() const { return _remoteName; }
  QLabel* remoteCount() const { return _remoteCount; }

  // The button's looks for the given state.
  static FileTransferButton::Looks looksFor(bool localAtRoot, bool remoteAtRoot, bool hasSelection, bool isLocalActive,
                                            bool drag, const QWidget* context);

  // QWidget
  QSize sizeHint() const override { return {800, kHeight}; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void apply();
  void relayout();

  Options _options;
  bool _dragOverRemote = false;
  FileTransferButton* _button = nullptr;
  QLabel* _localName = nullptr;
  QLabel* _localCount = nullptr;
  QLabel* _remoteName = nullptr;
  QLabel* _remoteCount = nullptr;
};

#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class FileHostContext;
class FileIconCache;
class FileWorkspace;
class QScrollArea;
class RFileItem;

// The drop-down under a pane's path bar: the folders to jump to (drives, quick-access folders),
// the one the pane shows marked, the one under the pointer highlighted. It reports the choice to
// its owner and never navigates itself.
class PathListSelect final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void(const std::shared_ptr<RFileItem>&)> onSelect;
    QList<std::shared_ptr<RFileItem>> items;
    double maxHeight = 400;
    bool isLocal = true;
    // The session's parts: the side's workspace (marks the folder shown), the host (names on the
    // remote side) and the icon cache. Each may be none.
    FileWorkspace* workspace = nullptr;
    const FileHostContext* hostContext = nullptr;
    FileIconCache* iconCache = nullptr;
  };

  static constexpr int kRowHeight = 32;
  static constexpr int kVerticalSpace = 5;
  static constexpr int kRightSpace = 8;

  explicit PathListSelect(Options options, QWidget* parent = nullptr);
  ~PathListSelect() override;

  const Options& options() const { return _options; }
  const std::shared_ptr<RFileItem>& hoveredItem() const { return _hoveredItem; }
  // By index; a row not yet scrolled into view is none.
  QList<QWidget*> rows() const { return _rows; }
  QScrollArea* scrollArea() const { return _scroll; }
  // Whether row `index` is the folder the pane shows.
  bool isCurrent(int index) const;
  // The name row `index` shows.
  QString nameOf(int index) const;
  int listHeight() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutRows();
  void setHoveredItem(const std::shared_ptr<RFileItem>& item);
  QWidget* buildRow(int index);
  void buildVisibleRows();
  bool isCurrentItem(const RFileItem& item) const;
  QString localizedName(const RFileItem& item) const;

  Options _options;
  std::shared_ptr<RFileItem> _hoveredItem;
  QList<QWidget*> _rows;
  QScrollArea* _scroll = nullptr;

  Q_DISABLE_COPY_MOVE(PathListSelect)
};

#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <optional>

#include "path_item_model.h"

class QScrollArea;

// The popup under a path bar listing the leading path parts hidden behind its " ..." part, one
// row each; a click on a row reports the folder's path (parts joined by "/").
class FilePathEllipsisListWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The ellipsis part whose paths are listed; none draws nothing.
    std::optional<PathItemModel> pathItem;
    double maxWidth = 400;
    double maxHeight = 400;
    std::function<void(const QString&)> onTap;
    // The side's paths begin at "/" (this PC's POSIX side): a joined path gets its leading "/".
    bool rootedPaths = false;
  };

  static constexpr int kRowHeight = 32;
  static constexpr int kPadding = 8;

  explicit FilePathEllipsisListWidget(Options options, QWidget* parent = nullptr);
  ~FilePathEllipsisListWidget() override;

  const Options& options() const { return _options; }
  // The owner's rebuild: the rows are made again, each reusing its index's hover flag.
  void setOptions(Options options);
  const std::optional<PathItemModel>& _ellipsisPathItemModel() const { return _options.pathItem; }

  // The hover flag of row `index`, made (false) on first use.
  bool& _getHoverNotifier(int index);
  QList<QWidget*> rows() const { return _rows; }
  QScrollArea* scrollArea() const { return _scroll; }
  // The path row `index` reports.
  QString pathOfRow(int index) const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  QWidget* itemBuilder(int index, const QString& path, const QString& text);
  QStringList paths() const;

  Options _options;
  // References stay valid while the map grows.
  std::map<int, bool> _hover;
  QList<QWidget*> _rows;
  QScrollArea* _scroll = nullptr;
  QWidget* _column = nullptr;

  Q_DISABLE_COPY_MOVE(FilePathEllipsisListWidget)
};

#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

#include "pop_menu/pexa_pop_menu_item.h"

class QScrollArea;

// A drawn pop menu: the popover frame `popMenuWidth` wide with 8 of padding, holding either the
// caller's body or the rows, as tall as the rows up to `maxHeight` and scrolling beyond it.
// Standard rows highlight under the pointer and report a tap (on release, or on press with
// `useOnTapDown`) by index. Made anew for every show.
class PexaPopMenu final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QList<PopMenuRowData> items;
    std::function<QWidget*(QWidget* parent)> menuWidget;
    // The selection handler, installed by the menu slot: the caller's callback, then the close.
    std::function<void(int index)> callback;
    // The chosen item's own action, after the callback.
    std::function<void(int index)> itemTap;
    double popMenuWidth = 136;
    double itemHeight = 36;
    double maxHeight = 10 * 36 + 18;
    bool useOnTapDown = false;
  };

  explicit PexaPopMenu(Options options, QWidget* parent = nullptr);
  ~PexaPopMenu() override;

  int hoverIndex() const { return _hoverIndex; }
  // The standard row widgets (none for content rows), by index.
  QWidget* row(int index) const;
  QScrollArea* list() const { return _list; }

 private:
  friend class PopMenuRowWidget;

  void setHoverIndex(int index);
  void _onCallback(int index);

  Options _options;
  QList<QWidget*> _rows;
  QScrollArea* _list = nullptr;
  int _hoverIndex = -1;

  Q_DISABLE_COPY_MOVE(PexaPopMenu)
};

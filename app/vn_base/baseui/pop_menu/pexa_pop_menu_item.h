#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <variant>

class QWidget;

// One choice of a pop menu. `T` is the caller's value (a menu command, a host, a group); use
// std::monostate for none. The menu reads only `title` and `content`.
template <typename T = std::monostate>
struct PexaPopMenuItem {
  QString id;
  QString title;
  std::optional<T> value;
  // A custom row shown instead of the standard one: no hover colour, no size, no selection (it
  // takes its own taps). Built as a child of `parent`.
  std::function<QWidget*(QWidget* parent)> content;
  // The item's own action, after the menu's selection callback.
  std::function<void(int index, const PexaPopMenuItem& item)> onTap;
};

// What a drawn menu knows of a row.
struct PopMenuRowData {
  QString title;
  std::function<QWidget*(QWidget* parent)> content;
};

template <typename T>
QList<PopMenuRowData> popMenuRows(const QList<PexaPopMenuItem<T>>& items) {
  QList<PopMenuRowData> rows;
  rows.reserve(items.size());
  for (const PexaPopMenuItem<T>& item : items) rows.append({item.title, item.content});
  return rows;
}

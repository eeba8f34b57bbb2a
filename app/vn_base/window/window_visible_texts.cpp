#include "window_visible_texts.h"

#include <QtCore/QCborMap>
#include <QtCore/QRect>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

using namespace Qt::Literals::StringLiterals;

QCborArray windowVisibleTexts(QWidget* window) {
  QCborArray texts;
  if (window == nullptr) return texts;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // A pop-up menu or floating panel the window opened is read with it: a user reads it as part of
    // the window.
    QWidget* shownIn = widget->window();
    const Qt::WindowType kind = shownIn->windowType();
    const bool popup = shownIn != window && shownIn->isVisible() &&
                       (kind == Qt::Popup || kind == Qt::Tool || kind == Qt::ToolTip);
    if (shownIn != window && !popup) continue;
    if (!widget->isVisibleTo(shownIn)) continue;
    QString text;
    if (const auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (text.isEmpty()) text = widget->accessibleName();
    if (text.trimmed().isEmpty()) continue;
    const QPoint at = popup ? window->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))) : widget->mapTo(window, QPoint(0, 0));
    const QRect area(at, widget->size());
    QCborMap entry{{u"text"_s, text}, {u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()},
                   {u"h"_s, area.height()}};
    if (popup) entry.insert(u"popup"_s, true);
    // Shown by the widget tree but clipped away by a parent or covered by a sibling: not on screen.
    if (widget->visibleRegion().isEmpty()) entry.insert(u"covered"_s, true);
    texts.append(entry);
  }
  return texts;
}

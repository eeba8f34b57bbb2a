#include "window_visible_texts.h"

#include <QtCore/QCborMap>
#include <QtCore/QRect>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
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
    // A menu's entries are drawn, not widgets: each is read where the menu shows it.
    if (const auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && popup) {
      for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->text().trimmed().isEmpty()) continue;
        const QRect place = menu->actionGeometry(action);
        const QPoint at = window->mapFromGlobal(menu->mapToGlobal(place.topLeft()));
        QCborMap entry{{u"text"_s, QString(action->text()).remove(u'&')},
                       {u"x"_s, at.x()},
                       {u"y"_s, at.y()},
                       {u"w"_s, place.width()},
                       {u"h"_s, place.height()},
                       {u"popup"_s, true}};
        if (!action->isEnabled()) entry.insert(u"disabled"_s, true);
        texts.append(entry);
      }
      continue;
    }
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
    if (widget->visibleRegion().isEmpty()) {
      entry.insert(u"covered"_s, true);
    } else if (!popup) {
      // An overlay of the window (a pop-over, a panel slid over the page) over the text's middle.
      const QWidget* over = window->childAt(area.center());
      if (over != nullptr && over != widget && !widget->isAncestorOf(over) && !over->isAncestorOf(widget)) {
        entry.insert(u"covered"_s, true);
      }
    }
    // A disabled control's text is faded on purpose.
    if (!widget->isEnabled()) entry.insert(u"disabled"_s, true);
    texts.append(entry);
  }
  return texts;
}

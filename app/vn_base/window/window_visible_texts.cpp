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
    if (!widget->isVisibleTo(window) || widget->window() != window) continue;
    QString text;
    if (const auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (text.isEmpty()) text = widget->accessibleName();
    if (text.trimmed().isEmpty()) continue;
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    texts.append(QCborMap{{u"text"_s, text}, {u"x"_s, area.x()}, {u"y"_s, area.y()},
                          {u"w"_s, area.width()}, {u"h"_s, area.height()}});
  }
  return texts;
}

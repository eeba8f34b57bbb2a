#pragma once

// A scene program's report entry for a text it shows, in the form the readability check reads.

#include <QtCore/QJsonObject>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

namespace vn::test {

// `text` as `widget` shows it in `window`: {"text", "x", "y", "w", "h"}, the widget's place in the
// window's pixels. A widget that parents clip or siblings hide, wholly or in part (a row scrolled
// out of its view or cut by its edge, a page under the one slid over it), is marked "covered":
// true, since what is drawn there is not its text alone; a widget that is disabled, or that
// `disabled` says is, is marked "disabled": true.
inline QJsonObject sceneTextEntry(const QWidget* widget, const QWidget* window, const QString& text,
                                  bool disabled = false) {
  using namespace Qt::Literals::StringLiterals;
  const QRect whole(QPoint(0, 0), widget->size());
  // The widget's visible region is known only once its window shows.
  const bool covered = window->isVisible() && !(QRegion(whole) - widget->visibleRegion()).isEmpty();
  const QRect area = whole.translated(widget->mapTo(window, QPoint(0, 0)));
  QJsonObject entry{{u"text"_s, text},
                    {u"x"_s, area.x()},
                    {u"y"_s, area.y()},
                    {u"w"_s, area.width()},
                    {u"h"_s, area.height()}};
  if (covered) entry.insert(u"covered"_s, true);
  if (disabled || !widget->isEnabled()) entry.insert(u"disabled"_s, true);
  return entry;
}

}  // namespace vn::test

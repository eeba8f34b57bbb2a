#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QTextObjectInterface>
#include <QtWidgets/QWidget>

namespace vn::kit {

// Makes room in a span text's document for its embedded widgets: each takes its size hint in the
// line; the widget itself is placed over that room and paints itself.
class SpanWidgetHandler final : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  static constexpr int kObjectType = QTextFormat::UserObject + 1;
  static constexpr int kWidgetIndex = QTextFormat::UserProperty + 1;

  // By span index; none for text runs.
  QList<QPointer<QWidget>> widgets;

  QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
    const qsizetype index = format.property(kWidgetIndex).toInt();
    if (index < 0 || index >= widgets.size() || !widgets[index]) return {};
    const QWidget* widget = widgets[index];
    const QSize hint = widget->sizeHint().isValid() ? widget->sizeHint() : widget->size();
    return QSizeF(hint.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize()));
  }
  void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

}  // namespace vn::kit

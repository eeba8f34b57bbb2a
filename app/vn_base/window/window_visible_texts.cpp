#include "window_visible_texts.h"

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QRegion>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where a label draws its text, in its own pixels: its contents less its margin and indent, as
// wide and high as its font lays the text out there, placed by its alignment. A left-aligned title
// in a wide label is drawn at the label's left end only.
QRect labelTextRect(const QLabel& label) {
  const int margin = label.margin();
  QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
  const QFontMetrics metrics(label.font());
  const Qt::Alignment alignment = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
  int indent = label.indent();
  if (indent < 0 && label.frameWidth() > 0) indent = metrics.horizontalAdvance(u'x') / 2 - margin;
  if (indent > 0) {
    if (alignment & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (alignment & Qt::AlignRight) room.setRight(room.right() - indent);
    if (alignment & Qt::AlignTop) room.setTop(room.top() + indent);
    if (alignment & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
  }
  if (room.isEmpty()) return {};
  const QString& text = label.text();
  const bool rich =
      label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  QRect drawn;
  if (rich) {
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setDocumentMargin(0);
    document.setHtml(text);
    document.setTextWidth(label.wordWrap() ? room.width() : -1);
    const QSize size(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    drawn = QStyle::alignedRect(Qt::LeftToRight, alignment, size.boundedTo(room.size()), room);
  } else {
    const int flags = int(alignment) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    drawn = metrics.boundingRect(room, flags, text);
  }
  return drawn & room;
}

// Whether `widget` is painted over `other` of the same window: the later child of the first parent
// they share (a raised overlay comes last) is drawn last.
bool paintedAbove(const QWidget* widget, const QWidget* other) {
  QList<const QWidget*> otherChain;
  for (const QWidget* at = other; at != nullptr; at = at->parentWidget()) otherChain.prepend(at);
  QList<const QWidget*> chain;
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) chain.prepend(at);
  qsizetype shared = 0;
  while (shared < chain.size() && shared < otherChain.size() && chain.at(shared) == otherChain.at(shared)) ++shared;
  if (shared == 0 || shared == chain.size() || shared == otherChain.size()) return false;
  const QObjectList& siblings = chain.at(shared - 1)->children();
  return siblings.indexOf(chain.at(shared)) > siblings.indexOf(otherChain.at(shared));
}

// Whether another widget of the window is painted over some of `drawn` (the window's pixels where
// `widget` draws its text): a pop-over, a tip or a panel laid over the page. The text is probed
// across its width and height, so a tip over a title's first words or its top hides it too. A
// list's scroll bar over a row's last pixels leaves the row read.
// `shown`: each widget of the window a probe can find (not hidden, nor under a hidden parent) with
// its place in the window's pixels. Only a widget whose place meets `drawn` and which is neither
// `widget` nor its ancestor or descendant can cover the text; without one no probe is made, as a
// probe would find none.
struct ShownWidget {
  const QWidget* widget;
  QRect place;
};

bool coveredInWindow(QWidget* window, const QWidget* widget, QRect drawn, const QList<ShownWidget>& shown) {
  const bool anyOver = std::any_of(shown.cbegin(), shown.cend(), [&](const ShownWidget& other) {
    return other.place.intersects(drawn) && other.widget != widget && !widget->isAncestorOf(other.widget) &&
           !other.widget->isAncestorOf(widget);
  });
  if (!anyOver) return false;
  const int columns = std::clamp(drawn.width() / 6, 1, 16);
  const int rows = std::clamp(drawn.height() / 6, 1, 4);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const QPoint probe(drawn.left() + (2 * column + 1) * drawn.width() / (2 * columns),
                         drawn.top() + (2 * row + 1) * drawn.height() / (2 * rows));
      const QWidget* over = window->childAt(probe);
      // A widget the pointer passes through (a label inside its tile) finds what lies below it.
      if (over == nullptr || over == widget || widget->isAncestorOf(over) || over->isAncestorOf(widget)) continue;
      if (qobject_cast<const QScrollBar*>(over) != nullptr) continue;
      if (paintedAbove(over, widget)) return true;
    }
  }
  return false;
}

// Whether a pop-up, tip or tool window of the app, which stays over the window, lies over some of
// `drawn` (in screen pixels).
QList<QRect> shownPopups(const QWidget* window) {
  QList<QRect> places;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    const Qt::WindowType kind = top->windowType();
    if (top != window && top->isVisible() && (kind == Qt::Popup || kind == Qt::Tool || kind == Qt::ToolTip)) {
      places << top->frameGeometry();
    }
  }
  return places;
}

bool coveredByPopup(const QList<QRect>& popups, QRect drawn) {
  return std::any_of(popups.cbegin(), popups.cend(), [&](const QRect& place) { return place.intersects(drawn); });
}

}  // namespace

QCborArray windowVisibleTexts(QWidget* window) {
  QCborArray texts;
  if (window == nullptr) return texts;
  const QList<QWidget*> widgets = window->findChildren<QWidget*>();
  // What every text is judged against, found once: asked while a test waits on a screen, this
  // answer was most of what the app's main thread did.
  const QList<QRect> popups = shownPopups(window);
  QList<ShownWidget> shown;
  for (const QWidget* widget : widgets) {
    if (widget->isWindow() || !widget->isVisibleTo(window)) continue;
    shown.append({widget, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())});
  }
  for (QWidget* widget : widgets) {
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
    const auto* label = qobject_cast<QLabel*>(widget);
    if (label != nullptr) text = label->text();
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (text.isEmpty()) text = widget->accessibleName();
    if (text.trimmed().isEmpty()) continue;
    const QPoint at = popup ? window->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))) : widget->mapTo(window, QPoint(0, 0));
    const QRect area(at, widget->size());
    QCborMap entry{{u"text"_s, text}, {u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()},
                   {u"h"_s, area.height()}};
    if (popup) entry.insert(u"popup"_s, true);
    // A label's own text is drawn in part of it only; what is read, and what can be hidden, is there.
    const QRect ownDrawn = label != nullptr && !label->text().isEmpty() ? labelTextRect(*label) : widget->rect();
    const QRect drawn = ownDrawn.translated(at);
    if (label != nullptr && !ownDrawn.isEmpty()) {
      entry.insert(u"drawn"_s, QCborMap{{u"x"_s, drawn.x()}, {u"y"_s, drawn.y()}, {u"w"_s, drawn.width()},
                                        {u"h"_s, drawn.height()}});
    }
    // Mostly clipped by a parent or under a sibling (a row's last pixel under a scroll bar is still
    // read), or under an overlay of the window or one of its pop-ups: the text is not on screen.
    qint64 visibleArea = 0;
    for (const QRect& part : widget->visibleRegion().intersected(ownDrawn)) {
      visibleArea += qint64(part.width()) * part.height();
    }
    if (ownDrawn.isEmpty() || visibleArea * 4 < qint64(ownDrawn.width()) * ownDrawn.height() * 3) {
      entry.insert(u"covered"_s, true);
    } else if (!popup && (coveredInWindow(window, widget, drawn, shown) ||
                          coveredByPopup(popups, QRect(window->mapToGlobal(drawn.topLeft()), drawn.size())))) {
      entry.insert(u"covered"_s, true);
    }
    // A disabled control's text is faded on purpose.
    if (!widget->isEnabled()) entry.insert(u"disabled"_s, true);
    texts.append(entry);
  }
  return texts;
}

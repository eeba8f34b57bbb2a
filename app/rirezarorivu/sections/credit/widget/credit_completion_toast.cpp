/*
 * Draws a short message over the top-level window and removes it after a fixed time. A toast slot
 * and a timer slot, both function-local statics, hold the one toast and its timer for the whole
 * process. Showing first dismisses whatever is there, then fills both slots; dismissing cancels
 * the timer before it drops the widget. The slots are not locked, so calls belong on the GUI
 * thread, like other widget work.
 */
#include "credit_completion_toast.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <memory>

#include "credit_text_styles.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icons.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTop = 56;
constexpr int kSide = 16;
constexpr int kHeight = 40;

class CompletionToast final : public QWidget {
 public:
  CompletionToast(QWidget* layer, const QString& message, bool success, const PexaThemeExtension& colours)
      : QWidget(layer), _background(colours.bg5), _border(colours.border2), _shadow(colours.shadow) {
    setObjectName(u"creditCompletionToast"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    if (success) {
      auto* mark = new GlyphIcon({.icon = PexaIcons::getIcon(u"notice-success"_s), .size = 20,
                                  .color = colours.success},
                                 this);
      mark->setObjectName(u"creditCompletionToastSuccess"_s);
      mark->setFixedSize(20, 20);
      row->addWidget(mark);
    }
    _label = new QLabel(this);
    _label->setObjectName(u"creditCompletionToastText"_s);
    applyCreditLabelStyle(_label, centeredLabelTextStyle(this, colours.text1, 14));
    _message = message;
    row->addWidget(_label, 1);
    layer->installEventFilter(this);
    place();
  }

  QString message() const { return _message; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The toast is not in a layout, so it must follow the window's size itself; returning false
    // leaves the event to the window.
    if (watched == parent() && event->type() == QEvent::Resize) place();
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    // The shadow is the same shape one pixel lower, painted first so that the background covers
    // all but its bottom edge.
    painter.fillPath(path.translated(0, 1), _shadow);
    painter.fillPath(path, _background);
    painter.setPen(QPen(_border, 1));
    painter.drawPath(path);
  }

 private:
  void place() {
    auto* layer = parentWidget();
    const int room = layer->width() - 2 * kSide;
    // Padding and the mark around the text.
    const int chrome = 32 + (findChild<GlyphIcon*>() != nullptr ? 28 : 0);
    // On a window 400 wide, room is 368; a 100-wide text with the mark needs 60 + 100 + 2 = 162,
    // which puts the left edge at 16 + 103 = 119. A text needing 500 gets 368 and is cut to 308.
    const int natural = chrome + _label->fontMetrics().horizontalAdvance(_message) + 2;
    const int width = qMax(0, qMin(room, natural));
    _label->setText(_label->fontMetrics().elidedText(_message, Qt::ElideRight, qMax(0, width - chrome)));
    setGeometry(kSide + (room - width) / 2, kTop, width, kHeight);
    raise();
  }

  QColor _background;
  QColor _border;
  QColor _shadow;
  QLabel* _label = nullptr;
  QString _message;
};

// The window owns the toast and may delete it first; the QPointer then reads null instead of
// dangling.
QPointer<QWidget>& toastSlot() {
  static QPointer<QWidget> toast;
  return toast;
}

std::unique_ptr<vn::toolkit::Timer>& timerSlot() {
  static std::unique_ptr<vn::toolkit::Timer> timer;
  return timer;
}

}  // namespace

void dismissCreditCompletionToast() {
  if (timerSlot()) {
    timerSlot()->cancel();
    timerSlot().reset();
  }
  if (QWidget* toast = toastSlot().data()) {
    toast->hide();
    toast->deleteLater();
  }
  toastSlot().clear();
}

void showCreditCompletionToast(QWidget* context, const QString& message, bool success) {
  // Runs before the null test, so a call without a context still clears the old toast.
  dismissCreditCompletionToast();
  if (context == nullptr) return;
  QWidget* layer = context->window();
  auto* toast = new CompletionToast(layer, message, success, vn::kit::theme(context));
  toast->show();
  toastSlot() = toast;
  QPointer<QWidget> shown = toast;
  timerSlot() = vn::toolkit::singleShot(kCreditCompletionToastMs, [shown] {
    // The timer is the one being run: it goes once its callback has returned, and only when its
    // toast is still the one on screen.
    QMetaObject::invokeMethod(
        qApp,
        [shown] {
          // By the time the queued call runs, a newer toast may fill the slot; the comparison
          // keeps the old timer from removing it.
          if (shown && toastSlot().data() == shown.data()) dismissCreditCompletionToast();
        },
        Qt::QueuedConnection);
  });
}

QWidget* creditCompletionToast() { return toastSlot().data(); }

#include "title_bar_tooltip_p.h"

#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include <memory>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::chrome {

namespace {

// Shows the button's text once the pointer has rested on it for the wait, on the tree's clock;
// leaving, pressing or hiding the button takes it away. The platform's own tooltip wait is not
// used.
class CaptionTooltip final : public QObject {
 public:
  CaptionTooltip(QWidget* button, QString message) : QObject(button), _button(button), _message(std::move(message)) {
    setObjectName(u"vnCaptionTooltip"_s);
    button->installEventFilter(this);
  }

  const QString& message() const { return _message; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != _button) return false;
    switch (event->type()) {
      case QEvent::Enter:
        if (!_wait) {
          _wait = vn::toolkit::singleShot(kTooltipWaitMs, [this] {
            _wait.reset();
            if (_button->isVisible()) QToolTip::showText(QCursor::pos(), _message, _button);
          });
        }
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::Hide:
        _wait.reset();
        QToolTip::hideText();
        break;
      case QEvent::ToolTip:
        return true;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* _button;
  QString _message;
  std::unique_ptr<vn::toolkit::Timer> _wait;
};

}  // namespace

void attachTitleBarTooltip(QWidget* button, const QString& message) { new CaptionTooltip(button, message); }

QString titleBarTooltipOf(const QWidget* button) {
  for (QObject* child : button->children()) {
    if (child->objectName() == u"vnCaptionTooltip"_s) return static_cast<CaptionTooltip*>(child)->message();
  }
  return {};
}

}  // namespace vn::chrome

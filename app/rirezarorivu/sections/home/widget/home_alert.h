#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace vn::home {

// The analytics page of the home page's events.
inline constexpr char16_t kHomePage[] = u"导航_首页";

// One alert of the home page: a title, a text and one or two buttons. The sure button answers
// true; cancel, the close glyph and a tap beside the card answer nothing. `onSure`/`onCancel`
// run after the dialog has closed.
struct HomeAlert {
  QString title;
  QString content;
  std::optional<QString> cancelText;
  QString sureText;
  std::function<void()> onSure;
  std::function<void()> onCancel;
  bool showCloseButton = false;
};

// Shown on the navigator above `context` (outside its stack); the answer once it closed.
QCoro::Task<bool> showHomeAlert(QWidget* context, HomeAlert alert);
// The same, not waited for.
void openHomeAlert(QWidget* context, HomeAlert alert);

}  // namespace vn::home

#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

// The bordered box of the control page's lists (radius 6, the theme's stronger border). Painted,
// not styled: a style sheet here would give the inputs inside it the application's palette.
class ControlBox final : public QWidget {
  Q_OBJECT

 public:
  explicit ControlBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// What the control page's sections share.
namespace control_ui {

// The analytics page of the control settings.
inline constexpr char16_t kPage[] = u"设置_桌面远控";

// A colour as a style sheet names it.
inline QString colorText(const QColor& color) { return color.name(QColor::HexArgb); }

// Runs `task` on `owner`'s lifetime; nothing waits for it.
inline void runTask(QObject* owner, QCoro::Task<> task) { QCoro::connect(std::move(task), owner, [] {}); }

}  // namespace control_ui

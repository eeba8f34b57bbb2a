#pragma once

#include <QtWidgets/QWidget>

// The root of a sub-window whose kind this engine has no screen for: a transparent page with
// "暂无此类型的子窗口" centred, in red at 30 points.
class UnknownRootTypePage final : public QWidget {
  Q_OBJECT

 public:
  explicit UnknownRootTypePage(QWidget* parent = nullptr);

  static QString text() { return QStringLiteral("暂无此类型的子窗口"); }

 private:
  Q_DISABLE_COPY_MOVE(UnknownRootTypePage)
};

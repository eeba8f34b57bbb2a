#pragma once

#include <QtWidgets/QWidget>

// The page of a route without a screen of its own: a title bar reading "待上线" above the body
// "功能开发中..." in the middle of the page.
class VNUnknownPage final : public QWidget {
  Q_OBJECT

 public:
  explicit VNUnknownPage(QWidget* parent = nullptr);

  static QString titleText() { return QStringLiteral("待上线"); }
  static QString bodyText() { return QStringLiteral("功能开发中..."); }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Q_DISABLE_COPY_MOVE(VNUnknownPage)
};

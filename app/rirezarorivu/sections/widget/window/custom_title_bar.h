#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class TitleBarButtonsWidget;

// The 32-high title bar of sub-windows without a system one: a drag area with the logo and the
// title, and the caption buttons (minimise, maximise or restore when asked, close). Without a
// close callback the close button closes the bar's window.
class CustomTitleBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 32;
  static constexpr int kLogoSize = 32;
  static constexpr int kTitleGap = 20;
  static inline const QString kLogoAsset = QStringLiteral("assets/images/logo_32x32.png");

  struct Options {
    QString title;
    // The bar's window as the window shell knows it.
    qint64 windowId = 0;
    bool showMaximize = false;
    std::function<void()> onClose;
  };

  explicit CustomTitleBar(Options options, QWidget* parent = nullptr);
  ~CustomTitleBar() override;

  qint64 windowId() const { return _windowId; }
  QWidget* dragArea() const { return _dragArea; }
  QLabel* logo() const { return _logo; }
  QLabel* titleLabel() const { return _title; }
  TitleBarButtonsWidget* buttons() const { return _buttons; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 _windowId;
  QWidget* _dragArea = nullptr;
  QLabel* _logo = nullptr;
  QLabel* _title = nullptr;
  TitleBarButtonsWidget* _buttons = nullptr;

  Q_DISABLE_COPY_MOVE(CustomTitleBar)
};

#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "multi_window.h"

class QLabel;
class QVBoxLayout;

// The frame shared by the two web windows: no maximise button, fixed size, nothing shown until
// the native handle is known; then a 32-pixel title bar with the title and a close button, and
// 30 pixels below the top the window's page.
class MultiwindowWebFrame : public QWidget {
  Q_OBJECT

 public:
  MultiwindowWebFrame(vn::toolkit::WindowController* windowController, QString title,
                      QWidget* parent = nullptr);

  qint64 nativeHandle() const { return _nativeHandle; }
  QString title() const { return _title; }
  void onTitleClose();

 protected:
  // The page below the title bar; built once the handle is known.
  virtual QWidget* buildPage() = 0;
  // The title bar's close; closes the window unless a subclass takes it over.
  virtual void close();
  std::unique_ptr<vn::toolkit::WindowController> _controller;

 private:
  QCoro::Task<> start();
  void showContent();

  QString _title;
  qint64 _nativeHandle = 0;
  QVBoxLayout* _layout = nullptr;
};

// Root of webLogin: the window that adds an account through the web sign-in page.
class MultiwindowWebLogin final : public MultiwindowWebFrame {
  Q_OBJECT

 public:
  MultiwindowWebLogin(vn::toolkit::WindowController* windowController, bool attachMode,
                      QWidget* parent = nullptr);
  ~MultiwindowWebLogin() override;

  // Builds the window's page; none installed shows the unknown-page notice.
  using PageFactory = std::function<QWidget*(MultiwindowWebLogin* window)>;
  static void setPageFactory(PageFactory factory);

  bool attachMode() const { return _attachMode; }
  vn::toolkit::WindowController* windowController() const { return _controller.get(); }
  // The sign-in page hands its close handler over; the last one wins.
  void setCloseHandler(std::function<void()> handler) { _closeHandler = std::move(handler); }

 protected:
  QWidget* buildPage() override;
  void close() override;

 private:
  bool _attachMode;
  std::function<void()> _closeHandler;
};

// Root of accountRcRules: the account's control records page.
class MultiwindowAccountRcRules final : public MultiwindowWebFrame {
  Q_OBJECT

 public:
  explicit MultiwindowAccountRcRules(vn::toolkit::WindowController* windowController,
                                     QWidget* parent = nullptr);

  // Builds the records page; none installed shows the unknown-page notice.
  using PageFactory = std::function<QWidget*(MultiwindowAccountRcRules* window)>;
  static void setPageFactory(PageFactory factory);

 protected:
  QWidget* buildPage() override;
};

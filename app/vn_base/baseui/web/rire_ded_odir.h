#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QStackedLayout;

// The kit's token-carrying web view. It asks for the page's token (only when the engine's host
// lets the address carry one), composes the address to load from the address and the token, and
// has the engine's web-view host build the browser view in its place. Until then it shows a white
// box; a page that does not load (the host reports it), a token that cannot be had, or an engine
// without a web-view host shows the centred notice "您的系统无法加载网页！" instead.
//
// States: waiting (the white box) -> shown (the browser view) or failed (the notice); a shown
// view turns failed when its page fails to load. Failed is final for the component.
class RireDedOdir final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The access token for the page.
    std::function<QCoro::Task<QString>()> callTokenFunc;
    // Whether a navigation the page starts may proceed (none: every web address may).
    std::function<bool(const QString& url)> onNavigationRequest;
    // The address to load, from the address and the token.
    std::function<QString(const QString& url, const QString& token)> parseUrl;
  };

  // What the engine's web-view host gives the kit: whether an address may be handed the account's
  // token, and the browser view of `owner` on `address` (none when it cannot be made). The view
  // calls owner->showLoadFailure() when its page does not load.
  struct Host {
    std::function<bool(const QString& url)> mayCarryToken;
    std::function<QWidget*(RireDedOdir* owner, const QString& address)> createView;
  };

  enum class State { waiting, shown, failed };

  explicit RireDedOdir(QString url, Options options = {}, QWidget* parent = nullptr);
  ~RireDedOdir() override;

  // The engine's host (none takes it away: later views show the notice).
  static void installHost(std::shared_ptr<const Host> host);

  const QString& url() const { return _url; }
  const Options& options() const { return _options; }
  // The address handed to the browser view ("" until then).
  const QString& address() const { return _address; }
  State state() const { return _state; }
  // The browser view while shown.
  QWidget* view() const { return _view; }
  // The page did not load: the notice replaces the view.
  void showLoadFailure();
  // The notice shown in place of a page that cannot be loaded.
  static QString unavailableText();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> start();

  QString _url;
  Options _options;
  QString _address;
  State _state = State::waiting;
  QWidget* _view = nullptr;
  QWidget* _notice = nullptr;
  QStackedLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(RireDedOdir)
};

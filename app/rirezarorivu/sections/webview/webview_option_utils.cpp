/*
 * Builds the option a web view is created from, filling in the app's defaults where the caller
 * gave nothing. buildWebViewOption also sets the theme cover's shared switches, and
 * buildWebChannel wraps a JSON handler as a script channel, which the default channel uses to
 * reach the common message router.
 */
#include "webview_option_utils.h"

#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include "base_webview_event_handler.h"
#include "pexa_http_overrides.h"
#include "rire_dedodir_theme_cover.h"
#include "theme_utils.h"
#include "web_channel_handle.h"
#include "webview_certificate_prompt.h"

using namespace Qt::Literals::StringLiterals;

namespace WebviewOptionUtils {

QString userAgentSuffix() { return u"rirededodir/1.0.1"_s; }

WebViewOption buildWebViewOption(const QWidget* context, const QString& url, Named named) {
  // These two are static, not part of the returned option: each call overwrites them, so the page
  // built last decides for every cover that reads them afterwards.
  RireDedodirThemeCover::enabled = named.enableThemeLoadingCover;
  RireDedodirThemeCover::revealDelayMs = kWebviewThemeCoverRevealDelayOf(context);
  WebViewOption option;
  option.base.url = url;
  option.base.userAgentSuffix = userAgentSuffix();
  // The order is the caller's colour, then the context's window colour, then white when there is
  // no context.
  option.base.backgroundColor =
      named.backgroundColor.value_or(context ? context->palette().color(QPalette::Window) : QColor(Qt::white));
  option.channels = named.channels;
  // Given channels replace the default one instead of joining it; a caller that still wants the
  // common router must add it itself.
  if (option.channels.isEmpty()) {
    option.channels.append(buildWebChannel([](const QJsonObject& message, const QUrl&) {
      WebChannelHandle::handleWebChannelEvent(message, u"webview"_s, {}, {});
    }));
  }
  option.ignoreCertificateErrors = !PexaHttpOverrides::certificateVerify();
  option.hasInputField = named.hasInputField;
  // Only the optional is tested here, so an optional that holds an empty function still counts as
  // given.
  option.eventHandler = named.eventHandler ? *named.eventHandler : baseWebviewEventHandlerFactory({});
  option.requestInterceptors = std::move(named.requestInterceptors);
  option.shouldOpenInDefaultBrowser = std::move(named.shouldOpenInDefaultBrowser);
  option.enableDevTools = true;
  option.onControllerCreated = std::move(named.onControllerCreated);
  // The address is a by-value parameter, so it lives in the coroutine frame while the prompt waits
  // for the user.
  option.onCertificateError = [](QString address) -> QCoro::Task<bool> {
    bool answer = co_await WebviewCertificatePrompt::ask(address);
    co_return answer;
  };
  return option;
}

JavascriptChannel buildWebChannel(std::function<void(const QJsonObject& message, const QUrl& pageUrl)> handler) {
  return {u"WebChannel"_s, [handler = std::move(handler)](const QString& text, const QUrl& pageUrl) {
            const std::optional<QJsonObject> message = WebChannelHandle::decode(text);
            // Text that does not decode is dropped, and an empty handler is tolerated.
            if (message && handler) handler(*message, pageUrl);
          }};
}

}  // namespace WebviewOptionUtils

qint64 kWebviewThemeCoverRevealDelayOf(const QWidget* context) { return ThemeUtils::isDarkMode(context) ? 300 : 0; }

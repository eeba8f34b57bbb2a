#include "webview_option_utils.h"

#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include "pexa_http_overrides.h"
#include "web_channel_handle.h"

using namespace Qt::Literals::StringLiterals;

namespace WebviewOptionUtils {

QString userAgentSuffix() { return u"rirededodir/1.0.1"_s; }

WebViewOption buildWebViewOption(const QWidget* context, const QString& url, Named named) {
  WebViewOption option;
  option.base.url = url;
  option.base.userAgentSuffix = userAgentSuffix();
  option.base.backgroundColor = context ? context->palette().color(QPalette::Window) : QColor(Qt::white);
  option.channels = named.channels.isEmpty() ? QList<JavascriptChannel>{buildWebChannel({})} : named.channels;
  option.certificateVerify = PexaHttpOverrides::certificateVerify();
  option.inputFieldFlag = named.inputFieldFlag;
  option.eventHandler = std::move(named.eventHandler);
  option.onControllerCreated = std::move(named.onControllerCreated);
  return option;
}

JavascriptChannel buildWebChannel(std::function<void(const QJsonObject& message, const QUrl& pageUrl)> handler) {
  return {u"WebChannel"_s, [handler = std::move(handler)](const QString& text, const QUrl& pageUrl) {
            const std::optional<QJsonObject> message = WebChannelHandle::decode(text);
            if (message && handler) handler(*message, pageUrl);
          }};
}

}  // namespace WebviewOptionUtils

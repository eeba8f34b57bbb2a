#include "uikit_plugin_texture.h"

#include <QtCore/QMetaType>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <mutex>
#include <stdexcept>

#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

class UikitPluginTexturePlatform::Token {};

namespace {

std::mutex texturePlatformMutex;
std::shared_ptr<UikitPluginTexturePlatform> texturePlatform;

const vn::toolkit::MethodChannel& textureChannel() {
  static const vn::toolkit::MethodChannel channel(u"uikit_plugin_texture"_s);
  return channel;
}

bool isTextureInteger(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

QCoro::Task<QVariant> invokeTexture(QString method, QVariant arguments = {}) {
  auto call = textureChannel().invokeMethod(std::move(method), std::move(arguments));
  QVariant answer = co_await std::move(call);
  co_return answer;
}

QVariantMap rectArguments(qint64 viewId, const NativeViewRect& rect) {
  return QVariantMap{{u"viewid"_s, viewId}, {u"x"_s, rect.x}, {u"y"_s, rect.y}, {u"w"_s, rect.w}, {u"h"_s, rect.h}};
}

}  // namespace

UikitPluginTexturePlatform::UikitPluginTexturePlatform(const Token& token) : _token(&token) {}

const UikitPluginTexturePlatform::Token& UikitPluginTexturePlatform::verificationToken() {
  static const Token token;
  return token;
}

std::shared_ptr<UikitPluginTexturePlatform> UikitPluginTexturePlatform::instance() {
  const std::lock_guard lock(texturePlatformMutex);
  if (texturePlatform == nullptr) {
    texturePlatform = std::make_shared<MethodChannelUikitPluginTexture>();
  }
  return texturePlatform;
}

void UikitPluginTexturePlatform::setInstance(std::shared_ptr<UikitPluginTexturePlatform> platform) {
  if (platform == nullptr || platform->_token != &verificationToken()) {
    throw std::invalid_argument("UikitPluginTexturePlatform: replacement without the verification token");
  }
  const std::lock_guard lock(texturePlatformMutex);
  texturePlatform = std::move(platform);
}

MethodChannelUikitPluginTexture::MethodChannelUikitPluginTexture()
    : UikitPluginTexturePlatform(verificationToken()) {}

std::optional<TextureIds> MethodChannelUikitPluginTexture::readTextureIds(const QVariant& answer) {
  if (isTextureInteger(answer)) {
    return TextureIds{answer.toLongLong(), answer.toLongLong()};
  }
  if (answer.metaType().id() == QMetaType::QVariantList) {
    const QVariantList list = answer.toList();
    if (list.size() == 2 && isTextureInteger(list[0]) && isTextureInteger(list[1])) {
      return TextureIds{list[0].toLongLong(), list[1].toLongLong()};
    }
  }
  return std::nullopt;
}

bool MethodChannelUikitPluginTexture::readSupport(const QVariant& answer) {
  if (answer.metaType().id() == QMetaType::Bool) {
    return answer.toBool();
  }
  if (isTextureInteger(answer)) {
    return answer.toLongLong() != 0;
  }
  if (answer.metaType().id() == QMetaType::Double) {
    return answer.toDouble() != 0;
  }
  if (answer.metaType().id() == QMetaType::QString) {
    return answer.toString().compare(u"true"_s, Qt::CaseInsensitive) == 0;
  }
  return false;
}

QCoro::Task<std::optional<TextureIds>> MethodChannelUikitPluginTexture::createTexture(qint64 pluginId,
                                                                                      qint64 subId) {
  auto call = invokeTexture(u"createTexture"_s, QVariantMap{{u"pluginid"_s, pluginId}, {u"subid"_s, subId}});
  const QVariant answer = co_await std::move(call);
  const std::optional<TextureIds> ids = readTextureIds(answer);
  co_return ids;
}

QCoro::Task<> MethodChannelUikitPluginTexture::releaseTexture(qint64 textureId) {
  auto call = invokeTexture(u"releaseTexture"_s, QVariantMap{{u"viewid"_s, textureId}});
  co_await std::move(call);
}

QCoro::Task<std::optional<qint64>> MethodChannelUikitPluginTexture::createNativeView(qint64 pluginId, qint64 subId,
                                                                                     NativeViewRect rect,
                                                                                     qint64 rgb) {
  QVariantMap arguments{{u"pluginid"_s, pluginId}, {u"subid"_s, subId}, {u"x"_s, rect.x}, {u"y"_s, rect.y},
                        {u"w"_s, rect.w}, {u"h"_s, rect.h}, {u"rgb"_s, rgb}, {u"rotate"_s, 0}};
  auto call = invokeTexture(u"createNativeView"_s, arguments);
  const QVariant answer = co_await std::move(call);
  std::optional<qint64> viewId;
  if (isTextureInteger(answer)) {
    viewId = answer.toLongLong();
  }
  co_return viewId;
}

QCoro::Task<> MethodChannelUikitPluginTexture::resizeNativeView(qint64 viewId, NativeViewRect rect, qint64 rotate,
                                                                qint64 layout) {
  QVariantMap arguments = rectArguments(viewId, rect);
  arguments.insert(u"rotate"_s, rotate);
  arguments.insert(u"layout"_s, layout);
  auto call = invokeTexture(u"resizeNativeView"_s, arguments);
  co_await std::move(call);
}

QCoro::Task<> MethodChannelUikitPluginTexture::releaseNativeView(qint64 viewId) {
  auto call = invokeTexture(u"releaseNativeView"_s, QVariantMap{{u"viewid"_s, viewId}});
  co_await std::move(call);
}

QCoro::Task<> MethodChannelUikitPluginTexture::hideNativeWindow(qint64 viewId) {
  auto call = invokeTexture(u"HideNativeWindow"_s, QVariantMap{{u"viewid"_s, viewId}});
  co_await std::move(call);
}

QCoro::Task<bool> MethodChannelUikitPluginTexture::supportNativeView() {
  auto call = invokeTexture(u"supportNativeView"_s);
  const QVariant answer = co_await std::move(call);
  const bool supported = readSupport(answer);
  co_return supported;
}

QCoro::Task<> MethodChannelUikitPluginTexture::setTitle(QString title) {
  auto call = invokeTexture(u"setTitle"_s, QVariantMap{{u"title"_s, title}});
  co_await std::move(call);
}

QCoro::Task<> MethodChannelUikitPluginTexture::registerDropTarget() {
  auto call = invokeTexture(u"registerDropTarget"_s, QVariantMap{});
  co_await std::move(call);
}

QCoro::Task<> MethodChannelUikitPluginTexture::unregisterDropTarget() {
  auto call = invokeTexture(u"unregisterDropTarget"_s, QVariantMap{});
  co_await std::move(call);
}

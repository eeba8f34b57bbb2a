#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

// Ids of a texture the view plug-in made: the texture's and its view's.
struct TextureIds {
  qint64 textureId = -1;
  qint64 viewId = -1;
  bool operator==(const TextureIds&) const = default;
};

// A native view's rectangle in the window, in logical pixels.
struct NativeViewRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// Where the texture calls go. A replacement must show the verification token it was given.
class UikitPluginTexturePlatform {
 public:
  class Token;
  explicit UikitPluginTexturePlatform(const Token& token);
  virtual ~UikitPluginTexturePlatform() = default;

  static std::shared_ptr<UikitPluginTexturePlatform> instance();
  // Throws std::invalid_argument when `platform` was not made with the verification token.
  static void setInstance(std::shared_ptr<UikitPluginTexturePlatform> platform);
  static const Token& verificationToken();

  virtual QCoro::Task<std::optional<TextureIds>> createTexture(qint64 pluginId, qint64 subId) = 0;
  virtual QCoro::Task<> releaseTexture(qint64 textureId) = 0;
  virtual QCoro::Task<std::optional<qint64>> createNativeView(qint64 pluginId, qint64 subId,
                                                              NativeViewRect rect, qint64 rgb) = 0;
  virtual QCoro::Task<> resizeNativeView(qint64 viewId, NativeViewRect rect, qint64 rotate, qint64 layout) = 0;
  virtual QCoro::Task<> releaseNativeView(qint64 viewId) = 0;
  virtual QCoro::Task<> hideNativeWindow(qint64 viewId) = 0;
  virtual QCoro::Task<bool> supportNativeView() = 0;
  virtual QCoro::Task<> setTitle(QString title) = 0;
  virtual QCoro::Task<> registerDropTarget() = 0;
  virtual QCoro::Task<> unregisterDropTarget() = 0;

 private:
  const Token* _token;
};

// The platform over the method channel "uikit_plugin_texture". Channel errors go to the caller.
class MethodChannelUikitPluginTexture final : public UikitPluginTexturePlatform {
 public:
  MethodChannelUikitPluginTexture();

  QCoro::Task<std::optional<TextureIds>> createTexture(qint64 pluginId, qint64 subId) override;
  QCoro::Task<> releaseTexture(qint64 textureId) override;
  QCoro::Task<std::optional<qint64>> createNativeView(qint64 pluginId, qint64 subId, NativeViewRect rect,
                                                      qint64 rgb) override;
  QCoro::Task<> resizeNativeView(qint64 viewId, NativeViewRect rect, qint64 rotate, qint64 layout) override;
  QCoro::Task<> releaseNativeView(qint64 viewId) override;
  QCoro::Task<> hideNativeWindow(qint64 viewId) override;
  QCoro::Task<bool> supportNativeView() override;
  QCoro::Task<> setTitle(QString title) override;
  QCoro::Task<> registerDropTarget() override;
  QCoro::Task<> unregisterDropTarget() override;

  // How the answers are read: a single integer n is (n, n); a list of two integers the pair;
  // anything else nothing. Booleans as they are, numbers true unless 0, texts true when "true" in
  // any letter case, anything else false.
  static std::optional<TextureIds> readTextureIds(const QVariant& answer);
  static bool readSupport(const QVariant& answer);
};

// The app's facade of the texture calls: stateless, each call goes to the current platform.
class UikitPluginTexture final {
 public:
  QCoro::Task<std::optional<TextureIds>> createTexture(qint64 pluginId, qint64 subId) {
    return UikitPluginTexturePlatform::instance()->createTexture(pluginId, subId);
  }
  QCoro::Task<> releaseTexture(qint64 textureId) {
    return UikitPluginTexturePlatform::instance()->releaseTexture(textureId);
  }
  QCoro::Task<std::optional<qint64>> createNativeView(qint64 pluginId, qint64 subId, NativeViewRect rect,
                                                      qint64 rgb) {
    return UikitPluginTexturePlatform::instance()->createNativeView(pluginId, subId, rect, rgb);
  }
  QCoro::Task<> resizeNativeView(qint64 viewId, NativeViewRect rect, qint64 rotate, qint64 layout) {
    return UikitPluginTexturePlatform::instance()->resizeNativeView(viewId, rect, rotate, layout);
  }
  QCoro::Task<> releaseNativeView(qint64 viewId) {
    return UikitPluginTexturePlatform::instance()->releaseNativeView(viewId);
  }
  QCoro::Task<> hideNativeWindow(qint64 viewId) {
    return UikitPluginTexturePlatform::instance()->hideNativeWindow(viewId);
  }
  QCoro::Task<bool> supportNativeView() { return UikitPluginTexturePlatform::instance()->supportNativeView(); }
  QCoro::Task<> setTitle(QString title) {
    return UikitPluginTexturePlatform::instance()->setTitle(std::move(title));
  }
  QCoro::Task<> registerDropTarget() { return UikitPluginTexturePlatform::instance()->registerDropTarget(); }
  QCoro::Task<> unregisterDropTarget() { return UikitPluginTexturePlatform::instance()->unregisterDropTarget(); }
};

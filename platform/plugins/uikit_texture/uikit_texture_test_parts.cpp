#include "uikit_texture_test_parts.h"

#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include "uikit_texture_native.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::uikit_texture {
namespace {

QStringList& callLog() {
  static QStringList log;
  return log;
}

QVariantList& callMapLog() {
  static QVariantList log;
  return log;
}

CreateTextureAnswer& createAnswer() {
  static CreateTextureAnswer answer = CreateTextureAnswer::same;
  return answer;
}

// Shows every frame written to `view` in `texture`.
void feedTexture(qint64 view, qint64 texture) {
  vn::toolkit::TextureRegistry::setFrameListener(view, [view, texture] {
    const QImage frame = vn::toolkit::TextureRegistry::frame(view).convertToFormat(QImage::Format_ARGB32);
    if (frame.isNull()) return;
    vn_texture_registry_write(texture, frame.constBits(), frame.width(), frame.height(),
                              static_cast<int32_t>(frame.bytesPerLine()));
  });
}

QVariant answerCreateTexture() {
  switch (createAnswer()) {
    case CreateTextureAnswer::nothing:
      return {};
    case CreateTextureAnswer::one:
      return QVariant::fromValue<qint64>(vn_texture_registry_create());
    case CreateTextureAnswer::two: {
      const qint64 texture = vn_texture_registry_create();
      const qint64 view = vn_texture_registry_create();
      feedTexture(view, texture);
      return QVariantList{QVariant::fromValue<qint64>(texture), QVariant::fromValue<qint64>(view)};
    }
    case CreateTextureAnswer::same:
    case CreateTextureAnswer::fail:
      break;
  }
  const qint64 id = vn_texture_registry_create();
  return QVariantList{id, id};
}

Tap& testTap() {
  static Tap tap{
      [](const QString& method, const QVariantMap& args) {
        callLog().append(args.isEmpty() ? method : method + u" "_s + QStringList(args.keys()).join(u","_s));
        callMapLog().append(QVariantMap{{u"method"_s, method}, {u"arguments"_s, args}});
      },
      [](CreateTextureReply& reply) {
        if (createAnswer() == CreateTextureAnswer::fail) {
          reply.errorCode = u"texture_failed"_s;
          reply.errorMessage = u"no texture can be made"_s;
        } else {
          reply.answer = answerCreateTexture();
        }
        return true;
      }};
  return tap;
}

// Attached when a test links this library, before any test runs.
const bool attached = [] {
  setTap(&testTap());
  return true;
}();

}  // namespace

QStringList calls() { return callLog(); }

QVariantList callMaps() { return callMapLog(); }

void clearCalls() {
  callLog().clear();
  callMapLog().clear();
}

void setCreateTextureAnswer(CreateTextureAnswer answer) { createAnswer() = answer; }

}  // namespace vn::plugins::uikit_texture

#include "rd_split_screen_mouse_capture.h"

#include <exception>

#include "mouse_capture_plugin.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The drag over the "mouse_capture" plug-in. A failing call (no native side) answers false, so the
// drag stays in the window where it began, carried by that view's own pointer events.
class PluginMouseCapture final : public RdSplitScreenMouseCapture {
 public:
  QCoro::Task<> init(QString idKey, int channelId) override {
    const QString member = u"init"_s;
    QCoro::Task<bool> call = guarded(member, _plugin.init(std::move(idKey), channelId));
    co_await std::move(call);
  }
  QCoro::Task<bool> startDrag() override {
    const QString member = u"startDrag"_s;
    QCoro::Task<bool> call = guarded(member, _plugin.startDrag());
    co_return co_await std::move(call);
  }
  QCoro::Task<bool> endDrag() override {
    const QString member = u"endDrag"_s;
    QCoro::Task<bool> call = guarded(member, _plugin.endDrag());
    co_return co_await std::move(call);
  }
  QCoro::Task<bool> isDragging() override {
    const QString member = u"isDragging"_s;
    QCoro::Task<bool> call = guarded(member, _plugin.isDragging());
    co_return co_await std::move(call);
  }
  QCoro::Task<bool> isOverThisWindow() override {
    const QString member = u"isOverThisWindow"_s;
    QCoro::Task<bool> call = guarded(member, _plugin.isOverThisWindow());
    co_return co_await std::move(call);
  }
  QCoro::Task<bool> isOutAllWindows() override {
    const QString member = u"isOutAllWindows"_s;
    QCoro::Task<bool> call = guarded(member, _plugin.isOutAllWindows());
    co_return co_await std::move(call);
  }
  QCoro::Task<std::optional<QPoint>> screenToClient() override {
    try {
      auto call = _plugin.screenToClient();
      const std::optional<QPointF> point = co_await std::move(call);
      if (!point) co_return std::nullopt;
      co_return point->toPoint();
    } catch (const std::exception& error) {
      failed(u"screenToClient"_s, error);
      co_return std::nullopt;
    }
  }

 private:
  static QCoro::Task<bool> guarded(QString member, QCoro::Task<bool> call) {
    try {
      const bool answer = co_await std::move(call);
      co_return answer;
    } catch (const std::exception& error) {
      failed(member, error);
      co_return false;
    }
  }
  static void failed(const QString& member, const std::exception& error) {
    VnLogger::warning(u"[rd_split_screen_mouse_capture] ["_s + member + u"] "_s + QString::fromUtf8(error.what()));
  }

  MouseCapturePlugin _plugin;
};

RdSplitScreenMouseCapture::Maker& installedMaker() {
  static RdSplitScreenMouseCapture::Maker maker;
  return maker;
}

}  // namespace

std::shared_ptr<RdSplitScreenMouseCapture> RdSplitScreenMouseCapture::create() {
  if (const Maker& maker = installedMaker()) return maker();
  return std::make_shared<PluginMouseCapture>();
}

void RdSplitScreenMouseCapture::installMaker(Maker maker) { installedMaker() = std::move(maker); }

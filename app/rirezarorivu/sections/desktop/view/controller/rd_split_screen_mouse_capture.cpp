#include "rd_split_screen_mouse_capture.h"

#include "pending.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Until the mouse-capture plug-in lands no drag is followed across windows: a drag then stays in
// the window where it began, carried by that view's own pointer events.
class PendingMouseCapture final : public RdSplitScreenMouseCapture {
 public:
  QCoro::Task<> init(QString, int) override {
    reached();
    co_return;
  }
  QCoro::Task<bool> startDrag() override { co_return reached(); }
  QCoro::Task<bool> endDrag() override { co_return reached(); }
  QCoro::Task<bool> isDragging() override { co_return reached(); }
  QCoro::Task<bool> isOverThisWindow() override { co_return reached(); }
  QCoro::Task<bool> isOutAllWindows() override { co_return reached(); }
  QCoro::Task<std::optional<QPoint>> screenToClient() override {
    reached();
    co_return std::nullopt;
  }

 private:
  static bool reached() {
    vn::Pending::reached(u"RdSplitScreenMouseCapture.create"_s);
    return false;
  }
};

RdSplitScreenMouseCapture::Maker& installedMaker() {
  static RdSplitScreenMouseCapture::Maker maker;
  return maker;
}

}  // namespace

std::shared_ptr<RdSplitScreenMouseCapture> RdSplitScreenMouseCapture::create() {
  if (const Maker& maker = installedMaker()) return maker();
  return std::make_shared<PendingMouseCapture>();
}

void RdSplitScreenMouseCapture::installMaker(Maker maker) { installedMaker() = std::move(maker); }

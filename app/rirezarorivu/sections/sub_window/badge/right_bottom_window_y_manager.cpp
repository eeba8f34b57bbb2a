#include "right_bottom_window_y_manager.h"

#include <QtCore/QString>

#include <algorithm>
#include <exception>

#include "app_main_windows_listener_manager.h"
#include "multi_window.h"
#include "ubw_device_const.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::WindowAlignment;
using vn::toolkit::WindowController;

namespace {

constexpr double kGap = 2;
// Only the lowest windows bound how high the stack may climb.
constexpr qsizetype kLimitWindows = 5;

}  // namespace

RightBottomWindowYManager& RightBottomWindowYManager::share() {
  static RightBottomWindowYManager manager;
  return manager;
}

void RightBottomWindowYManager::rbwYManagerListener() {
  RightBottomWindowYManager& manager = share();
  manager.setScreen(UbwDeviceConst::deviceHeight(), UbwDeviceConst::bottomDockHeight());
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  table.addMethodListener(u"methodRightBottomUpdate"_s,
                          [](QCborMap payload) { return share().update(std::move(payload)); });
  table.addMethodListener(u"methodRightBottomDelete"_s,
                          [](QCborMap payload) { return share().remove(std::move(payload)); });
  table.addMethodListener(u"methodRightBottomUpdateAll"_s, [](QCborMap) { return share().updateAll(); });
}

void RightBottomWindowYManager::setScreen(double deviceHeight, double bottomDockHeight) {
  _deviceHeight = deviceHeight;
  _bottomDockHeight = bottomDockHeight;
}

void RightBottomWindowYManager::resetForTest() {
  _list.clear();
  _deviceHeight = 0;
  _bottomDockHeight = 0;
}

QCoro::Task<QCborValue> RightBottomWindowYManager::update(QCborMap payload) {
  RBWindowYModel model = RBWindowYModel::fromJson(payload);
  // A window without an id yet (or the registry's placeholder "-1") cannot be moved.
  if (model.windowId() <= 0) co_return QCborValue(QCborValue::Null);
  const auto existing = std::find_if(_list.begin(), _list.end(),
                                     [&model](const RBWindowYModel& entry) { return entry.keyCode == model.keyCode; });
  if (existing != _list.end()) {
    model.stackIndex = existing->stackIndex;
    *existing = model;
  } else {
    model.stackIndex = _list.isEmpty() ? 0 : _list.last().stackIndex + 1;
    _list.append(model);
  }
  std::optional<RBWindowYModel> current = model;
  co_await restack(Reason::update, std::move(current));
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> RightBottomWindowYManager::remove(QCborMap payload) {
  const std::optional<QString> keyCode = RBWindowYModel::fromJson(payload).keyCode;
  const auto existing = std::find_if(_list.begin(), _list.end(),
                                     [&keyCode](const RBWindowYModel& entry) { return entry.keyCode == keyCode; });
  if (existing == _list.end()) co_return QCborValue(QCborValue::Null);
  std::optional<RBWindowYModel> removed = *existing;
  _list.erase(existing);
  co_await restack(Reason::deletion, std::move(removed));
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> RightBottomWindowYManager::updateAll() {
  std::optional<RBWindowYModel> none;
  co_await restack(Reason::update, std::move(none));
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<> RightBottomWindowYManager::restack(Reason reason, std::optional<RBWindowYModel> current) {
  const double screenHeight = _deviceHeight;
  const double dock = _bottomDockHeight;
  double limit = dock;
  for (qsizetype i = 0; i < std::min(_list.size(), kLimitWindows); ++i) limit += _list.at(i).height.value_or(0);
  double rise = 0;
  double margin = 0;
  // By index, the list read afresh at each step: messages that arrive while a move is awaited
  // change the list under this restack, and it sees their changes.
  for (qsizetype i = 0; i < _list.size(); ++i) {
    const RBWindowYModel entry = _list.at(i);
    const qint64 windowId = entry.windowId();
    if (windowId <= 0) continue;
    const double height = entry.height.value_or(0);
    if (current && entry.stackIndex < current->stackIndex) {
      rise += height + kGap;
      margin += height + kGap;
      continue;
    }
    const bool moves = reason == Reason::deletion ? (!current || entry.stackIndex > current->stackIndex)
                                                  : (!current || entry.stackIndex >= current->stackIndex);
    if (!moves) continue;
    const double step = std::min(rise + height + kGap, limit);
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    const bool byMargin = current && current->isUpdatePosition;
    double bottomMargin = margin;
    if (byMargin) {
      const double room = screenHeight > limit ? screenHeight : limit - dock;
      if (margin + height > room) bottomMargin = room - height;
    }
    try {
      if (host == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
      WindowController window(*host, windowId);
      if (byMargin) {
        const double cut = double(qint64(bottomMargin));
        co_await window.moveAligned(WindowAlignment::bottomRight, cut);
      } else {
        const double top = std::max(0.0, screenHeight - dock - step);
        co_await window.setTop(top);
      }
    } catch (const std::exception& error) {
      windowDebugPrint(u"设置y失败："_s + QString::fromUtf8(error.what()));
    }
    // A window whose move failed still holds its place: the windows above it keep clear of
    // where it should be, so a later restack only has to move that one.
    if (byMargin) margin = bottomMargin + height + kGap;
    rise = step;
  }
}

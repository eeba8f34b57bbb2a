#pragma once

#include <QtCore/QtGlobal>

#include <qcoro/qcorotask.h>

// Whether the signed-in account has bound the product's messenger official account (which carries
// remote-control notices), and when the app may suggest that binding again. Engine-wide; UI
// thread only.
class VNWechatMgr final {
 public:
  static VNWechatMgr& share();

  // As the back end last reported it; false at every start.
  bool isBound() const { return _bound; }
  // What a screen learnt otherwise (the binding page reported its outcome).
  void setBound(bool bound) { _bound = bound; }

  // Asks the back end. True when it answered 200 (the flag then holds its answer); false for any
  // other answer or a failure, which leave the flag.
  QCoro::Task<bool> getWxHasBindByApptype();
  // Whether the binding may be suggested now: no postponement stored, or it has passed.
  QCoro::Task<bool> shouldShowNotifySubscription();
  // Postpones the suggestion by seven days.
  QCoro::Task<> notifyMeLater();

  static constexpr const char16_t* kNextTimeKey = u"wechat-notify-nexttime";
  static constexpr qint64 kLaterMs = 604'800'000;

  // Back to the start state (tests).
  void resetForTest() { _bound = false; }

 private:
  VNWechatMgr() = default;

  bool _bound = false;
};

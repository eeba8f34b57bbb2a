#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QSize>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "multi_window.h"
#include "ub_root_type.h"

class QWidget;

// The root screens of sub-window kinds and the steps of their engine start.
class SubWindowHelper final {
 public:
  SubWindowHelper() = delete;

  // The root screen of the kind; kinds whose screens are not part of this build show the
  // unknown-type page.
  static QWidget* getBodyWidget(UBRootType rootType, const QCborMap& argument,
                                vn::toolkit::WindowController* windowController, bool isSplitScreen,
                                qint64 pluginId, qint64 channelId);
  // The notice windows' roots live in a library above this one: its builder answers the kinds it
  // has landed and none for the others, which keep the pending page.
  using NoticeRootBuilder =
      std::function<QWidget*(UBRootType rootType, const QCborMap& argument, vn::toolkit::WindowController* window)>;
  static void installNoticeRoots(NoticeRootBuilder builder);
  // The KVM box's windows (badge, float and video window), from their library above this one.
  static void installW8Roots(NoticeRootBuilder builder);
  static bool supportRoundCorner(UBRootType rootType);
  // The fixed size of the kind, none for most.
  static std::optional<QSize> fixedFrameSize(UBRootType rootType);
  static QCoro::Task<> setupWindowFrame(UBRootType rootType,
                                        vn::toolkit::WindowController* windowController);
  // Asks the main window for its account facts and keeps them in VNWindowInfo.
  static QCoro::Task<> sendMessageToWindow();
  static QString getWindowTitle(UBRootType rootType, const QCborMap& argument);
  // The position of the notice kind that "voiceWindowType" (5 kinds) or "permissionWindowType"
  // (3 kinds) selects: 0 when missing or not a number, nothing when out of range.
  static std::optional<int> voiceWindowType(const QCborMap& argument);
  static std::optional<int> permissionWindowType(const QCborMap& argument);
  // The sign-in mode of webLogin: attach for "attach" or "LoginMode.attach", else login.
  static bool isAttachLoginMode(const QCborMap& argument);
};

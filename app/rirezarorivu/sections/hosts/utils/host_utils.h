#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class VNHost;

// Shortcuts into the device page's host list that screens outside it use: the features panel of
// one host, closing whatever host panel is open, and the KVM test.
class HostUtils final {
 public:
  HostUtils() = delete;

  // Switches to the device destination and opens `host`'s features panel there, in the "all"
  // group when there is one. Uses the app's root context once `context` is gone; false when
  // neither is there, when the host list's view model is missing, or on an error (logged).
  static QCoro::Task<bool> openHostPluginsDetail(QPointer<QWidget> context, std::shared_ptr<VNHost> host);
  // Closes the host list's side panel and the host-detail popup; a host panel (features, detail,
  // name or remark) also gives up its selected and second-tapped host. Never throws.
  static void hostDetailExpand(QWidget* context = nullptr);
  // A KVM device: its system text says so, or its platform is KVM even when the text is empty.
  static bool isKvmType(const VNHost& host);
};

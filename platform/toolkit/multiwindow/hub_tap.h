#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace vn::toolkit {

class MultiWindowHub;

// The one opening the hub leaves for a test part: told of every routed call and its answer, and
// asked where a child's standard error goes. The product attaches none, so the hub writes no log
// and serves no control socket; the window test seam attaches one when the demo stack or a test
// loads it.
class HubTap {
 public:
  virtual ~HubTap() = default;
  virtual void logCall(qint64 from, qint64 to, const QString& method, const QCborValue& arguments) = 0;
  virtual void logAnswer(qint64 from, qint64 to, const QString& method, const QCborValue& answer) = 0;
  // A failure a test scripted for the next call of `operation` (its message), or none: the
  // operation is carried out.
  virtual std::optional<QString> scriptedFailure(const QString& /*operation*/) { return std::nullopt; }
  // Empty: the child's standard error stays the hub's own.
  virtual QString childStderrPath(qint64 windowId) const = 0;
};

// Asked once per hub when it starts listening; may answer no tap (null).
using HubTapFactory = std::function<std::unique_ptr<HubTap>(MultiWindowHub& hub, const QString& runtimeDir)>;

// An empty factory detaches.
void setHubTapFactory(HubTapFactory factory);
std::unique_ptr<HubTap> createHubTap(MultiWindowHub& hub, const QString& runtimeDir);

}  // namespace vn::toolkit

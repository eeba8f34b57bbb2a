#pragma once

#include <QtCore/QString>

#include <functional>

#include "i_vn_rpc_listeners.h"

namespace vn::service_probe {

using LinePrinter = std::function<void(const QString& line)>;

// Prints every service message as "msg <id> <items after the header as JSON>".
class PrintingMsgListener final : public IVNRPCMsgListener {
 public:
  explicit PrintingMsgListener(LinePrinter print) : _print(std::move(print)) {}
  void callbackVNRPCMsgNotify(int id, const QVariantList& message,
                              const vn::core_link::VNMsgHeaderView& header) override;

  static QString callText(int id, const QVariantList& message);

 private:
  LinePrinter _print;
};

// Prints every status call as "status <n>", and the link's connected flag as a console line.
class PrintingStatusListener final : public IVNRPCStateListener {
 public:
  PrintingStatusListener(LinePrinter print, LinePrinter console)
      : _print(std::move(print)), _console(std::move(console)) {}
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override;

 private:
  LinePrinter _print;
  LinePrinter _console;
};

}  // namespace vn::service_probe

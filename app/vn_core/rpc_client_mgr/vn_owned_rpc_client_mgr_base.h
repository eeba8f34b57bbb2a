#pragma once

#include <QtCore/QtGlobal>

#include <cstdint>

class VNRpcClientInterface;
class VNRpcClientRuntime;

// What the three owners of a service client share: whether the service link is supported at all,
// and the index of the client inside the RPC library (-1 until init creates one). While the link
// is unsupported no client exists and nothing touches the library.
class VnOwnedRpcClientMgrBase {
 public:
  virtual ~VnOwnedRpcClientMgrBase() = default;
  VnOwnedRpcClientMgrBase(const VnOwnedRpcClientMgrBase&) = delete;
  VnOwnedRpcClientMgrBase& operator=(const VnOwnedRpcClientMgrBase&) = delete;

  // With `supportRpc` creates the owner's client (the engine's first use of the library opens and
  // starts it). A client is created once: a later init keeps the index, so no client is left
  // behind unstarted and unstopped. Then stores `supportRpc`.
  void init(bool supportRpc);
  // Stops the client when there is one and the link is supported; the index is kept.
  void uninit();

  bool supportRpc() const { return _supportRpc; }
  qint64 clientIdx() const { return _clientIdx; }

 protected:
  VnOwnedRpcClientMgrBase() = default;

  // The index as the library's Uint32: -1 becomes 4294967295.
  uint32_t nativeIndex() const { return static_cast<uint32_t>(_clientIdx); }
  // The engine's binding, through the library owner (created at the first use).
  static VNRpcClientInterface& rpcInterface();
  static VNRpcClientRuntime& rpcRuntime();

 private:
  bool _supportRpc = true;
  qint64 _clientIdx = -1;
};

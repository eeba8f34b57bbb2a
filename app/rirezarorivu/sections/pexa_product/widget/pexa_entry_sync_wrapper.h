#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "pexa_plugin_ui_indicator_helper.h"

class QVBoxLayout;
class VNHost;
class VNHostMgr;

// Makes the product entry for the indicator under `parent`.
using PexaEntryBuilder = std::function<QWidget*(QWidget* parent, PexaPluginUiIndicator indicator)>;

// The small widget around a product entry of a host: it builds the entry from the host's current
// record and builds it again whenever the host cache reports a detail change of that host, so a
// status bit set elsewhere shows without reopening the page.
class PexaEntrySyncWrapper : public QWidget {
  Q_OBJECT

 public:
  ~PexaEntrySyncWrapper() override;

  // Another host is synced again; the same remote id changes nothing.
  void setHost(std::shared_ptr<VNHost> host);
  const std::shared_ptr<VNHost>& host() const { return _host; }
  QWidget* entry() const { return _entry; }

  // The record the entry is built from: the cache's under the host's remote id, else the cache's
  // own PC when the remote id is this PC's, else the given host.
  std::shared_ptr<VNHost> _resolveHost() const;
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);

 protected:
  PexaEntrySyncWrapper(std::shared_ptr<VNHost> host, PexaEntryBuilder builder, VNHostMgr* hostMgr, QWidget* parent);
  virtual PexaPluginUiIndicator indicatorOf(const VNHost& host) const = 0;
  // What a (new) host is asked when the wrapper starts or gets it; nothing by default.
  virtual void syncHost(const std::shared_ptr<VNHost>& host) { (void)host; }
  // Runs the first sync after the first frame; subclasses call it from their constructor.
  void scheduleFirstSync();
  void rebuild();

 private:
  class Listener;

  std::shared_ptr<VNHost> _host;
  PexaEntryBuilder _builder;
  VNHostMgr* _hostMgr = nullptr;
  std::shared_ptr<Listener> _listener;
  QVBoxLayout* _layout = nullptr;
  QWidget* _entry = nullptr;

  Q_DISABLE_COPY_MOVE(PexaEntrySyncWrapper)
};

// The networking entry: it follows the host's networking bits and queries nothing; the state is
// asked for when the networking dialog opens.
class QflEntrySyncWrapper final : public PexaEntrySyncWrapper {
  Q_OBJECT

 public:
  QflEntrySyncWrapper(std::shared_ptr<VNHost> host, PexaEntryBuilder builder, VNHostMgr* hostMgr = nullptr,
                      QWidget* parent = nullptr);

 protected:
  PexaPluginUiIndicator indicatorOf(const VNHost& host) const override;
};

// The port-mapping entry: it follows the host's port-mapping bits and, after its first frame and
// for every other host it is given, asks the plug-in whether the product answers
// (FncViewModel.syncFromRemote).
class FncEntrySyncWrapper final : public PexaEntrySyncWrapper {
  Q_OBJECT

 public:
  using Sync = std::function<QCoro::Task<>(QString remoteId, bool isSelfClient)>;

  // `sync`: none takes FncViewModel's.
  FncEntrySyncWrapper(std::shared_ptr<VNHost> host, PexaEntryBuilder builder, VNHostMgr* hostMgr = nullptr,
                      Sync sync = {}, QWidget* parent = nullptr);

 protected:
  PexaPluginUiIndicator indicatorOf(const VNHost& host) const override;
  void syncHost(const std::shared_ptr<VNHost>& host) override;

 private:
  Sync _sync;
};

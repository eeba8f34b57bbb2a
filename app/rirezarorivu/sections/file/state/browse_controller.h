#pragma once

#include <memory>

#include "file_workspace.h"

// The two sides of a file session. It owns both workspaces for the whole session.
class BrowseController final {
 public:
  BrowseController();
  ~BrowseController();
  BrowseController(const BrowseController&) = delete;
  BrowseController& operator=(const BrowseController&) = delete;

  LocalFileWorkspace& local() const { return *_local; }
  RemoteFileWorkspace& remote() const { return *_remote; }
  // Nothing moves between the sides while either shows its drives list.
  bool canTransfer() const;
  // Silences both workspaces for good; they stay readable and writable until the controller goes.
  void dispose();

 private:
  std::unique_ptr<LocalFileWorkspace> _local;
  std::unique_ptr<RemoteFileWorkspace> _remote;
  bool _disposed = false;
};

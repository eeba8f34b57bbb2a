#pragma once

#include <QtCore/QString>

#include <memory>

// What the failover store needs of the local service link: whether the link is switched on for
// this client, whether it is connected, and the write of one failover record. The default one
// goes through the main service client (VNRpcclientMgr); tests put their own in its place.
class FallbackServiceLink {
 public:
  virtual ~FallbackServiceLink() = default;

  virtual bool supported() = 0;
  virtual bool isConnected() = 0;
  // write_fallback_info; true when the service took it. May throw.
  virtual bool writeFallbackInfo(const QString& group, const QString& key,
                                 const QString& value) = 0;

  // The link in use (the main service client's unless one was installed).
  static FallbackServiceLink& current();
  // nullptr puts the main service client's back.
  static void install(std::shared_ptr<FallbackServiceLink> link);
};

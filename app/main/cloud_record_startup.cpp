#include "cloud_record_startup.h"

#include <QtCore/QDir>

#include "app_helper.h"
#include "cloud_record_config_cache_impl.h"
#include "cloud_record_video_mgr.h"
#include "cloud_record_video_sink.h"
#include "global.h"
#include "pexa_path_define.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

// The notice service's calls, each run to its end on the main loop.
class ManagerSink final : public CloudRecordVideoSink {
 public:
  void startRecord(const QString& fastcode, const QString& filename, const QString& remoteid, qint64 seqnum,
                   qint64 sid, qint64 starttime) override {
    AppHelper::startDetached(CloudRecordVideoMgr::share().startRecord(fastcode, filename, remoteid, seqnum, sid, starttime),
                             u"[cloud_record_startup] [startRecord] "_s);
  }
  void endRecord(qint64 endtime, const QString& digest, qint64 size, const QString& filename) override {
    AppHelper::startDetached(CloudRecordVideoMgr::share().endRecord(endtime, digest, size, filename),
                             u"[cloud_record_startup] [endRecord] "_s);
  }
};

}  // namespace

QCoro::Task<> CloudRecordStartup::start() {
  if (Global::isRemotePlugin()) co_return;
  CloudRecordConfigCacheImpl::setHelperModeCheck([] { return Global::isRemotePlugin(); });
  // Sessions write their recordings to the screen-video folder of the settings, the product
  // files folder while none is set.
  auto naming = PPathDefine::getVornicFilesDir();
  const QString filesFolder = co_await std::move(naming);
  CloudRecordVideoMgr::share().setRecordingsFolder([filesFolder] {
    const QString chosen = VNRcConfig::share()->textField(VNRcConfigKeys::screenshotsPath);
    return chosen.isEmpty() ? filesFolder : chosen;
  });
  CloudRecordVideoSink::install(std::make_shared<ManagerSink>());
  auto opening = CloudRecordConfigCacheImpl::init();
  co_await std::move(opening);
}

QCoro::Task<> CloudRecordStartup::stop() {
  CloudRecordVideoSink::install(nullptr);
  auto closing = CloudRecordConfigCacheImpl::instance().close();
  co_await std::move(closing);
}

}  // namespace vn::app

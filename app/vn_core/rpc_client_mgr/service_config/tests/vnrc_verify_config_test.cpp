// The verification settings over a recording settings model: refused while the service cannot be
// written, straight through otherwise.

#include <gtest/gtest.h>

#include "i_vn_rc_config_model.h"
#include "vn_rpcclient_mgr.h"
#include "vnrc_verify_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RecordingRcConfigModel final : public IVNRcConfigModel {
 public:
  bool useCustomPassword() const override { return customPassword; }
  bool useSystemUser() const override { return systemUser; }
  bool curUserHavePwd() const override { return userHasPassword; }
  void setUseCustomPassword(const std::optional<QString>& password, const QString& tips) override {
    calls << u"setUseCustomPassword "_s + password.value_or(u"<none>"_s) + u' ' + tips;
    customPassword = password.has_value();
  }
  void setUseSystemUser(bool on) override {
    calls << u"setUseSystemUser "_s + (on ? u"true"_s : u"false"_s);
    systemUser = on;
  }

  bool customPassword = false;
  bool systemUser = false;
  bool userHasPassword = true;
  QStringList calls;
};

TEST(VnrcVerifyConfigTest, WhileTheServiceCannotBeWrittenBothSettersThrowAndChangeNothing) {
  RecordingRcConfigModel model;
  VnrcVerifyConfig config(model, [] { return false; });
  for (const auto& change : {std::function<void()>([&] { config.setUseCustomPassword(u"pw"_s); }),
                             std::function<void()>([&] { config.setUseSystemUser(true); })}) {
    try {
      change();
      ADD_FAILURE() << "a change went through";
    } catch (const CreditVerifyConfigUnavailable& error) {
      EXPECT_STREQ(error.what(), "Controlled configuration service is unavailable");
    }
  }
  EXPECT_TRUE(model.calls.isEmpty());
  EXPECT_FALSE(config.useCustomPassword());
  EXPECT_FALSE(config.useSystemUser());
  // Reads still answer from the model.
  EXPECT_TRUE(config.curUserHavePwd());
}

TEST(VnrcVerifyConfigTest, WithTheLinkOffChangesGoStraightToTheModel) {
  // The default check asks the main client, which with the link off never touches the library.
  VNRpcclientMgr::share().init(false);
  RecordingRcConfigModel model;
  VnrcVerifyConfig config(model);
  config.setUseCustomPassword(u"pw"_s, u"hint"_s);
  config.setUseCustomPassword(std::nullopt);
  config.setUseSystemUser(true);
  EXPECT_EQ(model.calls, (QStringList{u"setUseCustomPassword pw hint"_s,
                                      u"setUseCustomPassword <none> "_s,
                                      u"setUseSystemUser true"_s}));
  EXPECT_FALSE(config.useCustomPassword());
  EXPECT_TRUE(config.useSystemUser());
}

}  // namespace

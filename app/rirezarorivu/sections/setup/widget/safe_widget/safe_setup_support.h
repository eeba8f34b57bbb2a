#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

#include "vn_rc_config_keys.h"

class QVBoxLayout;
class QWidget;

namespace vn::safe {

// Hears VNRcConfig's change notices while the handle lives (the settings model holds its
// listeners weakly); none without a settings model.
std::shared_ptr<void> listenConfig(std::function<void(VNRcConfigKeys key)> onChange);

// The analytics event of the security page ("设置_安全").
void trackSafe(const QString& action, const QString& value = {});
inline QString onOff(bool on) { return on ? QStringLiteral("开启") : QStringLiteral("关闭"); }

QVBoxLayout* column(QWidget* owner, int spacing = 0);

}  // namespace vn::safe

#pragma once
// The interface of the analytics object, as the module's host sees it.

#include "module/mod_interfaces.h"

namespace sensors_analytics {

class IUsageStats : public wirekits::IVNModInterface {
public:
    virtual bool Init(const char* url, const char* distinctId, const char* stagingPath, const char* option) = 0;
    virtual bool Uninit() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() = 0;
    virtual bool Track(const char* eventName, const char* json) = 0;
    virtual void Login(const char* loginId) = 0;
};

} // namespace sensors_analytics

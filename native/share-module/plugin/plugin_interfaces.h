#pragma once
// The interfaces the core holds of this module. Both sides compile this
// header, so the slot order below is the contract.

#include "module/mod_interfaces.h"
#include "raw_channel.h"

#include <cstdint>
#include <string>

namespace share_module {

class IAutoConfigRaw : public virtual plinth::IReference {
public:
    virtual int AutoConfig() = 0;
};

class IPluginRaw : public IAutoConfigRaw {
public:
    virtual int AttachChannel(IRawChannel* channel) = 0;
    virtual int RunChannel() = 0;
    virtual int StopChannel() = 0;
    virtual int Reserved4() { return 0; }
    virtual bool Reserved5() { return false; }
    virtual std::string& Reserved6(std::string& out)
    {
        out.clear();
        return out;
    }
};

// The module object base is not virtual here: the host gets an
// `IVNModInterface*` from `create` and must reach this interface with a plain
// cast, since type information does not cross the module boundary.
class IControlFolderSharePlugin : public wirekits::IVNModInterface, public IPluginRaw {
public:
    virtual void Reserved1() = 0;
    virtual bool AddShareFolder(const char* name, const char* path, bool replace) = 0;
    virtual bool RemoveShareFolder(const char* name, bool flag) = 0;
};

} // namespace share_module

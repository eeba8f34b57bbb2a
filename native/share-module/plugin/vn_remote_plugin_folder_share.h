#pragma once
// The object the core gets from `create`: forwards to its channel handler.

#include "folder_share_remote_plugin_raw.h"
#include "plugin_interfaces.h"

#include "plinth/ref_obj.h"
#include "plinth/reference.h"

namespace share_module {

class VNRemotePluginFolderShare final : public IControlFolderSharePlugin, public virtual plinth::CReference {
public:
    VNRemotePluginFolderShare();

    bool HostOpen() override { return true; }
    bool HostReady() override { return true; }
    uint32_t HostState() override { return 0; }

    int AutoConfig() override { return 0; }
    int AttachChannel(IRawChannel* channel) override;
    int RunChannel() override;
    int StopChannel() override;

    void Reserved1() override {}
    bool AddShareFolder(const char* name, const char* path, bool replace) override;
    bool RemoveShareFolder(const char* name, bool flag) override;

    FolderShareRemotePluginRaw* raw() { return raw_.get(); }

private:
    ~VNRemotePluginFolderShare() override = default;
    plinth::CRefObj<FolderShareRemotePluginRaw> raw_;
};

} // namespace share_module

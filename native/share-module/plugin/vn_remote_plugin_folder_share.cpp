#include "vn_remote_plugin_folder_share.h"

#include <new>

namespace share_module {

VNRemotePluginFolderShare::VNRemotePluginFolderShare() : raw_(new (std::nothrow) FolderShareRemotePluginRaw) {}

int VNRemotePluginFolderShare::AttachChannel(IRawChannel* channel)
{
    return raw_ ? raw_->AttachChannel(channel) : -1;
}

int VNRemotePluginFolderShare::RunChannel() { return raw_ ? raw_->RunChannel() : -1; }

int VNRemotePluginFolderShare::StopChannel() { return raw_ ? raw_->StopChannel() : -1; }

bool VNRemotePluginFolderShare::AddShareFolder(const char* name, const char* path, bool replace)
{
    if (!raw_ || !name || !path)
        return false;
    return raw_->filesystem().add_share(name, path, replace);
}

bool VNRemotePluginFolderShare::RemoveShareFolder(const char* name, bool /*flag*/)
{
    if (!raw_ || !name)
        return false;
    return raw_->filesystem().remove_share(name);
}

} // namespace share_module

// The module file's one export: the entry record the core loads it through.

#include "vn_remote_plugin_folder_share.h"

#include "module/module_entry.h"
#include "module/vn_mod_runtime.h"
#include "plinth/ref_obj.h"
#include "tidestream/reactor.h"

#include <cstdint>
#include <new>

#define VN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool folder_share_version_accepted(uint64_t requested)
{
    return (requested >> 48) == 2;
}

wirekits::IVNModInterface* folder_share_make_object()
{
    return new (std::nothrow) share_module::VNRemotePluginFolderShare;
}

constexpr wirekits::ModuleParameters kFolderShareParameters{0x0002000000000000ull, "IControlFolderSharePlugin",
                                                            "folder_share", &folder_share_version_accepted,
                                                            &folder_share_make_object};

bool folder_share_create(wirekits::IVNModPropertySet* properties, wirekits::IVNModInterface** out)
{
    return wirekits::module_create(kFolderShareParameters, properties, out);
}

const wirekits::ModuleEntryRecord kEntryRecord{kFolderShareParameters.version, "share-module",
                                               &wirekits::module_init, &wirekits::module_uninit,
                                               &folder_share_create, __DATE__ " " __TIME__};

// The file's own process-wide stream timer; nothing schedules on it.
class MPStreamTimer final : public plinth::CReference {
public:
    tidestream::CReactor reactor;

private:
    ~MPStreamTimer() override { reactor.Stop(); }
};

class ModuleState {
public:
    ModuleState() : timer(new MPStreamTimer)
    {
        // Made now so that the log path outlives this object at unload.
        wirekits::CSingleton_T<wirekits::CVNModRuntime>::Instance();
        timer->reactor.name = "MPStreamTimer";
    }
    plinth::CRefObj<MPStreamTimer> timer;
};

ModuleState g_module;

} // namespace

VN_EXPORT const wirekits::ModuleEntryRecord* vnmod_get_entrypoint()
{
    return &kEntryRecord;
}

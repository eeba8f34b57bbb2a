#include "module/vornic_ssl_auth_handler.h"

#include "module/vn_mod_runtime.h"

#include "plinth/module_log.h"

#include <cstring>

namespace wirekits {

void VornicSSLAuthHandler::set(int32_t)
{
    plinth::module_log(1, "[VornicSSLAuthHandler] set not impl in dll module");
}

bool VornicSSLAuthHandler::get()
{
    IVNModProperty* property = CSingleton_T<CVNModRuntime>::Instance()->GetProperty("vn.env.ssl.authmode");
    if (!property)
        return true;
    property->AddRef();
    bool verify = true;
    if (property->GetType() == kPropertyText) {
        const char* text = property->GetString();
        verify = text && std::strcmp(text, "0") == 0;
    }
    property->Release();
    return verify;
}

VornicSSLAuthHandler& VornicSSLAuthHandler::instance()
{
    static VornicSSLAuthHandler handler;
    return handler;
}

} // namespace wirekits

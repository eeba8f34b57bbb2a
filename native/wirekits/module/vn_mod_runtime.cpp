#include "module/vn_mod_runtime.h"

#include "plinth/module_log.h"


namespace wirekits {

namespace {

void runtime_log_sink(uint32_t level, const char* text)
{
    CSingleton_T<CVNModRuntime>::Instance()->Log(level, text);
}

} // namespace

CVNModRuntime::CVNModRuntime()
{
    // From now on the library's own lines (network library included) reach the host.
    plinth::set_log_sink(&runtime_log_sink);
}

void CVNModRuntime::Log(uint32_t level, const char* text)
{
    plinth::CAutoLock guard(m_lock);
    if (m_host) {
        m_host->Log(level, text ? text : "");
        return;
    }
    plinth::write_stdout_line(text);
}

uint8_t CVNModRuntime::HostCall4(uint8_t code, void* a, void* b, void* c, void* d)
{
    plinth::CAutoLock guard(m_lock);
    return m_host ? m_host->HostCall4(code, a, b, c, d) : 0;
}

uint8_t CVNModRuntime::HostCall3(uint8_t code, void* a, void* b, void* c)
{
    plinth::CAutoLock guard(m_lock);
    return m_host ? m_host->HostCall3(code, a, b, c) : 0;
}

IVNModProperty* CVNModRuntime::GetProperty(const char* name)
{
    plinth::CAutoLock guard(m_lock);
    return m_host ? m_host->GetProperty(name) : nullptr;
}

void CVNModRuntime::SetHost(IVNModRuntime* host)
{
    plinth::CAutoLock guard(m_lock);
    m_host = host;
}

bool CVNModRuntime::HasHost()
{
    plinth::CAutoLock guard(m_lock);
    return m_host != nullptr;
}

} // namespace wirekits

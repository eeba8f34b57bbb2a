#pragma once
// The module's side of the host runtime: every log line of the module leaves
// through it, to the host or, without one, to standard output.

#include "module/mod_interfaces.h"

#include "plinth/crt_section.h"
#include "plinth/mutex_lock.h"

#include <atomic>

namespace wirekits {

template <class T>
class CSingleton_T {
public:
    static T* Instance()
    {
        T* current = s_instance.load(std::memory_order_acquire);
        if (current)
            return current;
        static plinth::CMutexLock creation;
        plinth::CAutoLock guard(creation);
        current = s_instance.load(std::memory_order_relaxed);
        if (!current) {
            // Never destroyed: lines logged while the process exits still need it.
            current = new T;
            s_instance.store(current, std::memory_order_release);
        }
        return current;
    }

private:
    static inline std::atomic<T*> s_instance{nullptr};
};

class CVNModRuntime final : public IVNModRuntime {
public:
    // Static life: counting is a no-op.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    void Log(uint32_t level, const char* text) override;
    uint8_t HostCall4(uint8_t code, void* a, void* b, void* c, void* d) override;
    uint8_t HostCall3(uint8_t code, void* a, void* b, void* c) override;
    IVNModProperty* GetProperty(const char* name) override;

    // Not counted: the host keeps its runtime alive while the module is in use.
    void SetHost(IVNModRuntime* host);
    bool HasHost();

private:
    friend class CSingleton_T<CVNModRuntime>;
    CVNModRuntime();

    plinth::CCrtSection m_lock;
    IVNModRuntime* m_host = nullptr;
};

} // namespace wirekits

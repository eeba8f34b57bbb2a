#pragma once
// The record a module file hands its host, and the init, uninit and create
// that every module shares; what differs by module comes in a parameter table.

#include "module/mod_interfaces.h"

#include <cstdint>
#include <string>

namespace wirekits {

struct ModuleEntryRecord {
    uint64_t version; // four 16-bit parts, major first
    const char* name;
    bool (*init)(IVNModRuntime* runtime);
    void (*uninit)();
    bool (*create)(IVNModPropertySet* properties, IVNModInterface** out);
    const char* build_date; // "Mmm dd yyyy hh:mm:ss"
};

struct ModuleParameters {
    uint64_t version;
    const char* interfaceName; // compared without ASCII case
    const char* tag;           // "[<tag>] <tag>_create ..." in the log lines
    bool (*versionAccepted)(uint64_t requested);
    // A new object with no reference taken yet; null when none can be made.
    IVNModInterface* (*makeObject)();
};

// "%u.%u.%u" of bits 63-48, 47-32 and 31-0.
std::string module_version_text(uint64_t version);

bool module_init(IVNModRuntime* runtime);
void module_uninit();
bool module_create(const ModuleParameters& parameters, IVNModPropertySet* properties, IVNModInterface** out);

} // namespace wirekits

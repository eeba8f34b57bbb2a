#pragma once
// Reference counting shared by every object that crosses components or threads.

#include <atomic>
#include <cstdint>

namespace plinth {

class IReference {
public:
    virtual ~IReference() = default;
    virtual uint32_t AddRef() = 0;
    // Returns the new count; 0 when this call destroyed the object.
    virtual uint32_t Release() = 0;
};

// Objects start at count 0: the creator takes the first reference.
// The guard makes sure that a count reaching 0 again while the destructor
// briefly takes and drops a reference to itself never destroys twice.
class CReference : public virtual IReference {
public:
    uint32_t AddRef() override { return static_cast<uint32_t>(count_.fetch_add(1) + 1); }
    uint32_t Release() override
    {
        const int32_t left = count_.fetch_sub(1) - 1;
        if (left != 0)
            return static_cast<uint32_t>(left);
        if (releaseGuard_.fetch_sub(1) == 1)
            delete this;
        return 0;
    }

protected:
    CReference() = default;
    ~CReference() override = default;
    CReference(const CReference&) = delete;
    CReference& operator=(const CReference&) = delete;

private:
    std::atomic<int32_t> count_{0};
    std::atomic<int32_t> releaseGuard_{1};
};

} // namespace plinth

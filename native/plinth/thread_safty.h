#pragma once
// Re-entrant ownership marker that a caller tests without blocking.

#include <atomic>
#include <cstdint>

namespace plinth {

class IThreadSafty {
public:
    virtual ~IThreadSafty() = default;
    virtual uint32_t GetOwner() const = 0;
    // True when the marker was free or is already held by id; never waits.
    virtual bool Enter(uint32_t id) = 0;
    virtual void Leave() = 0;
};

class IThreadSaftyImpl : public IThreadSafty {
public:
    uint32_t GetOwner() const override { return owner_.load(); }
    bool Enter(uint32_t id) override;
    void Leave() override { depth_.fetch_sub(1); }
    int32_t depth() const { return depth_.load(); }

private:
    std::atomic<int32_t> depth_{0};
    std::atomic<uint32_t> owner_{0};
};

} // namespace plinth

#pragma once
// Aggregation: an inner object living inside the lifetime of an outer one.
// Clients of the inner object also hold the outer object; the outer object
// holds the inner one through internalRef(), which counts only the inner
// object, so no reference cycle keeps the pair alive.

#include "plinth/reference.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace plinth {

template <class T = IReference>
class CAggRef_T : public T {
public:
    template <class... Args>
    explicit CAggRef_T(IReference* outer, Args&&... args)
        : T(std::forward<Args>(args)...), outer_(outer), internal_(this)
    {
    }

    uint32_t AddRef() override
    {
        if (outer_)
            outer_->AddRef();
        return ownAddRef();
    }
    uint32_t Release() override
    {
        if (outer_)
            outer_->Release();
        return ownRelease();
    }

    // The outer object's hold on this one.
    IReference* internalRef() { return &internal_; }
    IReference* outer() const { return outer_; }

protected:
    ~CAggRef_T() override = default;

private:
    class InternalRef final : public IReference {
    public:
        explicit InternalRef(CAggRef_T* inner) : inner_(inner) {}
        uint32_t AddRef() override { return inner_->ownAddRef(); }
        uint32_t Release() override { return inner_->ownRelease(); }

    private:
        CAggRef_T* inner_;
    };

    uint32_t ownAddRef() { return static_cast<uint32_t>(count_.fetch_add(1) + 1); }
    uint32_t ownRelease()
    {
        const int32_t left = count_.fetch_sub(1) - 1;
        if (left != 0)
            return static_cast<uint32_t>(left);
        if (releaseGuard_.fetch_sub(1) == 1)
            delete this;
        return 0;
    }

    IReference* outer_;
    InternalRef internal_;
    std::atomic<int32_t> count_{0};
    std::atomic<int32_t> releaseGuard_{1};
};

} // namespace plinth

#pragma once
// Counted smart pointer over any interface that descends from IReference.

#include "plinth/reference.h"

#include <cstddef>
#include <utility>

namespace plinth {

template <class T>
class CRefObj {
public:
    CRefObj() = default;
    CRefObj(std::nullptr_t) {}
    CRefObj(T* p) : p_(p) { if (p_) ref(p_)->AddRef(); }
    CRefObj(const CRefObj& o) : CRefObj(o.p_) {}
    CRefObj(CRefObj&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    CRefObj(const CRefObj<U>& o) : CRefObj(static_cast<T*>(o.get())) {}
    ~CRefObj() { if (p_) ref(p_)->Release(); }

    // The new pointer is referenced before the old one is dropped, so
    // assigning an object to itself never lets it die in between.
    CRefObj& operator=(T* p)
    {
        if (p)
            ref(p)->AddRef();
        T* old = p_;
        p_ = p;
        if (old)
            ref(old)->Release();
        return *this;
    }
    CRefObj& operator=(const CRefObj& o) { return *this = o.p_; }
    CRefObj& operator=(CRefObj&& o) noexcept
    {
        if (this != &o) {
            T* old = std::exchange(p_, std::exchange(o.p_, nullptr));
            if (old)
                ref(old)->Release();
        }
        return *this;
    }
    CRefObj& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const CRefObj& o) const { return p_ == o.p_; }
    bool operator==(const T* p) const { return p_ == p; }

    // Hands the reference to the caller without releasing it.
    T* detach() { return std::exchange(p_, nullptr); }

private:
    static IReference* ref(T* p) { return static_cast<IReference*>(p); }
    T* p_ = nullptr;
};

} // namespace plinth

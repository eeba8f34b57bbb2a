#pragma once
// Tasks: a bound member-function call carried to a worker thread.

#include "plinth/reference.h"
#include "plinth/thread_safty.h"

#include <utility>

namespace plinth {

class ITask : public virtual IReference {
public:
    // Notification without arguments; no task of this library reacts to it.
    virtual void Notify() = 0;
    virtual void Run() = 0;
    virtual IThreadSafty* GetThreadSafty() = 0;
};

class CUnknownTask2 : public CReference, public ITask {
public:
    void Notify() override {}
    IThreadSafty* GetThreadSafty() override { return &threadSafty_; }

protected:
    CUnknownTask2() = default;

private:
    IThreadSaftyImpl threadSafty_;
};

// The target object is not counted; each argument is stored by copy, so a
// CRefObj argument holds its reference until the task itself dies.
template <class Fn, class Obj, class A1>
class Arg1TaskImpl final : public CUnknownTask2 {
public:
    Arg1TaskImpl(Fn fn, Obj* obj, A1 a1) : fn_(fn), obj_(obj), a1_(std::move(a1)) {}
    void Run() override { (void)(obj_->*fn_)(a1_); }

private:
    Fn fn_;
    Obj* obj_;
    A1 a1_;
};

template <class Fn, class Obj, class A1, class A2>
class Arg2TaskImpl final : public CUnknownTask2 {
public:
    Arg2TaskImpl(Fn fn, Obj* obj, A1 a1, A2 a2) : fn_(fn), obj_(obj), a1_(std::move(a1)), a2_(std::move(a2)) {}
    void Run() override { (void)(obj_->*fn_)(a1_, a2_); }

private:
    Fn fn_;
    Obj* obj_;
    A1 a1_;
    A2 a2_;
};

// Factories: the task comes back with count 0; the caller takes the first reference.
template <class Obj, class R, class P1, class A1>
Arg1TaskImpl<R (Obj::*)(P1), Obj, A1>* create_task(R (Obj::*fn)(P1), Obj* obj, A1 a1)
{
    return new Arg1TaskImpl<R (Obj::*)(P1), Obj, A1>(fn, obj, std::move(a1));
}

template <class Obj, class R, class P1, class P2, class A1, class A2>
Arg2TaskImpl<R (Obj::*)(P1, P2), Obj, A1, A2>* create_task(R (Obj::*fn)(P1, P2), Obj* obj, A1 a1, A2 a2)
{
    return new Arg2TaskImpl<R (Obj::*)(P1, P2), Obj, A1, A2>(fn, obj, std::move(a1), std::move(a2));
}

} // namespace plinth

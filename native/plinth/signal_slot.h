#pragma once
// Single-threaded signal/slot templates with three arguments. A receiver
// derives from has_slots, which disconnects it from every signal when it
// dies; a dying signal tells each receiver it is gone.

#include <algorithm>
#include <list>
#include <memory>
#include <set>

namespace plinth {

// Lock policy whose lock and unlock do nothing.
class single_threaded {
public:
    void lock() {}
    void unlock() {}
};

template <class Policy>
class has_slots;

template <class Policy>
class _signal_base : public Policy {
public:
    virtual ~_signal_base() = default;
    virtual void slot_disconnect(has_slots<Policy>* receiver) = 0;
    virtual void slot_duplicate(const has_slots<Policy>* from, has_slots<Policy>* to) = 0;
};

template <class Policy = single_threaded>
class has_slots : public Policy {
public:
    has_slots() = default;
    has_slots(const has_slots& other) : Policy()
    {
        for (auto* sender : other.senders_) {
            sender->slot_duplicate(&other, this);
            senders_.insert(sender);
        }
    }
    has_slots& operator=(const has_slots&) = delete;
    virtual ~has_slots() { disconnect_all(); }

    void signal_connect(_signal_base<Policy>* sender) { senders_.insert(sender); }
    void signal_disconnect(_signal_base<Policy>* sender) { senders_.erase(sender); }
    void disconnect_all()
    {
        auto senders = std::move(senders_);
        senders_.clear();
        for (auto* sender : senders)
            sender->slot_disconnect(this);
    }

private:
    std::set<_signal_base<Policy>*> senders_;
};

template <class A1, class A2, class A3, class Policy>
class _connection_base3 {
public:
    virtual ~_connection_base3() = default;
    virtual has_slots<Policy>* getdest() const = 0;
    virtual void emit(A1 a1, A2 a2, A3 a3) = 0;
    virtual std::unique_ptr<_connection_base3> duplicate(has_slots<Policy>* to) const = 0;
};

// Keeps the receiver as its has_slots part and turns it into Dest only when
// called, so copies can be made while a copied receiver is still being built.
template <class Dest, class A1, class A2, class A3, class Policy>
class _connection3 final : public _connection_base3<A1, A2, A3, Policy> {
public:
    using Member = void (Dest::*)(A1, A2, A3);
    _connection3(has_slots<Policy>* receiver, Member member) : receiver_(receiver), member_(member) {}
    has_slots<Policy>* getdest() const override { return receiver_; }
    void emit(A1 a1, A2 a2, A3 a3) override { (static_cast<Dest*>(receiver_)->*member_)(a1, a2, a3); }
    std::unique_ptr<_connection_base3<A1, A2, A3, Policy>> duplicate(has_slots<Policy>* to) const override
    {
        return std::make_unique<_connection3>(to, member_);
    }

private:
    has_slots<Policy>* receiver_;
    Member member_;
};

template <class A1, class A2, class A3, class Policy = single_threaded>
class _signal_base3 : public _signal_base<Policy> {
public:
    using Connection = _connection_base3<A1, A2, A3, Policy>;

    _signal_base3() = default;
    _signal_base3(const _signal_base3&) = delete;
    _signal_base3& operator=(const _signal_base3&) = delete;
    ~_signal_base3() override { disconnect_all(); }

    bool is_empty() const { return connections_.empty(); }

    void disconnect_all()
    {
        for (auto& connection : connections_)
            connection->getdest()->signal_disconnect(this);
        connections_.clear();
    }
    void disconnect(has_slots<Policy>* receiver)
    {
        const std::size_t before = connections_.size();
        connections_.remove_if([receiver](const auto& c) { return c->getdest() == receiver; });
        if (connections_.size() != before)
            receiver->signal_disconnect(this);
    }
    void slot_disconnect(has_slots<Policy>* receiver) override
    {
        connections_.remove_if([receiver](const auto& c) { return c->getdest() == receiver; });
    }
    void slot_duplicate(const has_slots<Policy>* from, has_slots<Policy>* to) override
    {
        std::list<std::unique_ptr<Connection>> copies;
        for (auto& connection : connections_)
            if (connection->getdest() == from)
                copies.push_back(connection->duplicate(to));
        connections_.splice(connections_.end(), copies);
    }

protected:
    std::list<std::unique_ptr<Connection>> connections_;
};

template <class A1, class A2, class A3, class Policy = single_threaded>
class signal3 : public _signal_base3<A1, A2, A3, Policy> {
public:
    template <class Dest>
    void connect(Dest* receiver, void (Dest::*member)(A1, A2, A3))
    {
        this->connections_.push_back(std::make_unique<_connection3<Dest, A1, A2, A3, Policy>>(static_cast<has_slots<Policy>*>(receiver), member));
        receiver->signal_connect(this);
    }

    // The next connection is taken before each call, so a receiver may
    // disconnect itself while it is being called.
    void emit(A1 a1, A2 a2, A3 a3)
    {
        auto it = this->connections_.begin();
        while (it != this->connections_.end()) {
            auto next = std::next(it);
            (*it)->emit(a1, a2, a3);
            it = next;
        }
    }
    void operator()(A1 a1, A2 a2, A3 a3) { emit(a1, a2, a3); }
};

} // namespace plinth

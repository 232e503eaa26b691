#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
// The listener list of a signal, shared with the subscriptions made on it
// (weakly), so that a subscription outliving its signal does nothing.
struct SignalListenersBase {
    virtual ~SignalListenersBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
    virtual bool Has(std::uint64_t id) const = 0;
};
}  // namespace detail

// One listener on one signal, removed when the subscription is destroyed,
// reset or assigned over. A member of the subscriber, it ends the listening
// when the subscriber dies, whether the signal lives on (a static hub) or
// died first (then it does nothing). It moves with its owner; a copy starts
// empty (a cloned component subscribes for itself, and the clone's death
// leaves the original's listener alone).
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SignalListenersBase> listeners, std::uint64_t id)
        : m_listeners(std::move(listeners)), m_id(id)
    {
    }
    ~Subscription() { Reset(); }

    Subscription(const Subscription&) noexcept {}
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : m_listeners(std::move(other.m_listeners)), m_id(std::exchange(other.m_id, 0))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_listeners = std::move(other.m_listeners);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }

    // Removes the listener now (nothing when it is already gone).
    void Reset()
    {
        if (m_id != 0) {
            if (auto listeners = m_listeners.lock()) {
                listeners->Remove(m_id);
            }
        }
        m_listeners.reset();
        m_id = 0;
    }

    // True while the signal lives and still holds the listener.
    bool Active() const
    {
        if (m_id == 0) {
            return false;
        }
        auto listeners = m_listeners.lock();
        return listeners && listeners->Has(m_id);
    }

private:
    std::weak_ptr<detail::SignalListenersBase> m_listeners;
    std::uint64_t m_id = 0;
};

// A synchronous multicast event. Listeners run in subscription order on the
// sender's thread; a send with no listener does nothing. Listeners may
// subscribe or unsubscribe (themselves or others) while a send runs: a
// listener removed during a send is not called afterwards in that send, one
// added during a send is called from the next send on.
// Subscribe returns an id for Unsubscribe; Connect returns a Subscription
// that unsubscribes by itself. A copy of a signal starts with the same
// listeners (removing one from the copy leaves the original alone).
template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal& other) : m_list(other.m_list ? std::make_shared<List>(*other.m_list) : nullptr) {}
    Signal& operator=(const Signal& other)
    {
        if (this != &other) {
            m_list = other.m_list ? std::make_shared<List>(*other.m_list) : nullptr;
        }
        return *this;
    }
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&&) noexcept = default;

    std::uint64_t Subscribe(Listener listener)
    {
        if (!m_list) {
            m_list = std::make_shared<List>();
        }
        return m_list->Add(std::move(listener));
    }

    // The listener stays until the returned subscription ends.
    Subscription Connect(Listener listener)
    {
        const std::uint64_t id = Subscribe(std::move(listener));
        return Subscription(std::weak_ptr<detail::SignalListenersBase>(m_list), id);
    }

    void Unsubscribe(std::uint64_t id)
    {
        if (m_list) {
            m_list->Remove(id);
        }
    }

    void Send(Args... args)
    {
        if (!m_list) {
            return;
        }
        // Held for the send: a listener that destroys the signal's owner
        // leaves the list alive until the send ends.
        std::shared_ptr<List> list = m_list;
        list->Send(args...);
    }

    void Clear()
    {
        if (m_list) {
            m_list->Clear();
        }
    }

    std::size_t ListenerCount() const
    {
        if (!m_list) {
            return 0;
        }
        std::size_t n = 0;
        for (const auto& l : m_list->entries) {
            n += l.alive ? 1 : 0;
        }
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Listener> fn;
        bool alive;
    };
    struct List final : detail::SignalListenersBase {
        List() = default;
        // A copy holds the live listeners and is not inside a send.
        List(const List& other) : nextId(other.nextId)
        {
            for (const auto& e : other.entries) {
                if (e.alive) {
                    entries.push_back(e);
                }
            }
        }
        List& operator=(const List&) = delete;

        std::uint64_t Add(Listener listener)
        {
            std::uint64_t id = nextId++;
            entries.push_back({id, std::make_shared<Listener>(std::move(listener)), true});
            return id;
        }
        void Remove(std::uint64_t id) override
        {
            for (auto& l : entries) {
                if (l.id == id) {
                    l.alive = false;
                }
            }
            if (depth == 0) {
                Compact();
            }
        }
        bool Has(std::uint64_t id) const override
        {
            for (const auto& l : entries) {
                if (l.id == id && l.alive) {
                    return true;
                }
            }
            return false;
        }
        void Send(Args... args)
        {
            ++depth;
            const std::size_t count = entries.size();
            for (std::size_t i = 0; i < count; ++i) {
                if (entries[i].alive) {
                    // Shared, not copied: the listener stays alive if it
                    // unsubscribes itself, and a send allocates nothing.
                    std::shared_ptr<Listener> listener = entries[i].fn;
                    (*listener)(args...);
                }
            }
            if (--depth == 0) {
                Compact();
            }
        }
        void Clear()
        {
            for (auto& l : entries) {
                l.alive = false;
            }
            if (depth == 0) {
                Compact();
            }
        }
        // Releases the removed listeners first, with the list intact (their
        // captured state may end a subscription to this very signal while it
        // dies), then erases them with no listener code running.
        void Compact()
        {
            ++depth;
            for (bool released = true; released;) {
                released = false;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    if (!entries[i].alive && entries[i].fn) {
                        std::shared_ptr<Listener> fn = std::move(entries[i].fn);
                        fn.reset();
                        released = true;
                    }
                }
            }
            --depth;
            std::erase_if(entries, [](const Entry& e) { return !e.alive; });
        }

        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
        int depth = 0;
    };

    std::shared_ptr<List> m_list;
};

}  // namespace eng

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// A synchronous multicast event. Listeners run in subscription order on the
// sender's thread; a send with no listener does nothing. Listeners may
// subscribe or unsubscribe (themselves or others) while a send runs: a
// listener removed during a send is not called afterwards in that send, one
// added during a send is called from the next send on.
template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    std::uint64_t Subscribe(Listener listener)
    {
        std::uint64_t id = m_nextId++;
        m_listeners.push_back({id, std::make_shared<Listener>(std::move(listener)), true});
        return id;
    }

    void Unsubscribe(std::uint64_t id)
    {
        for (auto& l : m_listeners) {
            if (l.id == id) {
                l.alive = false;
            }
        }
        if (m_depth == 0) {
            Compact();
        }
    }

    void Send(Args... args)
    {
        ++m_depth;
        const std::size_t count = m_listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (m_listeners[i].alive) {
                // Shared, not copied: the listener stays alive if it
                // unsubscribes itself, and a send allocates nothing.
                std::shared_ptr<Listener> listener = m_listeners[i].fn;
                (*listener)(args...);
            }
        }
        if (--m_depth == 0) {
            Compact();
        }
    }

    void Clear()
    {
        for (auto& l : m_listeners) {
            l.alive = false;
        }
        if (m_depth == 0) {
            Compact();
        }
    }

    std::size_t ListenerCount() const
    {
        std::size_t n = 0;
        for (const auto& l : m_listeners) {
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
    void Compact()
    {
        std::erase_if(m_listeners, [](const Entry& e) { return !e.alive; });
    }
    std::vector<Entry> m_listeners;
    std::uint64_t m_nextId = 1;
    int m_depth = 0;
};

}  // namespace eng

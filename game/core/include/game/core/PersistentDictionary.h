#pragma once

#include "eng/core/Signal.h"

#include <functional>
#include <string>
#include <utility>

namespace Core::Save {

// A stored map without a cache: every call goes to the functions given.
// SetValue skips a write only when the entry exists and already holds the
// value. Main thread only.
template <class K, class V>
class PersistentDictionary {
public:
    using HasFunction = std::function<bool(const std::string& name, const K& key)>;
    using GetFunction = std::function<V(const std::string& name, const K& key)>;
    using SetFunction = std::function<void(const std::string& name, const K& key, const V& value)>;

    PersistentDictionary(std::string name, HasFunction has, GetFunction get, SetFunction set)
        : m_hasValue(std::move(has)),
          m_getValue(std::move(get)),
          m_setValue(std::move(set)),
          m_name(std::move(name))
    {
    }

    bool HasValue(const K& key) const { return m_hasValue(m_name, key); }
    V GetValue(const K& key) const { return m_getValue(m_name, key); }

    bool SetValue(const K& key, const V& value)
    {
        if (HasValue(key) && GetValue(key) == value) {
            return true;
        }
        m_setValue(m_name, key, value);
        OnChange.Send(key, value);
        return true;
    }

    const std::string& Name() const { return m_name; }

    eng::Signal<const K&, const V&> OnChange;

private:
    HasFunction m_hasValue;
    GetFunction m_getValue;
    SetFunction m_setValue;
    std::string m_name;
};

}  // namespace Core::Save

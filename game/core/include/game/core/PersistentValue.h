#pragma once

#include "eng/core/Signal.h"

#include <functional>
#include <string>
#include <utility>

namespace Core::Save {

// One stored key with a default and a cached value. The store is read in the
// constructor and by RefreshValue only; GetValue never touches it. SetValue
// with the cached value does nothing at all (no write, no flush, no OnChange).
// Main thread only.
template <class T>
class PersistentValue {
public:
    using Loader = std::function<T(const std::string& key, const T& defaultValue)>;
    using Writer = std::function<void(const std::string& key, const T& value)>;

    PersistentValue(std::string key, T defaultValue, Loader loader, Writer writer)
        : m_getValue(std::move(loader)),
          m_setValue(std::move(writer)),
          m_key(std::move(key)),
          m_defaultValue(std::move(defaultValue))
    {
        RefreshValue();
    }

    const T& RefreshValue()
    {
        m_currentValue = m_getValue(m_key, m_defaultValue);
        return m_currentValue;
    }

    const T& GetValue() const { return m_currentValue; }

    // Writes (the store-backed kinds also flush), caches, then raises OnChange
    // with the store already holding the value. Always true here.
    bool SetValue(const T& value)
    {
        if (value == m_currentValue) {
            return true;
        }
        m_setValue(m_key, value);
        m_currentValue = value;
        OnChange.Send(m_currentValue);
        return true;
    }

    // Removes the key and reads the default from now on; no flush, no OnChange.
    void Delete();
    bool HasValue() const;

    const std::string& Key() const { return m_key; }
    const T& DefaultValue() const { return m_defaultValue; }

    // Raised with the new value after each changed write.
    eng::Signal<const T&> OnChange;

private:
    Loader m_getValue;
    Writer m_setValue;
    std::string m_key;
    T m_defaultValue;
    T m_currentValue{};
};

// Store access without pulling the store header into every value type.
void DeleteStoredKey(const std::string& key);
bool HasStoredKey(const std::string& key);

template <class T>
void PersistentValue<T>::Delete()
{
    DeleteStoredKey(m_key);
    m_currentValue = m_defaultValue;
}

template <class T>
bool PersistentValue<T>::HasValue() const
{
    return HasStoredKey(m_key);
}

}  // namespace Core::Save

/*
 * Keeps an in-memory copy of a row of stored elements and reaches the store through two functions
 * given at construction. The constructor and RefreshValues fill the copy through the loader, and
 * GetValueAt answers from the copy alone. SetValueAt sends a changed element to the writer,
 * updates the copy and raises OnChange; ResetValues goes through it for each element.
 */
#pragma once

#include "eng/core/Signal.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Core::Save {

// A fixed-size array of stored values, one key per element, cached. Indexes
// outside [0, Size) throw std::out_of_range. Main thread only.
template <class T>
class PersistentArray {
public:
    using ElementLoader = std::function<T(const std::string& key, int index, const T& defaultValue)>;
    using ElementWriter = std::function<void(const std::string& key, int index, const T& value)>;

    PersistentArray(std::string key, int size, T defaultValue, ElementLoader loader, ElementWriter writer)
        : m_getElement(std::move(loader)),
          m_setElement(std::move(writer)),
          m_key(std::move(key)),
          m_size(size < 0 ? 0 : size),
          m_defaultValue(std::move(defaultValue))
    {
        // The loader runs here, so it must be callable during construction unless the size is 0 (a
        // negative size became 0 above).
        RefreshValues();
    }

    // Replaces the cache without raising OnChange; the returned reference shows later writes too.
    const std::vector<T>& RefreshValues()
    {
        m_currentValues.assign(static_cast<std::size_t>(m_size), m_defaultValue);
        for (int i = 0; i < m_size; ++i) {
            m_currentValues[static_cast<std::size_t>(i)] = m_getElement(m_key, i, m_defaultValue);
        }
        return m_currentValues;
    }

    T GetValueAt(int index) const { return m_currentValues.at(CheckedIndex(index)); }

    // As PersistentValue::SetValue, for one element; OnChange gets (index, value).
    bool SetValueAt(int index, const T& value)
    {
        const std::size_t i = CheckedIndex(index);
        if (m_currentValues[i] == value) {
            return true;
        }
        // Store before cache: if the writer throws, the cache keeps the old value, so a retry is
        // not skipped as unchanged.
        m_setElement(m_key, index, value);
        m_currentValues[i] = value;
        OnChange.Send(index, value);
        return true;
    }

    void ResetValues()
    {
        // With default 0 and cache {0, 5, 0}, only index 1 is written and reported.
        for (int i = 0; i < m_size; ++i) {
            SetValueAt(i, m_defaultValue);
        }
    }

    int GetSize() const { return m_size; }
    const std::string& Key() const { return m_key; }

    eng::Signal<int, const T&> OnChange;

private:
    std::size_t CheckedIndex(int index) const
    {
        // Checked while still signed, since -1 cast to size_t would be a huge index.
        if (index < 0 || index >= m_size) {
            throw std::out_of_range("PersistentArray " + m_key + ": index " + std::to_string(index) +
                                    " outside [0, " + std::to_string(m_size) + ")");
        }
        return static_cast<std::size_t>(index);
    }

    ElementLoader m_getElement;
    ElementWriter m_setElement;
    std::string m_key;
    int m_size;
    T m_defaultValue;
    std::vector<T> m_currentValues;
};

}  // namespace Core::Save

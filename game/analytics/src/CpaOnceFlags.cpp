/*
 * Remembers which event keys were sent. A key is pending in memory from BeginSend until the task
 * posted by its callback runs, and is then stored as 1 in the settings.
 */
#include "game/analytics/CpaOnceFlags.h"

#include "eng/core/MainThreadQueue.h"
#include "eng/store/SettingsStore.h"

namespace Services::Analytics {
namespace {

std::string FlagKey(std::string_view eventKey)
{
    std::string key(CpaOnceFlags::kKeyPrefix);
    key += eventKey;
    return key;
}

}  // namespace

CpaOnceFlags::CpaOnceFlags(eng::MainThreadQueue& queue) : m_queue(queue) {}

bool CpaOnceFlags::IsStored(const std::string& eventKey) const
{
    return eng::SettingsStore::Main().GetInt(FlagKey(eventKey), 0) == 1;
}

bool CpaOnceFlags::IsSentOrPending(const std::string& eventKey) const
{
    return m_pending.contains(eventKey) || IsStored(eventKey);
}

std::function<void()> CpaOnceFlags::BeginSend(const std::string& eventKey)
{
    // If the callback never runs, the key stays pending for this object's lifetime, but nothing is
    // stored.
    m_pending.insert(eventKey);
    // Needs a shared_ptr owner; the callback does not extend this object's life.
    std::weak_ptr<CpaOnceFlags> weak = weak_from_this();
    eng::MainThreadQueue* queue = &m_queue;
    return [weak, queue, eventKey] {
        queue->Post([weak, eventKey] {
            // Written even when the tracker is gone: the event was kept.
            eng::SettingsStore::Main().SetInt(FlagKey(eventKey), 1);
            // Erased after the store, leaving no gap between pending and stored.
            if (const std::shared_ptr<CpaOnceFlags> flags = weak.lock()) {
                flags->m_pending.erase(eventKey);
            }
        });
    };
}

}  // namespace Services::Analytics

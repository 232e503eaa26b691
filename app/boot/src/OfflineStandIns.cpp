/*
 * Posts the dependency check's answer to the queue instead of calling back directly; an empty
 * callback posts nothing.
 */
#include "OfflineStandIns.h"

#include "eng/core/MainThreadQueue.h"

#include <utility>

namespace Pinbloom {

void OfflineAnalyticsSdk::CheckDependencies(std::function<void(Platform::DependencyStatus)> onChecked)
{
    if (onChecked) {
        m_queue.Post(
            [onChecked = std::move(onChecked)] { onChecked(Platform::DependencyStatus::Available); });
    }
}

}  // namespace Pinbloom

/*
 * Hands out resource ids counting up from 1, never reused, and holds the ids of dead GPU copies
 * until the back end takes them.
 */
#include "GpuResources.h"

namespace eng {

namespace {
std::uint64_t g_nextId = 1;
bool g_collecting = false;
std::vector<GpuRelease>& Pending()
{
    static std::vector<GpuRelease> pending;
    return pending;
}
}  // namespace

std::uint64_t GpuResources::NextId()
{
    return g_nextId++;
}

void GpuResources::QueueRelease(GpuKind kind, std::uint64_t id)
{
    if (g_collecting) {
        Pending().push_back({kind, id});
    }
}

void GpuResources::TakeReleases(std::vector<GpuRelease>& out)
{
    // Emptying out first means the swap leaves the queue empty.
    out.clear();
    out.swap(Pending());
}

void GpuResources::SetCollecting(bool on)
{
    g_collecting = on;
    if (!on) {
        Pending().clear();
    }
}

}  // namespace eng

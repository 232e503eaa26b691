#pragma once

#include <cstdint>
#include <vector>

namespace eng {

enum class GpuKind { Texture, Mesh };

struct GpuRelease {
    GpuKind kind;
    std::uint64_t id;
};

// Resource ids and the list of GPU copies to free. Textures and meshes queue
// their id when they die (or release their copy); the live back end frees
// the GL objects at the start of its next frame. Main thread only.
class GpuResources {
public:
    static std::uint64_t NextId();
    static void QueueRelease(GpuKind kind, std::uint64_t id);
    // Moves the queued releases into out (cleared first).
    static void TakeReleases(std::vector<GpuRelease>& out);
    // Whether a back end that owns GL objects is alive (nothing to queue otherwise).
    static void SetCollecting(bool on);
};

}  // namespace eng

/*
 * Forwards each Update to the client's OnFrame, skipping a null client.
 */
#include "OrlentaHost.h"

#include "game/sdk/Orlenta.h"

namespace Services {

void OrlentaHost::Update()
{
    if (m_client != nullptr) {
        m_client->OnFrame();
    }
}

}  // namespace Services

/*
 * Saving hands this object to its container, and without one nothing happens.
 */
#include "game/core/SaveableBase.h"

#include "game/core/SaveDataContainer.h"

namespace Core::Save {

void SaveableBase::Save()
{
    if (m_container != nullptr) {
        m_container->SaveContainer(*this);
    }
}

}  // namespace Core::Save

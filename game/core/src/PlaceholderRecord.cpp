/*
 * Gives each record constructed by name the next number of one shared counter, starting at 0.
 */
#include "game/core/PlaceholderRecord.h"

namespace Game::Data {

namespace {

std::uint64_t NextCreationIndex()
{
    static std::uint64_t next = 0;
    return next++;
}

}  // namespace

PlaceholderRecord::PlaceholderRecord(std::string_view recordName)
    : m_recordName(recordName), m_creationIndex(NextCreationIndex())
{
}

}  // namespace Game::Data

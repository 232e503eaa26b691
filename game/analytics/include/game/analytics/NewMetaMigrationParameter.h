#pragma once

#include "game/analytics/AnalyticsEventParameter.h"

namespace Game::Analytics::CustomEvents {

// "new_meta_migration": a flag: the stored int "NewMetaMigration" (default 0) is above 0.
class NewMetaMigrationParameter final : public AnalyticsEventParameter {
public:
    std::string_view ParameterName() const override;
    ContextValue GetValue() const override;
};

}  // namespace Game::Analytics::CustomEvents

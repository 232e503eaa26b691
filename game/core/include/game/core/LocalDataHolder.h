#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace Core::Save {

// The JSON root {"data": [...]} of list-shaped records stored as text.
// T needs nlohmann to_json/from_json.
template <class T>
struct LocalDataHolder {
    std::vector<T> data;
};

template <class T>
void to_json(nlohmann::json& out, const LocalDataHolder<T>& holder)
{
    out = nlohmann::json{{"data", holder.data}};
}

// A missing or null "data" gives an empty list; other misfits throw.
template <class T>
void from_json(const nlohmann::json& in, LocalDataHolder<T>& holder)
{
    holder.data.clear();
    auto it = in.find("data");
    if (it != in.end() && !it->is_null()) {
        holder.data = it->template get<std::vector<T>>();
    }
}

}  // namespace Core::Save

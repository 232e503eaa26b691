#pragma once

#include <array>
#include <span>
#include <string_view>

namespace Game::Config {

// Links the configuration names (store page, social pages) are used only when
// they are https:// pages of their own site: the host itself or one of its
// subdomains, and a text the engine's URL opener accepts.
namespace ConfigLinks {
using Hosts = std::span<const std::string_view>;
bool IsAllowed(std::string_view url, Hosts hosts);
inline constexpr std::array<std::string_view, 2> kFacebookHosts = {"facebook.com", "fb.com"};
inline constexpr std::array<std::string_view, 1> kInstagramHosts = {"instagram.com"};
inline constexpr std::array<std::string_view, 2> kStoreHosts = {"play.google.com", "apps.apple.com"};
}  // namespace ConfigLinks

}  // namespace Game::Config

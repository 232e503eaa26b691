// Feeds arbitrary bytes to the configuration path a server answer or the
// saved copy takes: the SDK parses and applies the document
// (OrlentaRemoteConfig::ApplyDocument), then its "game_config" object is laid
// over a fresh game configuration record (RemoteGameConfig::Overlay), and the
// record is written back out. Bad input must only be logged and keep the
// defaults; nothing may crash, leak or hit undefined behaviour.

#include "game/core/RemoteGameConfig.h"
#include "game/sdk/OrlentaRemoteConfig.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        eng::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Services::OrlentaRemoteConfig remote(Services::OrlentaRemoteConfig::Options{});
    remote.ApplyDocument(text, Services::OrlentaRemoteConfig::Source::Server, "fuzz: ");
    Game::Config::RemoteGameConfig config;
    config.Overlay(remote.GameConfig());
    // What the record writes must read back.
    Game::Config::RemoteGameConfig again;
    again.Overlay(config.ToJson());
    return 0;
}

#pragma once

namespace Game::Data {
class DataModule;
}
namespace Core::VirtualInput {
class InputModule;
}
namespace Game::BackgroundLoader {
class BackgroundLoaderModule;
}

namespace Core {

// Static locators of the most used core modules, set by the start-up core.
// The modules belong to the registry; null until set.
class Modules {
public:
    static Game::Data::DataModule* DataModule() { return s_dataModule; }
    static void SetDataModule(Game::Data::DataModule* module) { s_dataModule = module; }
    static VirtualInput::InputModule* InputModule() { return s_inputModule; }
    static void SetInputModule(VirtualInput::InputModule* module) { s_inputModule = module; }
    static Game::BackgroundLoader::BackgroundLoaderModule* BackgroundLoaderModule()
    {
        return s_backgroundLoaderModule;
    }
    static void SetBackgroundLoaderModule(Game::BackgroundLoader::BackgroundLoaderModule* module)
    {
        s_backgroundLoaderModule = module;
    }

private:
    static inline Game::Data::DataModule* s_dataModule = nullptr;
    static inline VirtualInput::InputModule* s_inputModule = nullptr;
    static inline Game::BackgroundLoader::BackgroundLoaderModule* s_backgroundLoaderModule = nullptr;
};

}  // namespace Core

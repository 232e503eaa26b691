#pragma once

#include "game/core/BaseLayout.h"
#include "game/core/NonMonoController.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Core::Menu {

// A menu module's screens by name. Between ControllerInit and
// ControllerDestroy it answers LayoutEvents for the names it registered
// (other names belong to other menus). Layouts are held weakly: one that died
// with its scene is treated as not registered. Run ControllerDestroy before
// the menu's scene is left. Main thread only.
class MenuLayoutController : public BaseControllers::NonMonoController {
public:
    // A layout name and its layout; ("", null) when empty.
    using LayoutEntry = std::pair<std::string, eng::Handle<BaseLayout>>;

    MenuLayoutController() : NonMonoController("Core.Menu.MenuLayoutController") {}
    ~MenuLayoutController() override;

    void ControllerInit() override;
    // Stops answering the event and runs ControllerDestroy of every live
    // registered layout.
    void ControllerDestroy() override;

    // Finds the layout under the container (FindLayout), registers it under
    // the name (replacing an earlier one), writes the name to the engine log
    // and runs its LayoutInit. Null, and nothing registered, when not found.
    template <class T>
    T* CreateLayout(eng::Transform& container, std::string_view layoutName)
    {
        T* layout = FindLayout<T>(container, layoutName);
        if (layout == nullptr) {
            return nullptr;
        }
        Register(layoutName, *layout);
        return layout;
    }

    // A direct child named layoutName decides: its T, or null when it has
    // none (the search stops there). Otherwise each child in order is
    // searched the same way, depth first, and the first layout found wins.
    template <class T>
    static T* FindLayout(eng::Transform& container, std::string_view layoutName)
    {
        for (eng::Transform* child : container.children()) {
            if (child->gameObject().name() == layoutName) {
                return child->gameObject().GetComponent<T>();
            }
        }
        for (eng::Transform* child : container.children()) {
            if (T* found = FindLayout<T>(*child, layoutName)) {
                return found;
            }
        }
        return nullptr;
    }

    // The registered layout as a T: null when it is not a T; for a name not
    // registered, null after "Failed to find layout <T>" in the engine log.
    template <class T>
    T* GetLayout(std::string_view layoutName) const
    {
        BaseLayout* layout = GetLayout(layoutName);
        if (layout == nullptr) {
            LogMissing(typeid(T).name());
            return nullptr;
        }
        return dynamic_cast<T*>(layout);
    }
    // The registered live layout, or null.
    BaseLayout* GetLayout(std::string_view layoutName) const;

    template <class T>
    void RemoveLayout(std::string_view layoutName)
    {
        m_layoutsDictionary.erase(std::string(layoutName));
    }

    bool IsLayoutActive(std::string_view layoutName) const;
    bool IsAnyLayoutActive(const std::vector<std::string>& layoutNames) const;
    const std::unordered_map<std::string, eng::Handle<BaseLayout>>& GetAllLayouts() const
    {
        return m_layoutsDictionary;
    }

    // The subscriber of LayoutEvents::OnSetLayoutActive.
    void HandleSetLayoutActiveEvent(std::string_view layoutName, bool state);
    // Hides the previous layout and, once it is hidden, shows the new one and
    // makes it the active entry (the old active entry becoming the previous one).
    void SwapLayoutStates(LayoutEntry previous, LayoutEntry next);

    const LayoutEntry& ActiveLayout() const { return m_activeLayout; }
    const LayoutEntry& PreviousLayout() const { return m_previousLayout; }

private:
    void Register(std::string_view layoutName, BaseLayout& layout);
    static void LogMissing(const char* mangledTypeName);
    void Unsubscribe();

    std::unordered_map<std::string, eng::Handle<BaseLayout>> m_layoutsDictionary;
    LayoutEntry m_activeLayout;
    LayoutEntry m_previousLayout;
    eng::Subscription m_subscription;
    // Cleared on destruction so a pending swap never reaches a dead controller.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Core::Menu

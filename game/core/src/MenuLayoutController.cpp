/*
 * Keeps menu layouts by name and switches them on and off. Register stores a layout and
 * initializes it; events then reach HandleSetLayoutActiveEvent, which finds the layout and records
 * the active and previous entries. SwapLayoutStates works on a pair and shows the second once the
 * first has finished hiding. Layouts are held by handle, so each lookup must allow for one that is
 * gone.
 */
#include "game/core/MenuLayoutController.h"

#include "game/core/LayoutEvents.h"

#include "eng/core/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Core::Menu {

using Events::LayoutEvents::LayoutEvents;

// Lowering m_alive tells a showNext callback that a layout may still hold to leave this controller
// alone.
MenuLayoutController::~MenuLayoutController()
{
    *m_alive = false;
    // The listener captured this, so it must not outlive the controller.
    Unsubscribe();
}

void MenuLayoutController::ControllerInit()
{
    NonMonoController::ControllerInit();
    Unsubscribe();
    m_subscription = LayoutEvents::OnSetLayoutActive().Connect(
        [this](std::string_view name, bool state) { HandleSetLayoutActiveEvent(name, state); });
    m_layoutsDictionary.clear();
}

void MenuLayoutController::ControllerDestroy()
{
    Unsubscribe();
    for (auto& [name, handle] : m_layoutsDictionary) {
        if (BaseLayout* layout = handle.Get()) {
            layout->ControllerDestroy();
        }
    }
    NonMonoController::ControllerDestroy();
}

void MenuLayoutController::Register(std::string_view layoutName, BaseLayout& layout)
{
    // A second layout under the same name replaces the first one in the table.
    m_layoutsDictionary[std::string(layoutName)] = &layout;
    eng::LogInfo("menu", layoutName);
    layout.LayoutInit();
}

BaseLayout* MenuLayoutController::GetLayout(std::string_view layoutName) const
{
    auto it = m_layoutsDictionary.find(std::string(layoutName));
    return it == m_layoutsDictionary.end() ? nullptr : it->second.Get();
}

void MenuLayoutController::LogMissing(const char* mangledTypeName)
{
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
    // mangled name is logged.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangledTypeName, nullptr, nullptr, &status), std::free);
    const char* typeName = status == 0 && demangled ? demangled.get() : mangledTypeName;
    eng::LogError("menu", eng::Str("Failed to find layout ", typeName));
}

bool MenuLayoutController::IsLayoutActive(std::string_view layoutName) const
{
    const BaseLayout* layout = GetLayout(layoutName);
    return layout != nullptr && layout->IsLayoutActive();
}

bool MenuLayoutController::IsAnyLayoutActive(const std::vector<std::string>& layoutNames) const
{
    for (const std::string& name : layoutNames) {
        if (IsLayoutActive(name)) {
            return true;
        }
    }
    return false;
}

void MenuLayoutController::HandleSetLayoutActiveEvent(std::string_view layoutName, bool state)
{
    BaseLayout* layout = GetLayout(layoutName);
    if (layout == nullptr) {
        return;
    }
    layout->SetActiveStateSync(nullptr, state);
    // Showing A and then B leaves B active and A previous. Hiding B then clears both entries,
    // while hiding A instead leaves them as they are.
    if (state) {
        m_previousLayout = m_activeLayout;
        m_activeLayout = {std::string(layoutName), layout};
    } else if (m_activeLayout.first == layoutName) {
        m_activeLayout = {};
        m_previousLayout = {};
    }
}

void MenuLayoutController::SwapLayoutStates(LayoutEntry previous, LayoutEntry next)
{
    BaseLayout* previousLayout = previous.second.Get();
    BaseLayout* nextLayout = next.second.Get();
    if (nextLayout == nullptr) {
        return;
    }
    // This can run after SwapLayoutStates has returned, so it holds a weak flag and its own copy
    // of next, and checks both the controller and the layout before it touches either.
    auto showNext = [this, alive = std::weak_ptr<bool>(m_alive), next](bool) {
        auto flag = alive.lock();
        BaseLayout* layout = next.second.Get();
        if (!flag || !*flag || layout == nullptr) {
            return;
        }
        layout->SetActiveStateSync(nullptr, true);
        m_previousLayout = m_activeLayout;
        m_activeLayout = next;
    };
    if (previousLayout == nullptr || !previousLayout->IsLayoutActive()) {
        showNext(true);
        return;
    }
    previousLayout->SetActiveStateSync(showNext, false);
}

void MenuLayoutController::Unsubscribe()
{
    m_subscription.Reset();
}

}  // namespace Core::Menu

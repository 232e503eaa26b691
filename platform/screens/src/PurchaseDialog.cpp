/*
 * Asks the player to confirm or cancel a sandbox purchase and returns the choice through a
 * callback. The presenter registers itself with the store, builds the dialog on first use and
 * forwards each question to the screen's Ask. The buttons lead to Choose, which hides the dialog
 * and then answers. The stored callback doubles as the state: while it is set, a question is open,
 * and it is cleared before it is called, so each question is answered once.
 */
#include "platform/screens/PurchaseDialog.h"

#include "platform/screens/ScreenWidgets.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/BackKeyTarget.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/PortraitColumnFit.h"
#include "eng/ui/Text.h"

#include <utility>

namespace Platform {

namespace {

using Box = ScreenWidgets::Box;

}  // namespace

// The copy gets the widget handles only; an open question and the click subscriptions stay with
// the source.
PurchaseDialogScreen::PurchaseDialogScreen(const PurchaseDialogScreen& other)
    : Component(other),
      buyButton(other.buyButton),
      cancelButton(other.cancelButton),
      productText(other.productText),
      priceText(other.priceText)
{
}

void PurchaseDialogScreen::Awake()
{
    // The click handlers hold a handle instead of a bare pointer, so a click that arrives after
    // the screen is gone does nothing.
    eng::Handle<PurchaseDialogScreen> self = this;
    auto choose = [self](bool buy) {
        if (PurchaseDialogScreen* screen = self.Get()) {
            screen->Choose(buy);
        }
    };
    if (eng::Button* buy = buyButton.Get()) {
        m_buySubscription = buy->onClick().Subscribe([choose] { choose(true); });
    }
    if (eng::Button* cancel = cancelButton.Get()) {
        m_cancelSubscription = cancel->onClick().Subscribe([choose] { choose(false); });
    }
}

void PurchaseDialogScreen::Ask(const Store::Product& product, Answer answer)
{
    if (m_answer) {
        // The store opens one purchase at a time; an older question ends unbought.
        Choose(false);
    }
    m_answer = std::move(answer);
    // The texts are filled before the object is activated, so the dialog does not appear with the
    // previous product.
    if (eng::Text* text = productText.Get()) {
        text->text = product.title;
    }
    if (eng::Text* text = priceText.Get()) {
        text->text = product.priceText;
    }
    gameObject().SetActive(true);
}

void PurchaseDialogScreen::Choose(bool buy)
{
    if (!m_answer) {
        return;
    }
    // A moved-from std::function has an unspecified value, hence the explicit reset. The callback
    // runs last, so if it asks a new question, the new callback and the visible dialog are not
    // undone here.
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    gameObject().SetActive(false);
    answer(buy);
}

void PurchaseDialogScreen::OnDestroy()
{
    if (eng::Button* buy = buyButton.Get()) {
        buy->onClick().Unsubscribe(m_buySubscription);
    }
    if (eng::Button* cancel = cancelButton.Get()) {
        cancel->onClick().Unsubscribe(m_cancelSubscription);
    }
    // A question still open when the screen is destroyed counts as not bought, so the caller is
    // not left waiting.
    if (m_answer) {
        Answer answer = std::move(m_answer);
        m_answer = nullptr;
        answer(false);
    }
}

PurchaseDialogPresenter::PurchaseDialogPresenter(eng::World& world, Store::SandboxStore& store)
    : m_world(world), m_store(store)
{
    m_store.SetDialog(this);
}

PurchaseDialogPresenter::~PurchaseDialogPresenter()
{
    // Destroying the screen can answer an open question with false. The store lets go of this
    // presenter first, so that answer cannot lead it back to a dialog that is being torn down. The
    // store must outlive the presenter.
    m_store.SetDialog(nullptr);
    if (PurchaseDialogScreen* dialog = m_dialog.Get()) {
        dialog->gameObject().world().DestroyImmediate(&dialog->gameObject());
    }
}

PurchaseDialogScreen& PurchaseDialogPresenter::Dialog()
{
    if (PurchaseDialogScreen* dialog = m_dialog.Get()) {
        return *dialog;
    }
    using Look = ScreenWidgets::Look;
    eng::SceneObject& root = ScreenWidgets::CreateCanvas(m_world, "PurchaseDialog", kSortingOrder);
    root.AddComponent<eng::PortraitColumnFit>();
    ScreenWidgets::CreatePanel(root, "Dim", Box{}, Look::kBackdrop);
    eng::Image& panel = ScreenWidgets::CreateRoundedPanel(
        root, "Panel", ScreenWidgets::Centred(900.0f, 720.0f), Look::kPanel);
    eng::SceneObject& body = panel.gameObject();
    eng::Text& title = ScreenWidgets::CreateLabel(
        body, "Title", Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {56.0f, -156.0f}, {-56.0f, -56.0f}}, "Sandbox store",
        72);
    title.bold = true;
    title.color = Look::kText;
    eng::Text& product = ScreenWidgets::CreateLabel(
        body, "Product", Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {56.0f, -276.0f}, {-56.0f, -186.0f}}, {}, 56);
    product.bold = true;
    product.color = Look::kText;
    eng::Text& price = ScreenWidgets::CreateLabel(
        body, "Price", Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {56.0f, -366.0f}, {-56.0f, -286.0f}}, {}, 56);
    price.color = Look::kText;
    // On the 720-unit panel the note runs from 386 below the top to 236 above the bottom, 98 units
    // high. That leaves 20 units under the price and 30 above the buttons, so a change of panel
    // height changes this line first.
    eng::Text& note = ScreenWidgets::CreateLabel(
        body, "Note", Box{{0.0f, 0.0f}, {1.0f, 1.0f}, {56.0f, 236.0f}, {-56.0f, -386.0f}},
        "A test purchase: no money is taken.", 40);
    note.color = Look::kText;
    // On the 900-unit panel Cancel spans 56 to 438 and Buy 462 to 844: equal widths of 382 with a
    // gap of 24.
    eng::Button& cancel = ScreenWidgets::CreateRoundedButton(
        body, "Cancel", Box{{0.0f, 0.0f}, {0.5f, 0.0f}, {56.0f, 56.0f}, {-12.0f, 206.0f}}, "Cancel",
        Look::kSecond);
    eng::Button& buy = ScreenWidgets::CreateRoundedButton(
        body, "Buy", Box{{0.5f, 0.0f}, {1.0f, 0.0f}, {12.0f, 56.0f}, {-56.0f, 206.0f}}, "Buy", Look::kMain);

    // The root is put to sleep before the component is added, so Awake finds the handles set. It
    // is left asleep here; Ask activates it.
    root.SetActive(false);
    auto& dialog = root.AddComponent<PurchaseDialogScreen>();
    dialog.buyButton = &buy;
    dialog.cancelButton = &cancel;
    dialog.productText = &product;
    dialog.priceText = &price;
    // Escape cancels, as the cancel button does.
    root.AddComponent<eng::BackKeyTarget>().buttons = {dialog.cancelButton};
    m_dialog = &dialog;
    return dialog;
}

void PurchaseDialogPresenter::Show(const Store::Product& product, std::function<void(bool buy)> answer)
{
    Dialog().Ask(product, std::move(answer));
}

// Looks without building: the result is null before the first question and between questions.
PurchaseDialogScreen* PurchaseDialogPresenter::AskingDialog() const
{
    PurchaseDialogScreen* dialog = m_dialog.Get();
    return dialog != nullptr && dialog->IsAsking() ? dialog : nullptr;
}

}  // namespace Platform

/*
 * Builds and drives the skins page with its balls, pins and effects tabs. Build lays out the
 * widgets and keeps handles to the changing ones in m_parts under names such as "BallsPage/Buy";
 * later methods find them again by those names. Refresh creates the controllers on its first
 * successful call, brings them up to date and redraws from them. Clicks on skins and offers go to
 * a controller and then to a Rebuild method, while Update runs the countdowns and the short coin
 * notice. Ball and pin swatches take their colours from the catalogue's JSON.
 */
#include "game/economy/SkinPagesView.h"

#include "game/core/DataModule.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/RewardedVideoButton.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/PinAndBallsShopData.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <nlohmann/json.hpp>

namespace Game::Skins {

namespace {

using Game::MainMenu::ButtonStyle;
using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;

// Four blocks of this width make 800 units before the gaps, so changing it or kPerRow changes the
// width a row needs.
constexpr float kBlock = 200.0f;
constexpr float kSwatch = 130.0f;
constexpr int kPerRow = 4;
// The fallback where no colour can be found, and the first colour of the ball and pin swatches
// until a rebuild sets them.
const eng::Color kGreyColor = eng::Color::FromHex(0xB8BEC6);

// Gives nothing when the key is unknown, the text can't be read or the JSON is bad, so callers
// have a single case to check. The text is parsed anew on each call, as no parsed document is kept
// here.
std::optional<nlohmann::json> CatalogueJson(std::string_view key)
{
    const eng::AssetCatalogue& catalogue = eng::AssetCatalogue::Main();
    const eng::AssetEntry* entry = catalogue.Find(key);
    const auto text = entry != nullptr ? catalogue.ReadBuiltIn(entry->file) : std::nullopt;
    if (!text) {
        return std::nullopt;
    }
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        return std::nullopt;
    }
    return doc;
}

// The colour of a material asset of the catalogue.
std::optional<eng::Color> MaterialColor(const std::string& key)
{
    const auto doc = CatalogueJson(key);
    // The contains test has to come before the indexing: on a const JSON object, operator[] must
    // not be given a missing key.
    if (!doc || !doc->is_object() || !doc->contains("color") || !(*doc)["color"].is_array() ||
        (*doc)["color"].size() < 3) {
        return std::nullopt;
    }
    const auto& c = (*doc)["color"];
    if (!c[0].is_number() || !c[1].is_number() || !c[2].is_number()) {
        return std::nullopt;
    }
    // Alpha is fixed at 1 and a fourth number is ignored: [1, 0.5, 0, 0.2] gives an opaque orange.
    return eng::Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1.0f);
}

// The material of the first renderer of an object description, or of its child of that name.
std::string RendererMaterial(const nlohmann::json& object, std::string_view child)
{
    const nlohmann::json* target = &object;
    // An empty child name means the object itself. Otherwise only direct children are searched,
    // and a name without a match leaves target null, so the result is empty and not the parent's
    // material.
    if (!child.empty()) {
        target = nullptr;
        const auto children = object.find("children");
        if (children != object.end() && children->is_array()) {
            for (const auto& c : *children) {
                if (c.is_object() && c.value("name", "") == child) {
                    // The search goes on after a match, so of several children with the same name
                    // the last one counts.
                    target = &c;
                }
            }
        }
    }
    if (target == nullptr || !target->is_object()) {
        return {};
    }
    const auto components = target->find("components");
    if (components == target->end() || !components->is_array()) {
        return {};
    }
    for (const auto& component : *components) {
        if (component.is_object() && component.value("type", "") == "MeshRenderer") {
            const auto fields = component.value("fields", nlohmann::json::object());
            // The first MeshRenderer decides: if it names no material the result is empty, and
            // later renderers are not tried.
            return fields.is_object() ? fields.value("material", "") : "";
        }
    }
    return {};
}

// The model key a view database gives a skin.
std::string ViewTemplate(const char* list, const char* typeField, const char* templateField, int type)
{
    const auto views = CatalogueJson("ViewDatabases");
    if (!views || !views->is_object() || !views->contains(list) || !(*views)[list].is_array()) {
        return {};
    }
    for (const auto& view : (*views)[list]) {
        // An entry without the type field reads as -1, so it can't match a type of 0 or more. The
        // first match ends the search, even if it has no template.
        if (view.is_object() && view.value(typeField, -1) == type) {
            return view.value(templateField, "");
        }
    }
    return {};
}

// Goes from the model key to its "root" object, from there to the renderer's material key and then
// to that material's colour. A missing model or root, or a material whose colour can't be read,
// ends in grey.
eng::Color ModelColor(const std::string& model, std::string_view child)
{
    // ViewTemplate returns an empty key for an unknown type; such a key is not looked up at all.
    const auto prefab = model.empty() ? std::nullopt : CatalogueJson(model);
    if (!prefab || !prefab->is_object() || !prefab->contains("root")) {
        return kGreyColor;
    }
    return MaterialColor(RendererMaterial((*prefab)["root"], child)).value_or(kGreyColor);
}

// One size serves as both width and height, which keeps the circle sprite round.
eng::Image& Swatch(eng::SceneObject& parent, std::string name, const eng::Color& color, float size = kSwatch)
{
    eng::Image& image = ScreenBuilder::Block(parent, std::move(name), {size, size}, color);
    image.sprite = ScreenBuilder::CircleSprite();
    image.type = eng::Image::Type::Simple;
    return image;
}

// Empties a container before its rows are made again. Each child is switched off first, so it is
// hidden even if its removal is not finished at once.
void Clear(eng::SceneObject& parent)
{
    for (eng::Transform* child : parent.transform().children()) {
        child->gameObject().SetActive(false);
        parent.world().Destroy(&child->gameObject());
    }
}

// The closure holds a handle and not a pointer, so a click that comes after the view is gone finds
// null and does nothing. The action runs long after the subscribing call has returned, so it must
// capture loop values and locals by copy.
template <class F>
void OnClick(eng::Button& button, eng::Handle<SkinPagesView> view, F&& action)
{
    button.onClick().Subscribe([view, action = std::forward<F>(action)] {
        if (SkinPagesView* v = view.Get()) {
            action(*v);
        }
    });
}

Data::DataModule* Records()
{
    return Core::Modules::DataModule();
}

}  // namespace

// Ball 2, for example, finds the "balls" entry whose ballType is 2, loads the model named by its
// ballTemplate and takes the colour from the MeshRenderer of the root object.
eng::Color SkinPagesView::BallColor(int ballType)
{
    return ModelColor(ViewTemplate("balls", "ballType", "ballTemplate", ballType), "");
}

// Works like BallColor, but the colour comes from the model's direct child "Ring" and not from its
// root.
eng::Color SkinPagesView::PinColor(int pinType)
{
    return ModelColor(ViewTemplate("pins", "pinType", "pinTemplate", pinType), "Ring");
}

eng::Color SkinPagesView::EffectColor(int effectId)
{
    static constexpr unsigned int kColors[] = {0xFF7A1A, 0x8FD8FF, 0xC77DFF, 0x4D96FF};
    // The bound has to match the length of kColors: ids 0 to 3 have a colour, while -1 or 4 gives
    // grey instead of reading outside the array.
    return effectId >= 0 && effectId < 4 ? eng::Color::FromHex(kColors[effectId]) : kGreyColor;
}

// Lays out the fixed widgets only. No controller exists yet, so prices, timers and skin rows stay
// blank until Refresh fills them. The view it returns is a component of the new root object.
SkinPagesView& SkinPagesView::Build(eng::SceneObject& parent)
{
    eng::SceneObject& root = ScreenBuilder::Column(parent, "SkinPages", 28.0f);
    auto& view = root.AddComponent<SkinPagesView>();
    // The rebuild methods spell these keys out again by hand. If one is renamed here alone, its
    // lookup finds nothing there and the part is silently left as it was.
    auto keep = [&view](const std::string& name, eng::SceneObject& o) {
        view.m_parts[name] = eng::Handle<eng::SceneObject>(&o);
    };
    const eng::Handle<SkinPagesView> self(&view);

    eng::SceneObject& tabs = ScreenBuilder::Row(root, "Tabs", 20.0f);
    const std::pair<const char*, Subpage> tabList[] = {{"shop_tab_balls", Subpage::Balls},
                                                       {"shop_tab_pins", Subpage::Pins},
                                                       {"shop_tab_effects", Subpage::Effects}};
    // Runs parallel to tabList: the name and the subpage at the same index belong together.
    // ShowSubpage uses the same names to colour the tabs.
    const char* tabNames[] = {"TabBalls", "TabPins", "TabEffects"};
    for (int i = 0; i < 3; ++i) {
        eng::Button& tab =
            ScreenBuilder::Button(tabs, tabNames[i], tabList[i].first, ButtonStyle::Second, 290.0f, 110.0f);
        keep(tabNames[i], tab.gameObject());
        // A copy for the closure, which runs long after this loop has ended.
        const Subpage page = tabList[i].second;
        OnClick(tab, self, [page](SkinPagesView& v) { v.ShowSubpage(page); });
    }

    // Both pages have the same layout, so one loop builds them and the balls flag picks the
    // controller. Their keys differ only in the prefix, which lets RefreshTimers treat the two
    // alike.
    for (const char* pageName : {"BallsPage", "PinsPage"}) {
        const bool balls = std::string_view(pageName) == "BallsPage";
        eng::SceneObject& page = ScreenBuilder::Column(root, pageName, 24.0f);
        keep(pageName, page);
        keep(std::string(pageName) + "/Owned", ScreenBuilder::Column(page, "Owned", 16.0f));
        eng::SceneObject& offer = ScreenBuilder::Row(page, "Offer", 24.0f);
        keep(std::string(pageName) + "/Offer", offer);
        // This icon is not kept in m_parts, so no rebuild recolours it: it stays grey beside the
        // question mark, as the purchase is of a random skin.
        Swatch(offer, "Icon", kGreyColor);
        ScreenBuilder::Text(offer, "Mark", "?", Look::kTitleSize, true);
        // The caption is blank because the price is only known when RebuildBalls or RebuildPins
        // writes it.
        eng::Button& buy = ScreenBuilder::Button(offer, "Buy", "", ButtonStyle::Main, 380.0f, 130.0f);
        keep(std::string(pageName) + "/Buy", buy.gameObject());
        OnClick(buy, self, [balls](SkinPagesView& v) {
            v.HandlePurchase(balls ? v.m_ballPage->BuyRandomBall() : v.m_pinPage->BuyRandomPin());
        });
        eng::Text& locked =
            ScreenBuilder::Label(offer, "Locked", "shop_label_unlock_level", Look::kBodySize, true);
        keep(std::string(pageName) + "/Locked", locked.gameObject());

        eng::SceneObject& super = ScreenBuilder::Row(page, "Super", 24.0f);
        keep(std::string(pageName) + "/Super", super);
        keep(std::string(pageName) + "/SuperIcon", Swatch(super, "Icon", kGreyColor).gameObject());
        auto& rewarded = ScreenBuilder::RewardedButton(super, "Free", "shop_button_free", 380.0f);
        keep(std::string(pageName) + "/Free", rewarded.gameObject());
        rewarded.SetRewardedListener(
            std::string(balls ? SuperBallController::kPlacement : SuperPinController::kPlacement),
            [self, balls] {
                // Only the handle and the flag are captured; the view and its button are looked up
                // when the listener runs, and it stops if either is gone.
                SkinPagesView* v = self.Get();
                auto* button =
                    v != nullptr ? v->m_parts[balls ? "BallsPage/Free" : "PinsPage/Free"].Get() : nullptr;
                auto* ad =
                    button != nullptr ? button->GetComponent<Game::MainMenu::RewardedVideoButton>() : nullptr;
                if (ad == nullptr) {
                    return;
                }
                // The view may disappear while the ad runs, so the handle is resolved a second
                // time here. The reward goes to the super controller of this page, and Refresh
                // then brings the rows and the super offer up to date.
                ad->ShowRewarded([self, balls] {
                    if (SkinPagesView* w = self.Get()) {
                        if (balls && w->m_superBall) {
                            w->m_superBall->OnRewardedFinished(true);
                        } else if (!balls && w->m_superPin) {
                            w->m_superPin->OnRewardedFinished(true);
                        }
                        w->Refresh();
                    }
                });
            });
        keep(std::string(pageName) + "/Timer",
             ScreenBuilder::Text(super, "Timer", "", Look::kBodySize, true).gameObject());
        keep(std::string(pageName) + "/Soon",
             ScreenBuilder::Label(super, "ComingSoon", "shop_label_coming_soon", Look::kBodySize, true)
                 .gameObject());
    }

    eng::SceneObject& effects = ScreenBuilder::Column(root, "EffectsPage", 20.0f);
    keep("EffectsPage", effects);
    const char* effectKeys[] = {"effect_fire", "effect_lightning", "effect_rainbow_trail",
                                "effect_colored_trail"};
    // The literal 4 has to agree with effectKeys and with the colours in EffectColor. Row names
    // carry the effect id: id 2 gives "Effect2" and its timer is kept as "Effect2/Timer", a key
    // that RebuildEffects puts together again.
    for (int id = 0; id < 4; ++id) {
        const std::string row = "Effect" + std::to_string(id);
        eng::SceneObject& line = ScreenBuilder::Row(effects, row, 20.0f, 150.0f);
        Swatch(line, "Icon", EffectColor(id), 110.0f);
        eng::Text& name = ScreenBuilder::Label(line, "Name", effectKeys[id], Look::kBodySize, true);
        ScreenBuilder::SetPreferredSize(name.gameObject(), {300.0f, 110.0f});
        eng::Text& timer = ScreenBuilder::Text(line, "Timer", "", Look::kBodySize);
        ScreenBuilder::SetPreferredSize(timer.gameObject(), {190.0f, 110.0f});
        keep(row + "/Timer", timer.gameObject());
        keep(row + "/Selected",
             ScreenBuilder::Text(line, "Selected", "*", Look::kTitleSize, true).gameObject());
        eng::Button& activate = ScreenBuilder::Button(line, "Activate", "shop_button_activate",
                                                      ButtonStyle::Main, 250.0f, 110.0f);
        eng::Button& pause =
            ScreenBuilder::Button(line, "Pause", "shop_button_pause", ButtonStyle::Second, 250.0f, 110.0f);
        keep(row + "/Activate", activate.gameObject());
        keep(row + "/Pause", pause.gameObject());
        // Both buttons make the same call with the row's id. Which of them can be seen depends on
        // activateShown and pauseShown in the controller's block.
        for (eng::Button* b : {&activate, &pause}) {
            OnClick(*b, self, [id](SkinPagesView& v) {
                v.m_effectPage->SelectEffect(id);
                v.RebuildEffects();
            });
        }
        keep(row + "/Locked",
             ScreenBuilder::Label(line, "Locked", "shop_label_effect_locked", Look::kBodySize).gameObject());
    }

    eng::Text& notice =
        ScreenBuilder::Label(root, "NotEnoughCoins", "plant_shop_label_no_coins", Look::kBodySize, true);
    keep("NotEnoughCoins", notice.gameObject());
    notice.gameObject().SetActive(false);

    eng::SceneObject& popup = ScreenBuilder::Panel(root, "NewSkinPopup", 700.0f);
    keep("NewSkinPopup", popup);
    keep("NewSkinPopup/Title",
         ScreenBuilder::Label(popup, "Title", "levelshop_label_new_ball", Look::kTitleSize, true)
             .gameObject());
    keep("NewSkinPopup/Icon", Swatch(popup, "Icon", kGreyColor, 220.0f).gameObject());
    eng::Button& close =
        ScreenBuilder::Button(popup, "Close", "levelshop_button_close", ButtonStyle::Main, 420.0f);
    // Closing only hides the popup, so ShowNewSkin can use it again for the next skin.
    OnClick(close, self, [](SkinPagesView& v) {
        if (eng::SceneObject* p = v.m_parts["NewSkinPopup"].Get()) {
            p->SetActive(false);
        }
    });
    popup.SetActive(false);
    // Comes last because it looks up the tabs and pages that were kept above.
    view.ShowSubpage(Subpage::Balls);
    return view;
}

// Creates the controllers once the data records exist. If the module or a record is missing it
// returns before making any of them, so m_ballPage stays null and the next Refresh tries again.
// Elsewhere a set m_ballPage therefore stands for all five controllers.
void SkinPagesView::Bind()
{
    Data::DataModule* data = Records();
    if (data == nullptr) {
        return;
    }
    auto* balls = data->GetAs<BallsData>(Data::DataModule::Record::BallsData);
    auto* pins = data->GetAs<PinsData>(Data::DataModule::Record::PinsData);
    auto* shop = data->GetAs<PinAndBallsShopData>(Data::DataModule::Record::PinAndBallsShopData);
    auto* effects = data->GetAs<BallEffectsData>(Data::DataModule::Record::BallEffectsData);
    if (balls == nullptr || pins == nullptr || shop == nullptr || effects == nullptr) {
        eng::LogError("Skins", "The skin records are not installed; the skins page stays empty");
        return;
    }
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    const eng::Handle<SkinPagesView> self(this);
    m_ballPage = std::make_unique<HardShopBallPageController>(*balls, *shop, data->PlayerData(), config);
    m_pinPage = std::make_unique<HardShopPinPageController>(*pins, *shop, data->PlayerData(), config);
    m_effectPage = std::make_unique<HardShopEffectPageController>(*effects);
    m_superBall = std::make_unique<SuperBallController>(*balls, config);
    m_superPin = std::make_unique<SuperPinController>(*pins, *shop, config);
    // The view's own callback is looked up when this fires and not now, so an owner may set or
    // replace it after Bind.
    m_superBall->rescheduleNotifications = [self] {
        if (SkinPagesView* v = self.Get(); v != nullptr && v->rescheduleNotifications) {
            v->rescheduleNotifications();
        }
    };
    m_superPin->rescheduleNotifications = m_superBall->rescheduleNotifications;
    // Joins the two controllers of the page: a ball unlocked through the super offer is handed on
    // to the page controller.
    m_superBall->OnUnlock.Subscribe([self](int ball) {
        if (SkinPagesView* v = self.Get()) {
            v->m_ballPage->UnlockRewardBlock(ball);
        }
    });
    m_superPin->OnUnlock.Subscribe([self](const PinData& pin) {
        if (SkinPagesView* v = self.Get()) {
            v->m_pinPage->UnlockRewardBlock(pin);
        }
    });
    // The popup hangs on this event and not on the purchase result, which is why HandlePurchase
    // doesn't open it.
    m_ballPage->OnNewSkin.Subscribe([self](int ball) {
        if (SkinPagesView* v = self.Get()) {
            v->ShowNewSkin("levelshop_label_new_ball", BallColor(ball));
        }
    });
    m_pinPage->OnNewSkin.Subscribe([self](int pin) {
        if (SkinPagesView* v = self.Get()) {
            v->ShowNewSkin("levelshop_label_new_pin", PinColor(pin));
        }
    });
}

// Binds if needed, then updates the controllers before anything is drawn. The order matters: the
// rebuilds read what the controllers hold, and RebuildBalls and RebuildPins also read the super
// ball and super pin.
void SkinPagesView::Refresh()
{
    if (!m_ballPage) {
        Bind();
    }
    // Still null after Bind means the records were not available. The redraw has to stop here, as
    // RebuildBalls and RebuildPins use the controllers without testing them.
    if (!m_ballPage) {
        return;
    }
    m_ballPage->Init();
    m_pinPage->Init();
    m_effectPage->Init();
    m_superBall->SetupItem();
    m_superPin->SetupItem();
    RebuildBalls();
    RebuildPins();
    RebuildEffects();
}

void SkinPagesView::ShowSubpage(Subpage page)
{
    // Update reads this to decide whether the effects tick.
    m_subpage = page;
    const std::pair<const char*, Subpage> pages[] = {
        {"BallsPage", Subpage::Balls}, {"PinsPage", Subpage::Pins}, {"EffectsPage", Subpage::Effects}};
    const char* tabs[] = {"TabBalls", "TabPins", "TabEffects"};
    // pages and tabs run in the same order. For Subpage::Pins only index 1 matches: PinsPage is
    // switched on and TabPins gets the Main colour, while the other pages go off and their tabs
    // get the Second colour.
    for (int i = 0; i < 3; ++i) {
        if (eng::SceneObject* o = m_parts[pages[i].first].Get()) {
            o->SetActive(pages[i].second == page);
        }
        if (eng::SceneObject* tab = m_parts[tabs[i]].Get()) {
            if (auto* image = tab->GetComponent<eng::Image>()) {
                image->color = ScreenBuilder::StyleColor(pages[i].second == page ? ButtonStyle::Main
                                                                                 : ButtonStyle::Second);
            }
        }
    }
    // Update ticks the effects only while their page is chosen, so their controller is brought up
    // to date on entry. The null test covers calls made before Bind.
    if (page == Subpage::Effects && m_effectPage) {
        m_effectPage->UpdateView();
        RebuildEffects();
    }
}

namespace {

// The owned skins in rows, the selected one on a green block.
template <class Select>
void OwnedRows(eng::SceneObject& owned, const std::vector<HardShopBallPinBlock>& blocks,
               const std::function<eng::Color(int)>& colorOf, eng::Handle<SkinPagesView> view, Select select)
{
    Clear(owned);
    eng::SceneObject* row = nullptr;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // A new row starts at every fourth block: with 9 skins, indexes 0, 4 and 8 open Row0, Row1
        // and Row2, and the last row holds one block. Index 0 opens a row too, so row is set
        // before its first use.
        if (i % kPerRow == 0) {
            row = &ScreenBuilder::Row(owned, "Row" + std::to_string(i / kPerRow), 16.0f, kBlock);
        }
        const HardShopBallPinBlock& block = blocks[i];
        eng::Button& button =
            ScreenBuilder::Button(*row, "Skin" + std::to_string(block.myId), "",
                                  block.selected ? ButtonStyle::Main : ButtonStyle::Quiet, kBlock, kBlock);
        Swatch(button.gameObject(), "Icon", colorOf(block.myId));
        // Copied out of the block, because the click comes later, when the controller's list may
        // have changed.
        const int id = block.myId;
        OnClick(button, view, [select, id](SkinPagesView& v) { select(v, id); });
    }
}

}  // namespace

// Makes the owned rows anew, while the offer and super rows are only updated in place. The
// controllers must exist, so it may run only after a successful Bind.
void SkinPagesView::RebuildBalls()
{
    const eng::Handle<SkinPagesView> self(this);
    if (eng::SceneObject* owned = m_parts["BallsPage/Owned"].Get()) {
        // The rebuild clears the row that holds the clicked button, so it is the last thing the
        // handler does.
        OwnedRows(*owned, m_ballPage->Blocks(), &BallColor, self, [](SkinPagesView& v, int id) {
            v.m_ballPage->SelectBall(id);
            v.RebuildBalls();
        });
    }
    // Without an offer the whole row is hidden, so its old price and level can stay as they are.
    const auto& offer = m_ballPage->NextBall();
    if (eng::SceneObject* o = m_parts["BallsPage/Offer"].Get()) {
        o->SetActive(offer.has_value());
    }
    if (offer) {
        if (eng::SceneObject* buy = m_parts["BallsPage/Buy"].Get()) {
            buy->SetActive(offer->buyShown);
            // The price text belongs to the button's "Label" child and not to the button object
            // itself.
            if (auto* label = buy->transform().Find("Label")) {
                if (auto* text = label->gameObject().GetComponent<eng::Text>()) {
                    text->text = offer->PriceText();
                }
            }
        }
        if (eng::SceneObject* locked = m_parts["BallsPage/Locked"].Get()) {
            locked->SetActive(offer->lockedShown);
            // The level is passed to LocalizedText as a value, so the wording stays with the
            // localized key.
            if (auto* localized = locked->GetComponent<Core::I18n::LocalizedText>()) {
                localized->SetVal1(std::to_string(offer->level));
            }
        }
    }
    // A next super ball of 0 stands for none and leaves the icon grey.
    if (eng::SceneObject* icon = m_parts["BallsPage/SuperIcon"].Get()) {
        icon->GetComponent<eng::Image>()->color =
            m_superBall->NextSuperBall() != 0 ? BallColor(m_superBall->NextSuperBall()) : kGreyColor;
    }
    RefreshTimers();
}

// Follows the same steps as RebuildBalls with the pin controllers and "PinsPage" keys, so a change
// to one usually belongs in the other too.
void SkinPagesView::RebuildPins()
{
    const eng::Handle<SkinPagesView> self(this);
    if (eng::SceneObject* owned = m_parts["PinsPage/Owned"].Get()) {
        OwnedRows(*owned, m_pinPage->Blocks(), &PinColor, self, [](SkinPagesView& v, int id) {
            v.m_pinPage->SelectPin(id);
            v.RebuildPins();
        });
    }
    const auto& offer = m_pinPage->NextPin();
    if (eng::SceneObject* o = m_parts["PinsPage/Offer"].Get()) {
        o->SetActive(offer.has_value());
    }
    if (offer) {
        if (eng::SceneObject* buy = m_parts["PinsPage/Buy"].Get()) {
            buy->SetActive(offer->buyShown);
            if (auto* label = buy->transform().Find("Label")) {
                if (auto* text = label->gameObject().GetComponent<eng::Text>()) {
                    text->text = offer->PriceText();
                }
            }
        }
        if (eng::SceneObject* locked = m_parts["PinsPage/Locked"].Get()) {
            locked->SetActive(offer->lockedShown);
            if (auto* localized = locked->GetComponent<Core::I18n::LocalizedText>()) {
                localized->SetVal1(std::to_string(offer->level));
            }
        }
    }
    if (eng::SceneObject* icon = m_parts["PinsPage/SuperIcon"].Get()) {
        // Without a super pin the icon takes the colour of pin type 0, where the balls page would
        // use grey.
        const auto& pin = m_superPin->SuperPin();
        icon->GetComponent<eng::Image>()->color =
            pin ? PinColor(static_cast<int>(pin->pinType)) : PinColor(0);
    }
    RefreshTimers();
}

// The rows were made in Build, so this only switches their parts on or off and sets the timer
// text. A block whose id has no row finds no parts and changes nothing.
void SkinPagesView::RebuildEffects()
{
    if (!m_effectPage) {
        return;
    }
    for (const HardShopEffectBlock& block : m_effectPage->Blocks()) {
        const std::string row = "Effect" + std::to_string(block.id);
        auto show = [this, &row](const char* part, bool on) {
            if (eng::SceneObject* o = m_parts[row + "/" + part].Get()) {
                o->SetActive(on);
            }
        };
        show("Activate", block.activateShown);
        show("Pause", block.pauseShown);
        show("Timer", block.timerShown);
        show("Locked", block.lockedShown);
        show("Selected", block.selectedShown);
        if (eng::SceneObject* timer = m_parts[row + "/Timer"].Get()) {
            timer->GetComponent<eng::Text>()->text = block.timerText;
        }
    }
}

// Shows at most one of the free button, the countdown and the coming-soon label on each page,
// chosen by the state of its super skin. It makes no widgets, which keeps it cheap enough for
// Update to call again and again.
void SkinPagesView::RefreshTimers()
{
    struct Super {
        const char* page;
        SuperSkinState state;
        const std::string* text;
    };
    if (!m_superBall || !m_superPin) {
        return;
    }
    // The text pointers refer to strings lent by the controllers, so this array must not be kept
    // beyond the call.
    const Super supers[] = {{"BallsPage", m_superBall->State(), &m_superBall->TimerText()},
                            {"PinsPage", m_superPin->State(), &m_superPin->TimerText()}};
    for (const Super& s : supers) {
        const std::string page = s.page;
        if (eng::SceneObject* free = m_parts[page + "/Free"].Get()) {
            free->SetActive(s.state == SuperSkinState::Ready);
        }
        if (eng::SceneObject* timer = m_parts[page + "/Timer"].Get()) {
            timer->SetActive(s.state == SuperSkinState::Waiting);
            auto* text = timer->GetComponent<eng::Text>();
            // Set only when it differs, so an unchanged countdown doesn't touch the text widget.
            if (text != nullptr && text->text != *s.text) {
                text->text = *s.text;
            }
        }
        if (eng::SceneObject* soon = m_parts[page + "/Soon"].Get()) {
            soon->SetActive(s.state == SuperSkinState::ComingSoon);
        }
    }
}

void SkinPagesView::Update()
{
    if (!m_ballPage) {
        return;
    }
    const float dt = static_cast<float>(eng::Time::deltaTime);
    // Counts the notice down: with frames of 0.4 seconds, 1.0 falls to 0.6, 0.2 and then -0.2,
    // where it is hidden. After that the outer test skips the block until the notice is shown
    // again.
    if (m_noticeLeft > 0.0f) {
        m_noticeLeft -= dt;
        if (m_noticeLeft <= 0.0f) {
            if (eng::SceneObject* notice = m_parts["NotEnoughCoins"].Get()) {
                notice->SetActive(false);
            }
        }
    }
    if (m_subpage == Subpage::Effects) {
        m_effectPage->Tick(dt);
    }
    // The timers show whole seconds: once a second is enough.
    m_timerTick -= dt;
    if (m_timerTick > 0.0f) {
        return;
    }
    // Set afresh and not increased by 1, so any overshoot is dropped: a long frame brings one
    // update, not several to catch up.
    m_timerTick = 1.0f;
    m_superBall->Update();
    m_superPin->Update();
    RefreshTimers();
    // The controller ticks each frame, but its rows are redrawn only at this slower pace.
    if (m_subpage == Subpage::Effects) {
        RebuildEffects();
    }
}

// One popup serves both balls and pins. Title and colour are set before it is shown, so it doesn't
// come up with those of the last skin.
void SkinPagesView::ShowNewSkin(std::string_view titleKey, const eng::Color& color)
{
    if (eng::SceneObject* title = m_parts["NewSkinPopup/Title"].Get()) {
        title->GetComponent<Core::I18n::LocalizedText>()->SetKey(std::string(titleKey));
    }
    if (eng::SceneObject* icon = m_parts["NewSkinPopup/Icon"].Get()) {
        icon->GetComponent<eng::Image>()->color = color;
    }
    if (eng::SceneObject* popup = m_parts["NewSkinPopup"].Get()) {
        popup->SetActive(true);
    }
}

void SkinPagesView::ShowNotEnoughCoins()
{
    if (eng::SceneObject* notice = m_parts["NotEnoughCoins"].Get()) {
        notice->SetActive(true);
        // Calling this again while the notice is up starts its second afresh.
        m_noticeLeft = 1.0f;
    }
}

void SkinPagesView::HandlePurchase(const SkinPurchase& purchase)
{
    switch (purchase.outcome) {
        case SkinPurchase::Outcome::Bought:
            // Both pages are redrawn whichever one sold the skin, because their controllers share
            // the shop record and the player data.
            RebuildBalls();
            RebuildPins();
            break;
        case SkinPurchase::Outcome::NeedCoins:
            // The callback is optional. When set, it gets the missing amount and the source; when
            // not, the plain notice is shown.
            if (openExchange) {
                openExchange(purchase.missingCoins, purchase.exchangeSource);
            } else {
                ShowNotEnoughCoins();
            }
            break;
        case SkinPurchase::Outcome::NotEnoughCoins:
            ShowNotEnoughCoins();
            break;
        case SkinPurchase::Outcome::Unavailable:
            break;
    }
}

}  // namespace Game::Skins

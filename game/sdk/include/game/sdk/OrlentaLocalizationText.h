#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <string>
#include <string_view>

namespace eng {
class Text;
class TextRenderer;
}  // namespace eng

namespace Services {

class OrlentaLocalization;

// How OrlentaLocalizationText writes its text.
enum class TextTransformation { AsIs = 0, ToLower = 1, ToUpper = 2 };

// Fills the text of its object with the SDK's localized text of key when the
// object starts, lower- or upper-cased as textTransformation says: into the
// UI text (eng::Text) when the object has one, else into the world text
// (eng::TextRenderer); with neither it logs "No Text component attached!!".
// The texts come from the backend client's table (Orlenta::Current()) unless
// localization is set. Main thread only.
class OrlentaLocalizationText : public eng::Component {
public:
    ENG_COMPONENT(OrlentaLocalizationText)

    void Start() override;

    std::string key;
    TextTransformation textTransformation = TextTransformation::AsIs;
    // The table to read; null: the backend client's (none without a client: empty texts).
    const OrlentaLocalization* localization = nullptr;

    // The text cased as asked. Letters with a case in Latin (ASCII, Latin-1,
    // Latin Extended-A), Greek and Cyrillic change; every other character
    // (digits, marks, scripts without case) stays as it is.
    static std::string Transform(std::string_view text, TextTransformation how);

private:
    // Found on the object on first use.
    eng::Handle<eng::Text> m_text;
    eng::Handle<eng::TextRenderer> m_worldText;
};

}  // namespace Services

#include "engine/ui/Text.h"

#include "engine/assets/Reflector.h"
#include "engine/math/Mathf.h"

namespace engine {

// Dark grey on white panels by default, as UI texts usually start.
Text::Text() {
    SetColor(Color(50.0f / 255, 50.0f / 255, 50.0f / 255, 1));
}

Text::~Text() = default;

void Text::SetFontSize(int value) {
    size = Mathf::Clamp(value, 0, 300);
}

void Text::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r.Field("text", textValue);
    r.Field("font", fontPath);
    r.Field("fontSize", size);
    r.Field("fontStyle", style);
    r.Field("alignment", anchor);
    r.Field("lineSpacing", spacing);
    r.Field("supportRichText", richText);
    if (r.IsReading()) size = Mathf::Clamp(size, 0, 300);
}

}  // namespace engine

// A line or block of text drawn in a rectangle with one font, size, style and alignment.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    ENGINE_OBJECT_TYPE(Text, Graphic)

    Text();
    ~Text() override;

    const std::string& text() const { return textValue; }
    // Copying into the kept string reuses its room, so a label updated every frame allocates
    // nothing once it has held its longest text.
    void SetText(const std::string& value) { textValue = value; }
    void SetText(std::string&& value) { textValue = std::move(value); }
    void SetText(const char* value) { textValue = value ? value : ""; }
    // A font file relative to the resources folder; empty: the renderer's default font.
    const std::string& font() const { return fontPath; }
    void SetFont(std::string value) { fontPath = std::move(value); }
    int fontSize() const { return size; }
    void SetFontSize(int value);  // [canvas units], clamped to 0..300
    FontStyle fontStyle() const { return style; }
    void SetFontStyle(FontStyle value) { style = value; }
    TextAnchor alignment() const { return anchor; }
    void SetAlignment(TextAnchor value) { anchor = value; }
    float lineSpacing() const { return spacing; }
    void SetLineSpacing(float value) { spacing = value; }
    // Markup such as <b> and <color=...> is interpreted by the renderer when on.
    bool supportRichText() const { return richText; }
    void SetSupportRichText(bool value) { richText = value; }

    void Reflect(Reflector& r) override;

private:
    std::string textValue;
    std::string fontPath;
    int size = 14;
    FontStyle style = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::UpperLeft;
    float spacing = 1;
    bool richText = true;
};

}  // namespace engine

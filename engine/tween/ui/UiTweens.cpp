// UI tween shortcuts: rectangles, colours, fades, fill amounts and typed text.
#include "engine/tween/ui/UiTweens.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/detail/ValueTweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Builds tweens for UI objects. Each shortcut returns an empty handle for a null target; otherwise
// it gives Tweens::To a getter, a setter and an end value, and names the target with SetTarget.
// The lambdas hold the bare target pointer, so it must be valid whenever the tween moves. Typed
// text is a tween of an int count, which TypedText turns into a prefix of the full string.
template <class T>
TweenHandle WithSnapping(TweenHandle h, bool snapping) {
    // The cast is unchecked, so T must be the value type the tween was made with: Vector2 for a
    // whole position, float for one axis.
    if (auto* t = static_cast<detail::ValueTweener<T>*>(detail::HandleAccess::Core(h)))
        t->snapping = snapping;
    return h;
}

// The text as typed so far: `count` code points, markup tags whole and the open ones closed.
class TypedText {
public:
    // Splits the text once. Tokens are offsets into `full`, so the string must not change
    // afterwards.
    TypedText(std::string text, bool richText) : full(std::move(text)) { Tokenize(richText); }

    int Characters() const { return characters; }

    // Walks the tokens until `count` characters are out, then closes what is still open:
    // "<b>Hi</b>!" with count 1 gives "<b>H</b>". A count above the total gives the whole text.
    std::string Prefix(int count) const {
        std::string out;
        // The names are views into `full`, not `out`, so they stay valid as `out` grows.
        std::vector<std::string_view> open;
        int shown = 0;
        for (const Token& t : tokens) {
            const std::string_view s(full.data() + t.begin, t.length);
            if (!t.tag) {
                if (shown == count) break;
                ++shown;
                out.append(s);
                continue;
            }
            // Tags after the last shown character are left out. A closing tag dropped here is
            // supplied by the loop at the end, so count 2 of "<b>Hi</b>!" still gives "<b>Hi</b>".
            if (shown == count) break;
            out.append(s);
            const std::string_view name = TagName(s);
            if (s.size() > 1 && s[1] == '/') {
                // Searches from the innermost tag outwards. A match drops that tag and everything
                // opened inside it; a closing tag without a match changes nothing.
                for (std::size_t k = open.size(); k-- > 0;) {
                    if (open[k] == name) {
                        open.resize(k);
                        break;
                    }
                }
            } else {
                open.push_back(name);
            }
        }
        // Innermost first, so the added tags nest properly. Only the name is repeated:
        // "<color=#f00>" is closed by "</color>".
        for (std::size_t k = open.size(); k-- > 0;) {
            out += "</";
            out.append(open[k]);
            out += '>';
        }
        return out;
    }

private:
    struct Token {
        std::size_t begin;
        std::size_t length;
        bool tag;
    };

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // "<color=#f00>" -> "color", "</b>" -> "b".
    static std::string_view TagName(std::string_view tag) {
        // Reads the second character unchecked, which holds because Tokenize marks a tag only when
        // a letter follows "<" or "</".
        std::size_t i = tag[1] == '/' ? 2 : 1;
        std::size_t j = i;
        while (j < tag.size() && tag[j] != '=' && tag[j] != '>' && tag[j] != ' ') ++j;
        return tag.substr(i, j - i);
    }

    void Tokenize(bool richText) {
        std::size_t i = 0;
        while (i < full.size()) {
            if (richText && full[i] == '<') {
                const std::size_t close = full.find('>', i);
                const std::size_t nextOpen = full.find('<', i + 1);
                const std::size_t nameAt = i + 1 < full.size() && full[i + 1] == '/' ? i + 2 : i + 1;
                // A tag needs a '>' before the next '<' and a name starting with a letter. Thus "a
                // < b", "<3>" and "</>" are typed as ordinary characters. The test of nameAt
                // against close must precede the indexing, as it keeps nameAt inside the string.
                if (close != std::string::npos && (nextOpen == std::string::npos || nextOpen > close) &&
                    nameAt < close && IsLetter(full[nameAt])) {
                    tokens.push_back({i, close - i + 1, true});
                    i = close + 1;
                    continue;
                }
            }
            // One UTF-8 code point: the lead byte and its continuation bytes.
            std::size_t j = i + 1;
            while (j < full.size() && (static_cast<unsigned char>(full[j]) & 0xC0) == 0x80) ++j;
            // A two-byte letter such as 0xC3 0xA9 becomes one token of length 2, so typing never
            // cuts it in half. Each token takes at least one byte, so the loop always advances.
            tokens.push_back({i, j - i, false});
            // Tags are not counted, so they take up no typing time.
            ++characters;
            i = j;
        }
    }

    std::string full;
    std::vector<Token> tokens;
    int characters = 0;
};

}  // namespace

TweenHandle DOAnchorPos(RectTransform* target, const Vector2& endValue, float duration, bool snapping) {
    if (!target) return {};
    TweenHandle h = Tweens::To([target] { return target->anchoredPosition(); },
                               [target](Vector2 v) { target->SetAnchoredPosition(v); }, endValue, duration);
    return WithSnapping<Vector2>(h, snapping).SetTarget(target);
}

TweenHandle DOAnchorPosX(RectTransform* target, float endValue, float duration, bool snapping) {
    if (!target) return {};
    TweenHandle h = Tweens::To([target] { return target->anchoredPosition().x; },
                               [target](float v) {
                                   // The position is read afresh on each write so that only x
                                   // changes, and a tween of y can run alongside.
                                   Vector2 p = target->anchoredPosition();
                                   p.x = v;
                                   target->SetAnchoredPosition(p);
                               },
                               endValue, duration);
    return WithSnapping<float>(h, snapping).SetTarget(target);
}

TweenHandle DOAnchorPosY(RectTransform* target, float endValue, float duration, bool snapping) {
    if (!target) return {};
    TweenHandle h = Tweens::To([target] { return target->anchoredPosition().y; },
                               [target](float v) {
                                   // Keeps the current x, as DOAnchorPosX keeps y.
                                   Vector2 p = target->anchoredPosition();
                                   p.y = v;
                                   target->SetAnchoredPosition(p);
                               },
                               endValue, duration);
    return WithSnapping<float>(h, snapping).SetTarget(target);
}

TweenHandle DOSizeDelta(RectTransform* target, const Vector2& endValue, float duration, bool snapping) {
    if (!target) return {};
    TweenHandle h = Tweens::To([target] { return target->sizeDelta(); },
                               [target](Vector2 v) { target->SetSizeDelta(v); }, endValue, duration);
    return WithSnapping<Vector2>(h, snapping).SetTarget(target);
}

// Writes the whole colour, alpha included, so with a DOFade on the same graphic the later write
// decides the alpha.
TweenHandle DOColor(Graphic* target, const Color& endValue, float duration) {
    if (!target) return {};
    return Tweens::To([target] { return target->color(); }, [target](Color c) { target->SetColor(c); },
                      endValue, duration)
        .SetTarget(target);
}

TweenHandle DOFade(Graphic* target, float endValue, float duration) {
    if (!target) return {};
    return Tweens::To([target] { return target->color().a; },
                      [target](float a) {
                          // Rereads the colour so that changes made to red, green and blue
                          // meanwhile are kept.
                          Color c = target->color();
                          c.a = a;
                          target->SetColor(c);
                      },
                      endValue, duration)
        .SetTarget(target);
}

TweenHandle DOFillAmount(Image* target, float endValue, float duration) {
    if (!target) return {};
    // Only the end is clamped, so 1.5 becomes 1; an ease that overshoots can still hand the setter
    // values outside 0 to 1.
    return Tweens::To([target] { return target->fillAmount(); },
                      [target](float v) { target->SetFillAmount(v); }, Mathf::Clamp01(endValue), duration)
        .SetTarget(target);
}

TweenHandle DOFade(CanvasGroup* target, float endValue, float duration) {
    if (!target) return {};
    return Tweens::To([target] { return target->alpha(); }, [target](float v) { target->SetAlpha(v); },
                      endValue, duration)
        .SetTarget(target);
}

TweenHandle DOText(Text* target, std::string endValue, float duration, bool richTextEnabled) {
    if (!target) return {};
    // Shared because std::function copies its captures: every copy of the setter then uses the
    // same text and the same last count.
    auto typed = std::make_shared<TypedText>(std::move(endValue), richTextEnabled);
    const int characters = typed->Characters();
    // The text is rebuilt only when the number of characters shown changes.
    auto shown = std::make_shared<int>(-1);
    // The start is a constant 0, so typing begins from nothing whatever the target shows. With
    // five characters and a linear ease, halfway gives 2.5, which the int tweener rounds to 3.
    return Tweens::To([] { return 0; },
                      [target, typed, shown](int count) {
                          // The initial -1 differs from a count of 0, so a first call with 0 still
                          // clears the old text.
                          if (count == *shown) return;
                          *shown = count;
                          target->SetText(typed->Prefix(count));
                      },
                      characters, duration)
        .SetTarget(target);
}

}  // namespace engine

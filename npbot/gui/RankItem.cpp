/*
 * Fills one ranking row from a profile and its zero-based place, and exposes the row's references
 * and settings to the reflector. Missing widgets are skipped one by one, so a template may leave
 * some out.
 */
#include "npbot/gui/RankItem.h"

#include <string>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "npbot/common/TextCase.h"

namespace NPBot {

void RankItem::SetData(std::shared_ptr<ProfileData> data, int index) {
    KilnExtension::GUI::ItemView<ProfileData>::SetData(data, index);
    // Without a profile this row's texts and pictures stay as they were.
    if (!data) return;
    // Indexes count from 0 and shown places from 1; the stage below is raised the same way.
    if (engine::Text* t = orderText.get()) t->SetText(std::to_string(index + 1));
    const std::string& name = data->IsPlayer && data->Name.empty() ? playerName : data->Name;
    if (engine::Text* t = nameText.get()) t->SetText(UpperCase ? ToUpperCase(name) : name);
    if (engine::Text* t = stageText.get()) t->SetText(std::to_string(data->Stage() + 1));
    // With three topSprites, indexes 0 to 2 show a picture, and index 3 shows the number 4
    // instead.
    const bool top = index >= 0 && index < static_cast<int>(topSprites.size());
    if (engine::Image* image = topImage.get()) {
        if (top) image->SetSprite(topSprites[static_cast<std::size_t>(index)]);
        image->gameObject()->SetActive(top);
    }
    if (engine::Text* t = orderText.get()) t->gameObject()->SetActive(!top);
    if (engine::Image* image = bgImage.get()) image->SetSprite(data->IsPlayer ? playerBgSprite : botBgSprite);
}

void RankItem::Reflect(engine::Reflector& r) {
    KilnExtension::GUI::ItemView<ProfileData>::Reflect(r);
    r.Field("orderText", orderText);
    r.Field("nameText", nameText);
    r.Field("stageText", stageText);
    r.Field("topImage", topImage);
    r.Field("bgImage", bgImage);
    r.Field("playerBgSprite", playerBgSprite);
    r.Field("botBgSprite", botBgSprite);
    r.Field("topSprites", topSprites);
    r.Field("UpperCase", UpperCase);
    r.Field("playerName", playerName);
}

}  // namespace NPBot

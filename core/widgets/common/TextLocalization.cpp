/*
 * Fills in the text once, in Awake; with an empty key or no text beside it, the placed text and
 * font size stay as they are.
 */
#include "core/widgets/common/TextLocalization.h"

#include "core/data/tables/LocalizationModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(TextLocalization);

void TextLocalization::Awake()
{
    if (key.empty())
        return;
    auto* text = GetComponent<engine::Text>();
    if (!text)
        return;
    LocalizationModel& model = LocalizationModel::GetInstance();
    if (!model.IsChinese() && enFontSize > 0)
        text->SetFontSize(enFontSize);
    text->SetText(model.GetValue(key));
}

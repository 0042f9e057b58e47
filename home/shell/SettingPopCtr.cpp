/*
 * Runs the settings popup from its opening animation to its close and, when the plugin manager
 * reports native debug, adds a panel of cheats and a list of skill switches. Start binds the
 * template's buttons and launches OpenRoutine, which lays out the debug panel, waits for the pop
 * and only then binds music and vibration. Close and OpenRoutine share _closing and _opening, so a
 * popup closed early never reaches those later bindings. The cheats write to GameData, the skill
 * switches write into SkillModel's rows, and the full wipe also reloads scene 0 and drops the
 * cached models.
 */
#include "home/shell/SettingPopCtr.h"

#include <limits>
#include <memory>

#include "core/data/GameData.h"
#include "core/data/models/DailyRewardsModel.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/LevelExpModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/models/StoreModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/models/TurntableModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/SettingSwitches.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/ads/PluginManager.h"

REGISTER_COMPONENT(SettingPopCtr);

using namespace engine;

namespace
{
// Null at any step (no row, no such child, no Toggle on it) gives null, so callers test only the
// result.
Toggle* RowToggle(Transform* row)
{
    Transform* t = row ? row->Find(SettingPopCtr::kToggleName) : nullptr;
    return t ? t->gameObject()->GetComponent<Toggle>() : nullptr;
}

// Unlike RowToggle, this needs a non-null row; a missing child or label is skipped silently.
void SetRowText(Transform* row, const char* child, const std::string& text)
{
    Transform* t = row->Find(child);
    Text* label = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    if (label)
        label->SetText(text);
}

// Hands out the address of the model's own entry, not a copy, so a caller's write lands in the
// model. Look it up again for each use, since a model reset would leave a kept pointer dangling.
SkillBaseVO* SkillById(int id)
{
    for (SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
        if (s.id == id)
            return &s;
    return nullptr;
}

// The models keep saved progress in memory (the board, the task list, the run's skills, counts
// bought); dropped once the home scene is gone, they read the empty store afresh instead of
// writing the old progress back.
void ForgetCachedModels()
{
    // A model that caches saved progress has to be in this list, or it could carry the old values
    // past the wipe.
    MergeModel::ResetInstance();
    TaskModel::ResetInstance();
    SkillModel::ResetInstance();
    DailyRewardsModel::ResetInstance();
    TurntableModel::ResetInstance();
    TankLevelModel::ResetInstance();
    TankModel::ResetInstance();
    DroneModel::ResetInstance();
    EquipModel::ResetInstance();
    FragmentModel::ResetInstance();
    MapModel::ResetInstance();
    PlayerModel::ResetInstance();
    StoreModel::ResetInstance();
    LevelExpModel::ResetInstance();
}

void WipeStore() { GameData::DeleteAll(); }

// One wipe more between the old scene's end and the start-up scene's build: whatever the home
// scene saved as it went (a board saved in OnDestroy, say) goes too.
void WipeWhenHomeUnloads()
{
    // Each handler removes itself; two taps in one frame only wipe twice.
    auto token = std::make_shared<Event<Scene&>::Token>(0);
    *token = SceneManager::sceneUnloaded.Add(
        [token](Scene&)
        {
            // The token is shared because the handler must exist before Add returns the value it
            // later removes itself by.
            SceneManager::sceneUnloaded.Remove(*token);
            // The models go before the store is wiped, so anything written while they are dropped
            // would be erased too.
            ForgetCachedModels();
            WipeStore();
        });
}
} // namespace

SmallPopAnim SettingPopCtr::Anim() const
{
    SmallPopAnim anim;
    anim.block = block;
    anim.mask = mask;
    anim.container = container;
    // The settings show no banner and let touches through as soon as the panel starts to pop.
    anim.banner = false;
    anim.waitForPanel = false;
    return anim;
}

void SettingPopCtr::Start()
{
    // The close and cheat buttons are the template's own bindings: live from the start, under the
    // block while animating.
    BindClick(btnClose.get(), this, &SettingPopCtr::Close);
    BindClick(btnUnlockMap.get(), this, &SettingPopCtr::_OnClickUnlockMap);
    BindClick(btnAddDiamond.get(), this, &SettingPopCtr::_OnClickAddDiamond);
    BindClick(btnAddCoin.get(), this, &SettingPopCtr::_OnClickAddCoin);
    BindClick(btnAddFrag.get(), this, &SettingPopCtr::_OnClickAddFrag);
    BindClick(btnUnlockTanks.get(), this, &SettingPopCtr::_OnClickUnlockTanks);
    BindClick(btnUnlockDrones.get(), this, &SettingPopCtr::_OnClickUnlockDrones);
    BindClick(btnDeleteAll.get(), this, &SettingPopCtr::_OnClickDeleteAll);
    // The handle is kept so that Close can stop an opening still in progress.
    _opening = StartCoroutine(OpenRoutine(Ref<SettingPopCtr>(this)));
}

Routine SettingPopCtr::OpenRoutine(Ref<SettingPopCtr> self)
{
    SmallPopAnim anim = self->Anim();
    anim.Prepare();
    bool debug = PluginManager::Instance()->NativeDebug();
    if (RectTransform* temp = self->tempContainer.get())
        temp->gameObject()->SetActive(debug);
    // Done before the animation starts, so the panel pops with its rows already in place.
    if (debug)
    {
        if (RectTransform* c = self->container.get())
        {
            Vector2 p = c->anchoredPosition();
            c->SetAnchoredPosition({p.x, kDebugContainerY});
        }
        self->BuildSkillList();
    }
    co_await SmallPopAnim::Open(anim);
    // The popup may have been destroyed or told to close during the wait, so the reference is read
    // again before any member is touched.
    SettingPopCtr* me = self.get();
    if (!me || me->_closing)
        co_return;
    BindClick(me->btnMusic.get(), me, &SettingPopCtr::OnClickMusic);
    BindClick(me->btnVirate.get(), me, &SettingPopCtr::OnClickVirate);
    SettingSwitches::Show(me->btnMusic.get(), me->btnVirate.get());
    me->_open = true;
}

// Without the scroll view nothing is built. Without the row template the error is logged,
// CreateSkillItem returns null for each skill, and the function ends at the master check.
void SettingPopCtr::BuildSkillList()
{
    Transform* scrollT = tempContainer ? tempContainer->Find(kSkillsName) : nullptr;
    _skillsScroll = scrollT ? scrollT->gameObject()->GetComponent<ScrollRect>() : nullptr;
    if (!_skillsScroll)
    {
        Debug::LogError("SettingPopCtr: the debug panel has no scroll view \"Skills\"");
        return;
    }
    // scrollT cannot be null here: a null one leaves _skillsScroll null, which has already
    // returned.
    Transform* prefabT = scrollT->Find(kItemPrefabName);
    _skillItemPrefab = prefabT ? dynamic_cast<RectTransform*>(prefabT) : nullptr;
    if (!_skillItemPrefab)
        Debug::LogError("SettingPopCtr: the skill list has no row template \"ItemPrefab\"");

    int n = 0;
    for (const SkillBaseVO& skill : SkillModel::GetInstance().AllSkills())
    {
        // Lists only skills with times equal to 1 and level 3 or higher; times 1 with level 2 is
        // skipped.
        if (skill.times != 1 || skill.level <= 2)
            continue;
        // n grows only for listed skills, so skipped ones leave no gap: the third listed row has n
        // = 2 and sits two row heights below kFirstRowY.
        if (RectTransform* row = CreateSkillItem(skill))
            row->SetAnchoredPosition({0, kFirstRowY - kRowHeight * static_cast<float>(n)});
        ++n;
    }
    RectTransform* content = _skillsScroll->content();
    if (content)
    {
        Vector2 size = content->sizeDelta();
        // The height follows the number of listed skills, so the scroll range ends with the last
        // row; the width is kept.
        content->SetSizeDelta({size.x, kRowHeight * static_cast<float>(n)});
    }

    // The template row stays on show as the switch for the whole list.
    RectTransform* master = _skillItemPrefab.get();
    if (!master)
        return;
    if (Transform* title = master->Find(kTitleName))
        if (auto* rt = dynamic_cast<RectTransform*>(title))
            rt->SetAnchoredPosition({rt->anchoredPosition().x, 0});
    if (Toggle* all = RowToggle(master))
    {
        // The handler holds a reference and fetches the content on each change, so it does nothing
        // once the scroll view is gone.
        Ref<ScrollRect> scroll = _skillsScroll;
        all->onValueChanged.Add(
            [scroll](bool on)
            {
                ScrollRect* s = scroll.get();
                RectTransform* rows = s ? s->content() : nullptr;
                if (!rows)
                    return;
                // Uses SetIsOn, not the silent variant, because each row's own handler is what
                // writes the flag to the model.
                for (int i = 0; i < rows->childCount(); ++i)
                    if (Toggle* t = RowToggle(rows->GetChild(i)))
                        t->SetIsOn(on);
            });
    }
}

// Returns null when the content, the template or the copy is missing. The caller positions the
// row.
RectTransform* SettingPopCtr::CreateSkillItem(const SkillBaseVO& skillVO)
{
    RectTransform* content = _skillsScroll ? _skillsScroll->content() : nullptr;
    RectTransform* prefab = _skillItemPrefab.get();
    if (!content || !prefab)
        return nullptr;
    GameObject* go = Instantiate(prefab->gameObject(), content, false);
    auto* row = go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
    if (!row)
        return nullptr;
    SetRowText(row, kTitleName, skillVO.name);
    SetRowText(row, kInfoName, skillVO.des);
    if (Toggle* t = RowToggle(row))
    {
        // Takes the starting state from the model without notifying, so building the list counts
        // as no change.
        t->SetIsOnWithoutNotify(skillVO.isDebug);
        // By id: the row outlives nothing, but the model may be rebuilt under it.
        int id = skillVO.id;
        t->onValueChanged.Add(
            [id](bool on)
            {
                SkillBaseVO* s = SkillById(id);
                if (!s)
                    return;
                s->isDebug = on;
                Debug::LogError(s->name);
            });
    }
    return row;
}

void SettingPopCtr::OnClickMusic() { SettingSwitches::ToggleSound(btnMusic.get()); }

void SettingPopCtr::OnClickVirate() { SettingSwitches::ToggleVibration(btnVirate.get()); }

// Only the first call acts; later taps find _closing set and return. The opening is stopped first
// so that two animations don't drive the same panel.
void SettingPopCtr::Close()
{
    if (_closing)
        return;
    _closing = true;
    StopCoroutine(_opening);
    StartCoroutine(SmallPopAnim::Close(Anim(), Ref<GameObject>(gameObject())));
}

void SettingPopCtr::_OnClickUnlockMap()
{
    for (const MapVO& map : MapModel::GetInstance().AllMaps)
        GameData::SaveMapPassed(map.id);
}

void SettingPopCtr::_OnClickAddDiamond()
{
    // Subtracting from the maximum keeps the test itself from overflowing. If the cheat were 1000,
    // a balance of 2147483000 would exceed 2147482647 and become 2147483647.
    int have = GameData::Diamond();
    // Stops at the top instead of wrapping into a negative balance.
    int sum = have > std::numeric_limits<int>::max() - kDiamondCheat ? std::numeric_limits<int>::max()
                                                                      : have + kDiamondCheat;
    GameData::SetDiamond(sum);
}

void SettingPopCtr::_OnClickAddCoin() { GameData::AddCoin(kCoinCheat); }

// Sets each count rather than adding to it, so a second press changes nothing further.
void SettingPopCtr::_OnClickAddFrag()
{
    for (const FragmentVO& frag : FragmentModel::GetInstance().AllFragments)
        GameData::SetFragCount(frag.id, kFragCheat);
}

void SettingPopCtr::_OnClickUnlockTanks()
{
    for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
        GameData::SaveTankUnlock(tank.id);
}

void SettingPopCtr::_OnClickUnlockDrones()
{
    for (const DroneBasicVO& drone : DroneModel::GetInstance().AllDrones)
        GameData::SaveDroneUnlock(drone.id);
}

void SettingPopCtr::_OnClickDeleteAll()
{
    WipeStore();
    SceneManager::LoadScene(0);
    // Clears anything saved during the LoadScene call. The unload handler is added after that
    // call, so it relies on the old scene unloading later than this function.
    WipeStore();
    WipeWhenHomeUnloads();
}

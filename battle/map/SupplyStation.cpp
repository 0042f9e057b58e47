/*
 * Turns the hero's tank driving into a trigger into a popup and an open door. Start shrinks the
 * trigger to nothing, Update grows it back, and the enter and exit handlers share one flag, so a
 * visit counts once. AirdropBox reuses all of that but holds back the growth until its fall is
 * over.
 */
#include "battle/map/SupplyStation.h"

#include "battle/hud/TankSceneUICtr.h"
#include "battle/manager/TankGameManager.h"
#include "battle/units/Tank.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(SupplyStation);
REGISTER_COMPONENT(AirdropBox);

using namespace engine;

void SupplyStation::Start()
{
    if (Collider* t = trigger.get())
    {
        _triggerScale = t->transform()->localScale();
        t->transform()->SetLocalScale(Vector3::zero());
        // A shape of no size is still a point the physics meets: the trigger stays off until it grows.
        t->SetEnabled(false);
    }
    _currLevelVO = TankLevelModel::GetInstance().GetCurrentLevelVO();
}

void SupplyStation::GrowTrigger(float rate)
{
    if (Collider* t = trigger.get())
    {
        t->SetEnabled(true);
        Transform* tr = t->transform();
        // The blend starts from the current scale, so growth slows as it nears the design: at 60
        // frames a second and rate 5 each frame closes 1/12 of the gap, leaving about 0.5% after a
        // second.
        tr->SetLocalScale(Vector3::Lerp(tr->localScale(), _triggerScale, Time::deltaTime() * rate));
    }
}

void SupplyStation::Update() { GrowTrigger(kGrowRate); }

bool SupplyStation::IsHeroTank(Collider& other)
{
    GameObject* go = other.gameObject();
    return go && go->CompareTag("Hero") && go->GetComponent<Tank>();
}

void SupplyStation::OnTriggerEnter(Collider& other)
{
    if (!_flag || !IsHeroTank(other))
        return;
    _flag = false;
    LevelType type = _currLevelVO ? _currLevelVO->type : LevelType::Normal;
    if (type == LevelType::Supply || type == LevelType::AirDrop)
    {
        const char* opener = type == LevelType::Supply ? "ShowSupplyStationPop" : "ShowDropAirBox";
        if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
            type == LevelType::Supply ? hud->ShowSupplyStationPop() : hud->ShowDropAirBox();
        else
            TankGameManager::HandOver(opener);
    }
    // Outside the type check: the door opens on a level with no popup too.
    if (TankGameManager* m = TankGameManager::Instance())
        m->OpenDoor();
}

void SupplyStation::OnTriggerExit(Collider& other)
{
    if (IsHeroTank(other))
        _flag = true;
}

void AirdropBox::Start()
{
    // Must run first: it records the trigger's designed scale before zeroing it.
    SupplyStation::Start();
    if (!animator)
        animator = Ref<Animator>(GetComponentInChildren<Animator>());
    Transform* t = transform();
    Vector3 p = t->localPosition();
    t->SetLocalPosition(Vector3(p.x, fallHeight, p.z));
    _endPos = Vector3(p.x, 0, p.z);
    _landed = fallHeight <= 0;
}

void AirdropBox::Update()
{
    Transform* t = transform();
    Vector3 p = t->localPosition();
    if (p.y > 0)
    {
        p = Vector3::Lerp(p, _endPos, Time::deltaTime() * fallSpeed);
        // The blend approaches the ground without reaching it, so the height is snapped to 0. From
        // 5 at speed 5 and 60 frames a second, that is the 64th frame.
        if (p.y <= kLandHeight)
        {
            p.y = 0;
            if (Animator* anim = animator.get())
                anim->Play(kLandState);
        }
        t->SetLocalPosition(p);
    }
    // Not an else: the frame that snaps to the ground also starts the trigger's growth.
    if (p.y <= 0)
    {
        _landed = true;
        GrowTrigger(fallSpeed);
    }
}

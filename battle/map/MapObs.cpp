#include "battle/map/MapObs.h"

#include "battle/units/ActorAnimType.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/visual/PlarShadow.h"
#include "engine/core/RegisterComponent.h"
#include "engine/path/PathFinding.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"

REGISTER_COMPONENT(MapObs);

using namespace engine;

void MapObs::Awake()
{
    _graphicUpdate = Ref<GraphUpdateArea>(GetComponent<GraphUpdateArea>());
    // Applied at the first frame below, once its settings are final.
    if (GraphUpdateArea* area = _graphicUpdate.get())
        area->applyOnStart = false;
}

void MapObs::Start()
{
    GraphUpdateArea* area = _graphicUpdate.get();
    if (!area)
        return;
    // The collider blocks the cells at every scan; the area only adds its penalty or tag, so it
    // never holds cells shut by itself once the collider is gone.
    area->modifyWalkability = false;
    area->Apply();
    area->applyOnScan = true;
}

void MapObs::ReduceLife(float value)
{
    if (life <= 0)
        return;
    life -= value;
    if (life > 0)
        return;

    if (auto* shadow = GetComponent<PlarShadow>())
        shadow->NoShadow();
    // The collider goes off and the area away before the rescan: a scan that still met either
    // would keep the broken obstacle's cells blocked.
    if (Collider* col = GetComponent<Collider>())
        col->SetEnabled(false);
    if (GraphUpdateArea* area = _graphicUpdate.get())
    {
        area->SetEnabled(false);
        Destroy(area);
        _graphicUpdate = {};
        if (PathFinding* finding = PathFinding::active())
            finding->Scan();
    }
    if (explodeEffectPrefab)
        Explode();

    Animator* anim = animator.get();
    if (!anim)
    {
        Destroy(gameObject());
        return;
    }
    anim->Play(ActorAnimType::DEAD);
    Vector3 to = transform()->position();
    to.y = kSinkHeight;
    Ref<GameObject> self(gameObject());
    TweenMove(transform(), to, kSinkDuration).Delay(kSinkDelay).OnComplete([self] {
        if (GameObject* go = self.get())
            Destroy(go);
    });
}

void MapObs::Explode()
{
    GameObject* prefab = explodeEffectPrefab.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!prefab || !pool)
        return;
    Transform* fx = pool->Get(prefab, 3);
    if (!fx)
        return;
    fx->SetParent(nullptr);
    fx->SetLocalScale(prefab->transform()->localScale());
    fx->SetLocalRotation(prefab->transform()->localRotation());
    fx->SetPosition(transform()->position() + Vector3(0, kExplodeHeight, 0));
    if (auto* ps = fx->gameObject()->GetComponent<ParticleSystem>())
        ps->Play();
    pool->BackToPool(fx, explodeDestroyDelay);
}

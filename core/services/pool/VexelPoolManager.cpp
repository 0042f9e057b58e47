/*
 * Keeps one queue of waiting copies per name, and one record per object, found by instance id,
 * that says which queue holds it and counts its takes and returns. Fill makes copies, TakeFirst
 * hands out the oldest and File takes objects back; the public calls go through these three.
 * Entries point at records and records at lists, which holds because unordered_map elements keep
 * their addresses as the map grows. Engine calls can run component code that re-enters the pool,
 * so the order of the steps around them matters.
 */
#include "core/services/pool/VexelPoolManager.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Transform.h"

REGISTER_COMPONENT(VexelPoolManager);

using engine::GameObject;
using engine::Ref;
using engine::Transform;

VexelPoolManager::Entry VexelPoolManager::List::PopFront()
{
    // Copied out first, because both branches below may destroy the slot. The list must not be
    // empty.
    Entry e = items_[head_];
    if (++head_ == items_.size())
    {
        items_.clear();
        head_ = 0;
    }
    else if (head_ >= 32 && head_ * 2 >= items_.size())
    {
        // With 100 stored entries the 50th take drops the first 50; with 40 it is the 32nd take,
        // leaving 8.
        items_.erase(items_.begin(), items_.begin() + static_cast<ptrdiff_t>(head_));
        head_ = 0;
    }
    return e;
}

void VexelPoolManager::List::Remove(int id)
{
    // Starts at the head: slots before it hold entries already taken, which may carry the same id.
    for (size_t i = head_; i < items_.size(); ++i)
        if (items_[i].id == id)
        {
            items_.erase(items_.begin() + static_cast<ptrdiff_t>(i));
            return;
        }
}

void VexelPoolManager::Init(const GameObject* prefab, int size)
{
    if (!prefab)
    {
        engine::Debug::LogError("VexelPoolManager.Init: no template");
        return;
    }
    Fill(prefab->name, size, prefab);
}

void VexelPoolManager::Fill(const std::string& key, int size, const GameObject* prefab)
{
    auto it = _pool.find(key);
    if (it == _pool.end())
        it = _pool.emplace(key, List()).first;
    else if (static_cast<int>(it->second.size()) >= size)
        return;
    // Adds size copies, not the shortfall: 3 waiting and size 5 end as 8. The count compared above
    // includes entries whose objects were destroyed.
    for (int i = 0; i < size; ++i)
    {
        GameObject* copy = prefab ? engine::Instantiate(prefab) : GameObject::Create(key);
        if (!copy)
            return;
        copy->SetActive(false);
        copy->name = key;
        copy->transform()->SetParent(transform(), true);
        // The copy's own steps may have touched the map (a component returning itself): look again.
        auto [list, listKey] = ListFor(key);
        Record& r = records_[copy->GetInstanceID()];
        list->PushBack(Entry{Ref<Transform>(copy->transform()), copy->GetInstanceID(), &r});
        r.filed = list;
        r.last = list;
        r.lastKey = listKey;
    }
}

std::pair<VexelPoolManager::List*, const std::string*> VexelPoolManager::ListFor(const std::string& key)
{
    auto it = _pool.try_emplace(key).first;
    return {&it->second, &it->first};
}

Transform* VexelPoolManager::TakeFirst(List& list)
{
    // Skips copies destroyed while they waited (a scene change, a stray Destroy).
    while (!list.empty())
    {
        const Entry e = list.PopFront();
        Record& r = *e.record;
        r.filed = nullptr;
        if (Transform* t = e.tran.get(); t && !t->gameObject()->isDestroying())
        {
            // Clearing filed and raising the token must both precede SetActive: a component that
            // returns itself on activation is then queued again, and a delayed return it schedules
            // carries the current token.
            ++r.token;
            t->gameObject()->SetActive(true);
            return t;
        }
    }
    return nullptr;
}

Transform* VexelPoolManager::Get(const GameObject* prefab, int createCount)
{
    if (!prefab)
    {
        engine::Debug::LogError("VexelPoolManager.Get: no template");
        return nullptr;
    }
    if (auto it = _pool.find(prefab->name); it != _pool.end())
        if (Transform* t = TakeFirst(it->second))
            return t;
    // Making copies runs their steps: the name is held apart from the template meanwhile.
    const std::string key = prefab->name;
    // With createCount 0 the first pass adds nothing and the second makes 5, of which one is
    // handed out and 4 wait.
    for (int pass = 0; pass < 2; ++pass)
    {
        Fill(key, pass == 0 ? createCount : kRefillCount, prefab);
        auto it = _pool.find(key);
        if (it != _pool.end())
            if (Transform* t = TakeFirst(it->second))
                return t;
    }
    // A later pass that made nothing will never make anything: stop instead of spinning.
    engine::Debug::LogError("VexelPoolManager.Get: could not make copies of '" + key + "'");
    return nullptr;
}

Transform* VexelPoolManager::Get(const std::string& name)
{
    auto it = _pool.find(name);
    if (it == _pool.end())
        return nullptr;
    return TakeFirst(it->second);
}

Transform* VexelPoolManager::Get(const std::string& name, const GameObject* prefab, int createCount)
{
    if (Transform* t = Get(name))
        return t;
    // Copies go under the template's own name, so when that differs from name it is the call below
    // that finds them, not Get(name).
    Init(prefab, createCount);
    return Get(prefab, kRefillCount);
}

void VexelPoolManager::BackToPool(Transform* tran)
{
    if (!tran)
        return;
    File(tran->gameObject()->name, tran);
}

void VexelPoolManager::BackToPool(const std::string& name, Transform* tran)
{
    File(name, tran);
}

void VexelPoolManager::File(const std::string& key, Transform* tran)
{
    if (!tran || tran->gameObject()->isDestroying())
        return;
    // Moving such an object below the pool would make the pool its own ancestor.
    if (transform()->IsChildOf(tran))
    {
        engine::Debug::LogError("VexelPoolManager.BackToPool: '" + tran->gameObject()->name +
                                "' holds the pool itself");
        return;
    }
    GameObject* go = tran->gameObject();
    tran->SetParent(transform(), true);
    go->SetActive(false);
    go->name = key;

    const int id = go->GetInstanceID();
    Record& r = records_[id];
    // Raised even when the object already waits, so a return in between cancels a pending delayed
    // one.
    ++r.token;
    if (!r.last || *r.lastKey != key)
        std::tie(r.last, r.lastKey) = ListFor(key);
    List* list = r.last;
    // Already in this list: it keeps its place in the queue and gets no second entry.
    if (r.filed == list)
        return;
    // Renamed while it waited: move it rather than let two lists hand it out.
    if (r.filed)
        r.filed->Remove(id);
    list->PushBack(Entry{Ref<Transform>(tran), id, &r});
    r.filed = list;
}

void VexelPoolManager::BackToPool(Transform* tran, float delay)
{
    if (!tran)
        return;
    // Scheduled at token 4, returned by hand (5) and taken again (6): the delayed return finds 6
    // and does nothing. An object new to the pool gets its record here, with token 0.
    const uint64_t token = records_[tran->gameObject()->GetInstanceID()].token;
    StartCoroutine(BackLater(Ref<Transform>(tran), delay, token));
}

engine::Routine VexelPoolManager::BackLater(Ref<Transform> tran, float delay, uint64_t token)
{
    co_await engine::Seconds(delay);
    // Taken or returned meanwhile: this return belonged to an earlier use.
    if (Transform* t = tran.get(); t && records_[t->gameObject()->GetInstanceID()].token == token)
        BackToPool(t);
}

void VexelPoolManager::BackToPoolFromParent(Transform* trans)
{
    if (!trans)
        return;
    // Collected first: returning an object moves it out of the tree being walked.
    std::vector<Ref<Transform>> order;
    std::vector<Transform*> stack;
    // Pushed last to first so that siblings pop in order: A with children B and C, then D, are
    // returned as A, B, C, D, each ending directly below the pool's object.
    for (int i = trans->childCount() - 1; i >= 0; --i)
        stack.push_back(trans->GetChild(i));
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        order.emplace_back(t);
        for (int i = t->childCount() - 1; i >= 0; --i)
            stack.push_back(t->GetChild(i));
    }
    for (auto& r : order)
        BackToPool(r.get());
}

void VexelPoolManager::InitEmptyObject(int size)
{
    Fill(kEmptyObjectName, size, nullptr);
}

Transform* VexelPoolManager::GetEmptyObject()
{
    auto it = _pool.find(kEmptyObjectName);
    if (it != _pool.end())
        if (Transform* t = TakeFirst(it->second))
            return t;
    InitEmptyObject(kRefillCount);
    return Get(kEmptyObjectName);
}

void VexelPoolManager::BackEmptyObjectToPool(Transform* tran)
{
    BackToPool(kEmptyObjectName, tran);
}

bool VexelPoolManager::Contains(const std::string& name) const
{
    return _pool.count(name) != 0;
}

std::vector<std::string> VexelPoolManager::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, list] : _pool)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

int VexelPoolManager::WaitingCount(const std::string& name) const
{
    auto it = _pool.find(name);
    if (it == _pool.end())
        return 0;
    int n = 0;
    // A destroyed object keeps its entry until a take passes it, so it is skipped here.
    for (const Entry& e : it->second)
        if (e.tran)
            ++n;
    return n;
}

void VexelPoolManager::OnDestroy()
{
    // Both go together, since entries and records point into each other's map.
    _pool.clear();
    records_.clear();
}

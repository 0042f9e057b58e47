#pragma once
// VexelPoolManager: inactive copies of frequently spawned objects (shots, effects, floating texts,
// coins, list items), kept for reuse instead of being created and destroyed each time.
//
// Copies are grouped by name: the name of the template they were copied from, which each copy
// carries. A request takes the oldest waiting copy of that name (first in, first out) and, when
// none waits, fills the list from the template: first with the caller's count, then 5 at a time,
// so a request with a template always returns an object. Waiting copies are inactive children of
// the pool's object and go wherever it goes: the battle keeps it across level loads. A copy handed
// out stays in the pool's scene even once unparented, so a persistent pool's copy that is never
// returned must be moved into the scene it belongs to (the battle's drops go with their level).
//
// One pool per scene that uses it; the first becomes Instance(), a later one removes its own object
// at once (MonoSingleton). Instance() reads null once the pool's object is gone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/services/MonoSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class VexelPoolManager : public MonoSingleton<VexelPoolManager>
{
public:
    // Plain empty objects made without a template wait under this name; no template uses it.
    static constexpr const char* kEmptyObjectName = "__VexelPoolEmpty__";
    // What Get(template, n) adds on every pass after the first while the list is still empty.
    static constexpr int kRefillCount = 5;

    // Pre-warm: when the list under the template's name holds fewer than size copies, adds size new
    // ones (whatever it already holds); a missing list is created first.
    void Init(const engine::GameObject* prefab, int size);
    // The oldest waiting copy of the template, activated; fills an empty list as described above.
    // Null only when prefab is missing or copies cannot be made.
    engine::Transform* Get(const engine::GameObject* prefab, int createCount);
    // The oldest waiting object under name, activated; null (and nothing created) when none waits.
    engine::Transform* Get(const std::string& name);
    // Get(name) when something waits under name; otherwise Init(prefab, createCount) and
    // Get(prefab, 5).
    engine::Transform* Get(const std::string& name, const engine::GameObject* prefab, int createCount);

    // Files the object under its current name: under the pool's object, inactive, appended once.
    // Missing or destroyed objects are ignored.
    void BackToPool(engine::Transform* tran);
    // The same after delay seconds of scaled time, when the object still exists then and has been
    // neither taken nor returned meanwhile (a later use of the copy is never cut short).
    void BackToPool(engine::Transform* tran, float delay);
    // Files it under name, which it takes as its own.
    void BackToPool(const std::string& name, engine::Transform* tran);
    // Returns every object below trans (inactive ones too, trans itself not), depth first.
    void BackToPoolFromParent(engine::Transform* trans);

    // Plain empty objects under kEmptyObjectName: pre-warm, take (5 at a time while none waits),
    // return.
    void InitEmptyObject(int size);
    engine::Transform* GetEmptyObject();
    void BackEmptyObjectToPool(engine::Transform* tran);

    // Whether a list exists under name (it may be empty).
    bool Contains(const std::string& name) const;
    // Live objects waiting under name.
    int WaitingCount(const std::string& name) const;
    // The names that have a list, sorted.
    std::vector<std::string> Names() const;

    void OnDestroy() override;

private:
    struct Record;
    struct Entry
    {
        engine::Ref<engine::Transform> tran;
        int id = 0;
        // What the pool knows of it (records are never dropped while their lists exist).
        Record* record = nullptr;
    };
    // First in, first out over one vector: a take moves the head on, and the taken run before it
    // is dropped once it is half the storage, so taking and returning allocate nothing once warm.
    class List
    {
    public:
        bool empty() const { return head_ == items_.size(); }
        size_t size() const { return items_.size() - head_; }
        Entry PopFront();
        void PushBack(const Entry& e) { items_.push_back(e); }
        // Takes out the waiting entry for id, the others keeping their order.
        void Remove(int id);
        auto begin() const { return items_.begin() + static_cast<ptrdiff_t>(head_); }
        auto end() const { return items_.end(); }

    private:
        std::vector<Entry> items_;
        size_t head_ = 0;
    };
    // What the pool knows of each object it has held.
    struct Record
    {
        // The list it waits in, null while it is out (lists never move: the map's nodes stay put).
        List* filed = nullptr;
        // Bumped on every take and every return: a delayed return runs only for the use it was
        // scheduled in.
        uint64_t token = 0;
        // The list it was last filed in and that list's name (the map's own key), so a copy that
        // comes back under the same name finds its list without hashing the name again.
        List* last = nullptr;
        const std::string* lastKey = nullptr;
    };

    void Fill(const std::string& key, int size, const engine::GameObject* prefab);
    engine::Transform* TakeFirst(List& list);
    void File(const std::string& key, engine::Transform* tran);
    // The list under key, made when missing, with the map's own copy of key.
    std::pair<List*, const std::string*> ListFor(const std::string& key);
    engine::Routine BackLater(engine::Ref<engine::Transform> tran, float delay, uint64_t token);

    std::unordered_map<std::string, List> _pool;
    // By instance id. The list it waits in keeps one object from waiting in two lists (it may have
    // been renamed while waiting) or twice in one.
    std::unordered_map<int, Record> records_;
};

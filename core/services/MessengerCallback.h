#pragma once
// A messenger listener: a free function, a method bound to its owner, or any other callable.
// Listeners are removed by handing back an equal callback, so equality is the handler's identity:
// the same function, the same method on the same owner, or a copy of the same wrapped callable
// (wrapping the same lambda twice gives two different listeners).
// A method whose owner is a scene object is skipped once that object is destroyed, so a listener
// that forgot to remove itself cannot call into freed memory.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"

namespace messenger_detail
{
// Readable C++ name of a type, for signature errors ("int", "const std::string&").
std::string TypeName(const std::type_info& bare, bool isConst, bool isLvalueRef, bool isRvalueRef);
uint64_t NextFunctorId();

template <class T> std::string TypeNameOf()
{
    using Bare = std::remove_cvref_t<T>;
    return TypeName(typeid(Bare), std::is_const_v<std::remove_reference_t<T>>, std::is_lvalue_reference_v<T>,
                    std::is_rvalue_reference_v<T>);
}
} // namespace messenger_detail

template <class... Args> class MessengerCallback
{
    static_assert(sizeof...(Args) <= 3, "messenger listeners take at most three arguments");

public:
    using Signature = void(Args...);

    MessengerCallback() = default;
    MessengerCallback(std::nullptr_t) {}

    MessengerCallback(void (*fn)(Args...))
    {
        if (!fn)
            return;
        kind_ = Kind::Function;
        fn_ = fn;
        call_ = fn;
    }

    template <class Owner, class Class>
    requires std::is_base_of_v<Class, Owner> MessengerCallback(Owner* owner, void (Class::*method)(Args...))
    {
        if (!owner || !method)
            return;
        using Method = void (Class::*)(Args...);
        static_assert(sizeof(Method) <= sizeof(method_), "member pointer larger than expected");
        Class* self = owner;
        kind_ = Kind::Method;
        owner_ = self;
        methodType_ = &typeid(Method);
        std::memcpy(method_, &method, sizeof(Method));
        methodEquals_ = [](const unsigned char* a, const unsigned char* b)
        {
            Method ma, mb;
            std::memcpy(&ma, a, sizeof(Method));
            std::memcpy(&mb, b, sizeof(Method));
            return ma == mb;
        };
        if constexpr (std::is_base_of_v<engine::Object, Owner>)
        {
            const engine::Object* o = owner;
            ownerSlot_ = o->SlotIndex();
            ownerGeneration_ = o->SlotGeneration();
        }
        call_ = [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); };
    }

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, MessengerCallback> && !std::is_pointer_v<std::decay_t<F>> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             std::is_invocable_v<std::decay_t<F>&, Args...>) MessengerCallback(F&& fn)
    {
        kind_ = Kind::Functor;
        functorId_ = messenger_detail::NextFunctorId();
        call_ = std::forward<F>(fn);
        if (!call_)
            *this = MessengerCallback();
    }

    explicit operator bool() const { return kind_ != Kind::Empty; }

    // False once the owning scene object of a bound method is gone.
    bool IsAlive() const
    {
        if (kind_ == Kind::Empty)
            return false;
        if (ownerGeneration_ != 0)
            return engine::Object::Resolve(ownerSlot_, ownerGeneration_) != nullptr;
        return true;
    }

    void operator()(Args... args) const
    {
        if (IsAlive())
            call_(std::forward<Args>(args)...);
    }

    friend bool operator==(const MessengerCallback& a, const MessengerCallback& b)
    {
        if (a.kind_ != b.kind_)
            return false;
        switch (a.kind_)
        {
        case Kind::Empty:
            return true;
        case Kind::Function:
            return a.fn_ == b.fn_;
        case Kind::Method:
            return a.owner_ == b.owner_ && a.ownerSlot_ == b.ownerSlot_ &&
                   a.ownerGeneration_ == b.ownerGeneration_ && *a.methodType_ == *b.methodType_ &&
                   a.methodEquals_(a.method_, b.method_);
        case Kind::Functor:
            return a.functorId_ == b.functorId_;
        }
        return false;
    }

    // The signature's name as signature errors and the event table print it.
    static std::string SignatureName()
    {
        std::string name = "MessengerCallback";
        if constexpr (sizeof...(Args) > 0)
        {
            std::string args;
            ((args += (args.empty() ? "" : ", ") + messenger_detail::TypeNameOf<Args>()), ...);
            name += "<" + args + ">";
        }
        return name;
    }

private:
    enum class Kind : uint8_t
    {
        Empty,
        Function,
        Method,
        Functor,
    };

    Kind kind_ = Kind::Empty;
    std::function<void(Args...)> call_;
    void (*fn_)(Args...) = nullptr;
    const void* owner_ = nullptr;
    const std::type_info* methodType_ = nullptr;
    alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
    bool (*methodEquals_)(const unsigned char*, const unsigned char*) = nullptr;
    uint32_t ownerSlot_ = 0;
    uint32_t ownerGeneration_ = 0;
    uint64_t functorId_ = 0;
};

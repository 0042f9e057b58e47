// Message texts of the messenger's signature errors and readable type names for them.
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "core/services/ListenerList.h"
#include "core/services/MessengerCallback.h"

namespace messenger_detail
{
// typeid drops references and outer const, so the caller passes them as flags and they are put
// back here: int with isConst and isLvalueRef becomes "const int&".
std::string TypeName(const std::type_info& bare, bool isConst, bool isLvalueRef, bool isRvalueRef)
{
    std::string name;
    // std::string would demangle to its long basic_string template form, so it gets its short name
    // by hand.
    if (bare == typeid(std::string))
        name = "std::string";
    else
    {
        int status = 0;
        char* d = abi::__cxa_demangle(bare.name(), nullptr, nullptr, &status);
        // When demangling fails the raw mangled name is used, so the message still identifies the
        // type.
        name = (status == 0 && d) ? d : bare.name();
        // The demangler allocates with malloc, so its buffer goes back through free, after name
        // has copied the text; free accepts the null of a failed call.
        std::free(d);
    }
    if (isConst)
        name = "const " + name;
    if (isLvalueRef)
        name += "&";
    else if (isRvalueRef)
        name += "&&";
    return name;
}

uint64_t NextFunctorId()
{
    static uint64_t last = 0; // main thread only
    // Incrementing before returning makes the first id 1, which leaves 0 unused as an id.
    return ++last;
}

std::string AddMismatchText(const std::string& eventType, const std::string& current,
                            const std::string& adding)
{
    return "Attempting to add listener with inconsistent signature for event type " + eventType +
           ". Current listeners have type " + current + " and listener being added has type " + adding;
}

std::string RemoveNullText(const std::string& eventType)
{
    return "Attempting to remove listener with for event type \"" + eventType +
           "\" but current listener is null.";
}

std::string RemoveMismatchText(const std::string& eventType, const std::string& current,
                               const std::string& removing)
{
    return "Attempting to remove listener with inconsistent signature for event type " + eventType +
           ". Current listeners have type " + current + " and listener being removed has type " + removing;
}

std::string BroadcastMismatchText(const std::string& eventType)
{
    return "Broadcasting message \"" + eventType +
           "\" but listeners have a different signature than the broadcaster.";
}
} // namespace messenger_detail

/*
 * Holds one process-wide reachability value that starts as local-area network, changes only
 * through the setter and goes back to that default on reset; the real connection is not consulted.
 */
#include "engine/host/Network.h"

#include "engine/host/HostInternal.h"

namespace engine::host
{
namespace
{
NetworkReachability& Reachability()
{
    static NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    return reachability;
}
} // namespace

NetworkReachability Network::internetReachability()
{
    return Reachability();
}

void Network::SetInternetReachability(NetworkReachability reachability)
{
    Reachability() = reachability;
}

namespace detail
{
void ResetNetwork()
{
    Reachability() = NetworkReachability::ReachableViaLocalAreaNetwork;
}
} // namespace detail
} // namespace engine::host

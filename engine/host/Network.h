#pragma once
// How the phone reaches the internet (the game asks before network work). A setting of the stand-in:
// NotReachable also makes the stand-ins behave offline (ad loads fail with a network error, HTTP
// requests fail to connect).
namespace engine::host
{
enum class NetworkReachability
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Network
{
public:
    // Default ReachableViaLocalAreaNetwork.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
    static bool IsReachable() { return internetReachability() != NetworkReachability::NotReachable; }
};
} // namespace engine::host

#pragma once
// The loader's base paths. The persistent and cache paths are file URLs; the streaming path is the
// plain folder. Each is made once and made again only when the application's folder changes (tests
// point the folders elsewhere), so the references stay valid.
#include <string>

class ResPathUtil
{
public:
    // Streaming-assets folder + "/".
    static const std::string& streamingAssetPath();
    // "file://" + persistent data folder + "/".
    static const std::string& persistentDataPath();
    // "file://" + temporary cache folder + "/".
    static const std::string& temporaryCachePath();

    // The folders themselves, without scheme or trailing "/".
    static std::string persistentDataFolder();
};

#pragma once
// Helpers shared by the loader's source files; not for callers.
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"

namespace resdetail
{
inline const std::string kTag = "ResManager>>>>> ";

inline bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::string LastSegment(const std::string& url)
{
    auto slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// A regular file at that path.
bool FileExists(const std::string& path);
// A new texture decoded from image bytes (wrap clamp), or null when they are not an image.
std::shared_ptr<engine::Texture2D> DecodeTexture(const std::string& bytes, const std::string& name);
// What destroying a texture leaves: no pixels worth drawing, for every holder at once.
void ReleaseTexture(const std::shared_ptr<engine::Texture2D>& texture);
} // namespace resdetail

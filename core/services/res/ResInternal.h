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
// Whether a url stays inside the folder it is joined to: relative, no ".." segment, no NUL, and no
// "file://" (the file reader strips it anywhere, which could leave a ".." behind).
bool IsSafeUrl(const std::string& url);
// A new texture decoded from image bytes (wrap clamp), or null when they are not an image.
std::shared_ptr<engine::Texture2D> DecodeTexture(const std::string& bytes, const std::string& name);
// What destroying a texture leaves: no pixels worth drawing, for every holder at once.
void ReleaseTexture(const std::shared_ptr<engine::Texture2D>& texture);
} // namespace resdetail

/*
 * Fills and clears the table of GL function pointers through one X-macro list, so definition,
 * lookup and reset cover the same entries, with one flag telling whether the last load succeeded.
 */
#include "engine/render/GLApi.h"

#include <SDL2/SDL.h>

namespace engine::gl
{
#define ENGINE_GL_DEFINE(ret, name, args) ret(GL_APIENTRY* name) args = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE

namespace
{
bool loaded = false;
}

bool Load(std::string& missing)
{
    bool ok = true;
// The macro argument doubles as the lookup string, so Viewport is sought as glViewport; the search
// goes on after a gap, and only the first absent name is reported.
#define ENGINE_GL_LOAD(ret, name, args)                                                                      \
    name = reinterpret_cast<ret(GL_APIENTRY*) args>(SDL_GL_GetProcAddress("gl" #name));                      \
    if (!name && ok)                                                                                         \
    {                                                                                                        \
        ok = false;                                                                                          \
        missing = "gl" #name;                                                                                \
    }
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    loaded = ok;
    return ok;
}

void Unload()
{
#define ENGINE_GL_RESET(ret, name, args) name = nullptr;
    ENGINE_GL_FUNCTIONS(ENGINE_GL_RESET)
#undef ENGINE_GL_RESET
    loaded = false;
}

bool Loaded()
{
    return loaded;
}
} // namespace engine::gl

/*
 * Declares the GL functions the renderer calls as pointers in engine::gl, generated from one
 * X-macro list of return type, name without the gl prefix, and argument list. The header expands
 * the list to extern declarations, and the matching source expands it again to define, fill and
 * clear the pointers, so one row serves all of those. Load must succeed with a context current
 * before a call such as gl::Clear is made, because the pointers start out null. Unload makes them
 * null again. A further GL function takes one more row in the list and no other change here.
 */
#pragma once
// Engine-internal: the GL entry points the renderer uses, loaded from the current context with
// SDL_GL_GetProcAddress. Only the Khronos header's types and constants are used, never its prototypes.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <string>

namespace engine::gl
{
// X(return type, name, arguments)
#define ENGINE_GL_FUNCTIONS(X)                                                                               \
    X(const GLubyte*, GetString, (GLenum name))                                                              \
    X(void, GetIntegerv, (GLenum pname, GLint * data))                                                       \
    X(GLenum, GetError, (void))                                                                              \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                              \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h))                                               \
    X(void, Enable, (GLenum cap))                                                                            \
    X(void, Disable, (GLenum cap))                                                                           \
    X(void, Clear, (GLbitfield mask))                                                                        \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                        \
    X(void, ClearStencil, (GLint s))                                                                         \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                                 \
    X(void, DepthMask, (GLboolean flag))                                                                     \
    X(void, DepthFunc, (GLenum func))                                                                        \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor))                                                     \
    X(void, BlendFuncSeparate, (GLenum sr, GLenum dr, GLenum sa, GLenum da))                                 \
    X(void, CullFace, (GLenum mode))                                                                         \
    X(void, FrontFace, (GLenum mode))                                                                        \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask))                                              \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass))                                            \
    X(void, StencilMask, (GLuint mask))                                                                      \
    X(GLuint, CreateShader, (GLenum type))                                                                   \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length))  \
    X(void, CompileShader, (GLuint shader))                                                                  \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params))                                      \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))          \
    X(void, DeleteShader, (GLuint shader))                                                                   \
    X(GLuint, CreateProgram, (void))                                                                         \
    X(void, AttachShader, (GLuint program, GLuint shader))                                                   \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                          \
    X(void, LinkProgram, (GLuint program))                                                                   \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params))                                    \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog))        \
    X(void, DeleteProgram, (GLuint program))                                                                 \
    X(void, UseProgram, (GLuint program))                                                                    \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                                       \
    X(void, Uniform1i, (GLint location, GLint v0))                                                           \
    X(void, Uniform1f, (GLint location, GLfloat v0))                                                         \
    X(void, Uniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2))                                 \
    X(void, Uniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3))                     \
    X(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))    \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))    \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                       \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                               \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                                      \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                    \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))              \
    X(void, GenVertexArrays, (GLsizei n, GLuint * arrays))                                                   \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                           \
    X(void, BindVertexArray, (GLuint array))                                                                 \
    X(void, EnableVertexAttribArray, (GLuint index))                                                         \
    X(void, VertexAttribPointer,                                                                             \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer))    \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices))                    \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                                     \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                             \
    X(void, BindTexture, (GLenum target, GLuint texture))                                                    \
    X(void, ActiveTexture, (GLenum texture))                                                                 \
    X(void, TexImage2D,                                                                                      \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,        \
       GLenum format, GLenum type, const void* pixels))                                                      \
    X(void, TexSubImage2D,                                                                                   \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,              \
       GLenum format, GLenum type, const void* pixels))                                                      \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                                       \
    X(void, PixelStorei, (GLenum pname, GLint param))                                                        \
    X(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers))                                             \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                                     \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                                            \
    X(void, FramebufferTexture2D,                                                                            \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level))                     \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbtarget, GLuint rb))         \
    X(GLenum, CheckFramebufferStatus, (GLenum target))                                                       \
    X(void, GenRenderbuffers, (GLsizei n, GLuint * renderbuffers))                                           \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers))                                   \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer))                                          \
    X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height))      \
    X(void, RenderbufferStorageMultisample,                                                                  \
      (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height))                \
    X(void, BlitFramebuffer,                                                                                 \
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,            \
       GLint dstY1, GLbitfield mask, GLenum filter))                                                         \
    X(void, ReadPixels,                                                                                      \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels))           \
    X(void, ReadBuffer, (GLenum src))                                                                        \
    X(void, Finish, (void))                                                                                  \
    X(void, Flush, (void))

// Each row becomes a pointer variable with the GL signature: X(void, Clear, (GLbitfield mask))
// turns into an extern pointer named Clear to a void function taking a GLbitfield. The arguments
// stand in their own brackets in the list so that the commas inside them do not split the macro's
// parameters, and they are pasted unchanged behind the name. GL_APIENTRY keeps the driver's
// calling convention, which differs from the default on 32-bit Windows, where a pointer without it
// would upset the stack. The declarations are extern because several sources include this header
// while each variable may have only one definition.
#define ENGINE_GL_DECLARE(ret, name, args) extern ret(GL_APIENTRY* name) args;
// The names live in engine::gl without their prefix, so gl::Enable reads like the C function but
// goes through a pointer and does not clash with a glEnable prototype. The pointers are plain
// globals shared by the whole program and carry no lock, so loading and unloading must not overlap
// with calls. On some platforms, Windows among them, an address looked up under one context need
// not be valid for another, so a new context calls for a new Load. No wrapper checks for null:
// calling an empty entry is undefined behaviour, usually a crash.
ENGINE_GL_FUNCTIONS(ENGINE_GL_DECLARE)
#undef ENGINE_GL_DECLARE

// Loads every entry point from the current context. False (and the missing name) when one is absent.
bool Load(std::string& missing);
// Sets every pointer to null and clears the flag behind Loaded, without a GL call of its own, so
// it needs no current context. GL objects have to be deleted before it: the destructor of GLDevice
// looks at Loaded first and, after an Unload, returns without deleting anything, which leaves the
// objects to go with their context. Calling it twice, or before a Load, only writes null over
// null. A later Load looks up the whole list afresh, which is the way to move on to a new context.
void Unload();
// True only when the latest Load found the whole list; false before the first Load, after a failed
// one and after Unload. A failed Load does not undo itself: the entries it did find stay set while
// this returns false, so test this function and not a single pointer. If glReadBuffer alone were
// absent, gl::Clear would hold an address and Loaded would still be false. It says nothing about
// the context, which may have been destroyed or made non-current since the load; the caller has to
// keep the two in step.
bool Loaded();
} // namespace engine::gl

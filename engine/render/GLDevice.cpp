/*
 * Draws frames into an off-screen target with GL ES 3 or desktop GL 3.3 and copies them to the
 * window or to memory. Init comes first; then a frame runs as BeginFrame, BeginCamera for a view,
 * UploadGeometry before the streamed items, the item, shadow and 2D draws, and EndFrame. Impl
 * holds the GPU copies of meshes and textures, keyed by uid and refreshed when a revision changes,
 * and remembers the last GL state sent so that repeats are dropped. Code that changes such state
 * directly must call ForgetState or put it back, or later draws skip changes they need.
 */
#include "engine/render/GLDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/render/Batch2D.h"
#include "engine/render/GLApi.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Texture2D.h"

namespace engine
{
namespace
{
// Built twice: as it stands, and with PLAIN defined, without the grass bend, the radial cut and the
// rim, for materials that use none of them. Those branches hang on uniforms, but llvmpipe compiles
// them into every variant all the same, and the first frame waits for its variants; what is left
// is the same code, so the same pixels. Each is built again with NOTEX defined, without the texture
// read, for draws on the shared white: its texels read exactly 1, so the product is the same to the
// bit, and the read is a large part of a lit fragment's cost on a software rasteriser.
const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
uniform vec4 uPlayerPos;
uniform float uBendRadius;
out vec3 vNormal;
out vec2 vUV;
out vec2 vRawUV;
out vec4 vColor;
out vec3 vWorld;
void main()
{
    vec4 w = uModel * vec4(aPos, 1.0);
#ifndef PLAIN
    // Grass: within uBendRadius of uPlayerPos (the zero vector: nothing there) the vertices lean
    // away from it, more the higher they stand above the object's origin, so blade roots stay put.
    if (uBendRadius > 0.0 && uPlayerPos != vec4(0.0))
    {
        vec2 away = w.xz - uPlayerPos.xz;
        float d = length(away);
        float h = max(w.y - uModel[3].y, 0.0);
        if (d < uBendRadius && d > 1e-4)
        {
            float lean = (1.0 - d / uBendRadius) * h * 0.8;
            w.xz += away / d * lean;
            w.y -= lean * 0.4;
        }
    }
#endif
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vRawUV = aUV;
    vUV = aUV * uTexST.xy + uTexST.zw;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// The radial cut works on the raw UV, so texture tiling does not move it: r is the distance from
// the middle of the unit square, and pixels outside uRadiusIn to 0.5 are dropped. With uFadePower
// 2, r = 0.25 keeps (0.25 * 2)^2 = 0.25 of the alpha. Normals flip on back faces so that the far
// side of an unculled mesh is lit too. The rim is added after the light: head-on it is 0.06 *
// uRimPower * uRimColor, at the silhouette 0.56 times that product.
const char* kMeshFS = R"(
in vec3 vNormal;
in vec2 vUV;
in vec2 vRawUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uViewDir;
uniform float uOrtho;
uniform float uRimPower;
uniform vec3 uRimColor;
uniform float uRadiusIn;
uniform float uFadePower;
layout(location = 0) out vec4 fragColor;
void main()
{
#ifdef NOTEX
    vec4 c = uColor * vColor;
#else
    vec4 c = texture(uTex, vUV) * uColor * vColor;
#endif
#ifndef PLAIN
    if (uRadiusIn > 0.0 || uFadePower > 0.0)
    {
        float r = length(vRawUV - vec2(0.5));
        if (r < uRadiusIn || r > 0.5)
            discard;
        if (uFadePower > 0.0)
            c.a *= pow(clamp(r * 2.0, 0.0, 1.0), uFadePower);
    }
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing)
        n = -n;
    if (uLit > 0.5)
        c.rgb *= uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
#ifndef PLAIN
    if (uRimPower > 0.0)
    {
        vec3 v = uOrtho > 0.5 ? -uViewDir : normalize(uEye - vWorld);
        float rim = 1.0 - clamp(dot(n, v), 0.0, 1.0);
        c.rgb += uRimColor * (uRimPower * (0.12 + rim * rim) * 0.5);
    }
#endif
    fragColor = c;
}
)";

// Slides each vertex along uDir until it meets the plane. h is the signed height over the plane
// and along the height gained per unit of uDir, negative for light falling on it. With uPlane (0,
// 1, 0, -0.01), a vertex at y = 1 and uDir.y = -0.8, h is 0.99 and h / along is -1.2375, so y
// becomes 1 - 0.8 * 1.2375 = 0.01, on the plane. DrawShadow turns away an along near zero before
// this division.
const char* kShadowVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uPlane;
uniform vec3 uDir;
out vec3 vWorld;
void main()
{
    vec3 w = (uModel * vec4(aPos, 1.0)).xyz;
    float along = dot(uPlane.xyz, uDir);
    float h = dot(uPlane.xyz, w) + uPlane.w;
    vec3 p = w - uDir * (h / along);
    vWorld = p;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Full strength up to uFade.x from uCenter, then a drop to nothing over the next uFade.y units,
// bent by uFalloff and scaled by uFade.z. With uFade (0, 1.5, 0.7) and falloff and strength 1, a
// pixel 0.75 away gets f = 0.5 and alpha 0.35. The small floors keep out a division by zero and
// pow(0, 0), which GLSL leaves undefined.
const char* kShadowFS = R"(
in vec3 vWorld;
uniform vec3 uCenter;
uniform vec4 uFade;
uniform float uFalloff;
uniform float uStrength;
layout(location = 0) out vec4 fragColor;
void main()
{
    float d = distance(vWorld, uCenter);
    float f = 1.0 - clamp((d - uFade.x) / max(uFade.y, 0.0001), 0.0, 1.0);
    f = pow(f, max(uFalloff, 0.0001));
    fragColor = vec4(0.0, 0.0, 0.0, clamp(uFade.z * f * uStrength, 0.0, 1.0));
}
)";

// Positions are pixels counted from the bottom-left corner. With uScreen (2/1920, 2/1080, -1, -1),
// pixel (960, 540) lands at (0, 0) and pixel (0, 0) at (-1, -1). As w is 1, uDepth is the
// normalised depth of the whole layer.
const char* k2DVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform vec4 uScreen;
uniform float uDepth;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos * uScreen.xy + uScreen.zw, uDepth, 1.0);
}
)";

const char* k2DFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main()
{
#ifdef NOTEX
    fragColor = vColor;
#else
    fragColor = texture(uTex, vUV) * vColor;
#endif
}
)";

// Uniform locations belong to one program and are filled by Link. A name the program does not use
// gets -1, and GL silently ignores a glUniform call on -1. That lets one struct serve the mesh,
// shadow and 2D programs, and lets callers set uniforms that a variant has dropped.
struct Program
{
    GLuint id = 0;
    GLint uModel = -1, uViewProj = -1, uNormalMat = -1, uTexST = -1, uTex = -1, uColor = -1, uLit = -1;
    GLint uToLight = -1, uLightColor = -1, uAmbient = -1, uEye = -1, uViewDir = -1, uOrtho = -1;
    GLint uRimPower = -1, uRimColor = -1, uRadiusIn = -1, uFadePower = -1, uPlayerPos = -1, uBendRadius = -1;
    GLint uPlane = -1, uDir = -1, uCenter = -1, uFade = -1, uFalloff = -1, uStrength = -1;
    GLint uScreen = -1, uDepth = -1;
};

// revision is that of the data last uploaded, which MeshFor compares with the mesh's own to tell
// stale buffers. indexCount is fixed at the upload, so it matches what the buffers hold.
struct GpuMesh
{
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t revision = 0;
};

// width and height are those of the storage last allocated and decide whether changed rows can be
// patched in place. filter and wrap mirror the parameters set on the GL object, which keeps them
// while unbound.
struct GpuTexture
{
    GLuint id = 0;
    int width = 0, height = 0;
    uint64_t revision = 0;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
};

// Returns 0 on failure, after logging the driver's message; GL never gives a real shader that
// name, so callers can test it like a flag. On success the caller owns the shader and has to
// delete it.
GLuint Compile(GLenum type, const std::string& source)
{
    GLuint s = gl::CreateShader(type);
    const char* src = source.c_str();
    gl::ShaderSource(s, 1, &src, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {0};
        gl::GetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Debug::LogError(std::string("GL shader compile failed: ") + log);
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

// header must open with the #version line, since GLSL allows only blanks and comments ahead of it,
// and may go on with #define lines that pick the variant. After a link error p.id still names the
// failed program, which Linked then deletes.
bool Link(Program& p, const std::string& header, const char* vs, const char* fs)
{
    GLuint v = Compile(GL_VERTEX_SHADER, header + vs);
    GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs);
    if (!v || !f)
        return false;
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, v);
    gl::AttachShader(p.id, f);
    gl::LinkProgram(p.id);
    // A deleted shader lives on while it is attached, so the names can go at once and the program
    // alone keeps the code.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {0};
        gl::GetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
        Debug::LogError(std::string("GL program link failed: ") + log);
        return false;
    }
    // Locations are assigned by the link, so they can be asked for only once it has succeeded.
    auto u = [&](const char* n) { return gl::GetUniformLocation(p.id, n); };
    p.uModel = u("uModel");
    p.uViewProj = u("uViewProj");
    p.uNormalMat = u("uNormalMat");
    p.uTexST = u("uTexST");
    p.uTex = u("uTex");
    p.uColor = u("uColor");
    p.uLit = u("uLit");
    p.uToLight = u("uToLight");
    p.uLightColor = u("uLightColor");
    p.uAmbient = u("uAmbient");
    p.uEye = u("uEye");
    p.uViewDir = u("uViewDir");
    p.uOrtho = u("uOrtho");
    p.uRimPower = u("uRimPower");
    p.uRimColor = u("uRimColor");
    p.uRadiusIn = u("uRadiusIn");
    p.uFadePower = u("uFadePower");
    p.uPlayerPos = u("uPlayerPos");
    p.uBendRadius = u("uBendRadius");
    p.uPlane = u("uPlane");
    p.uDir = u("uDir");
    p.uCenter = u("uCenter");
    p.uFade = u("uFade");
    p.uFalloff = u("uFalloff");
    p.uStrength = u("uStrength");
    p.uScreen = u("uScreen");
    p.uDepth = u("uDepth");
    return true;
}

// Needs the target VAO and vertex buffer bound beforehand: glVertexAttribPointer records the
// current GL_ARRAY_BUFFER in the current VAO. Slots 0 to 3 match the layout(location) numbers of
// the mesh shader. The colour's four bytes are normalised, so 255 arrives as 1.0 and 51 as 0.2.
void SetupMeshAttributes()
{
    const GLsizei stride = sizeof(RenderVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(RenderVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(RenderVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(RenderVertex, uv)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(RenderVertex, color)));
}

// Upper 3x3 of the inverse transpose, column-major, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, float out[9])
{
    // A scale of (2, 1, 1) gives the diagonal (0.5, 1, 1), so the normal direction (1, 1, 0)
    // becomes (0.5, 1, 0) and stays at right angles to the stretched surface; the model matrix
    // itself would tilt it the wrong way. The length is not kept, which the fragment shader makes
    // up for by normalising. The index skips the fourth row: column 1, row 2 goes from m[6] to
    // out[5].
    Matrix4x4 it = model.inverse().transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[c * 3 + r] = it.m[c * 4 + r];
}
} // namespace

struct GLDevice::Impl
{
    bool es = true;
    // meshPlain: the mesh program without the bend, the radial cut and the rim; the NoTex pair
    // without the texture read, for draws on the shared white.
    // twoDNoTex: the 2D program without the texture read, for untextured geometry (the 2D white).
    Program mesh, meshPlain, shadow, twoD, meshNoTex, meshPlainNoTex, twoDNoTex;
    // The full mesh program and the shadow program link at their first draw: the home screen's
    // first frame draws neither, and each link is 10-20 ms of the start-up on llvmpipe. A program
    // that fails to link is not tried again.
    std::string header;
    // Set by Linked and never cleared, so a shader that fails logs its error once and not at every
    // draw.
    bool meshFailed = false, shadowFailed = false, meshNoTexFailed = false, meshPlainNoTexFailed = false;
    bool twoDNoTexFailed = false;
    // The programs without the texture read draw from the second frame on: each is another
    // 100-300 ms llvmpipe compile without a warm cache, and the first frame waits for its compiles.
    bool noTexReady = false;
    // For geometry sent anew as it is drawn: the dyn set takes the streamed vertices of
    // UploadGeometry, the 2d set the layers of Draw2D and the warm-up. Init ties each VAO to its
    // two buffers for good.
    GLuint dynVao = 0, dynVbo = 0, dynIbo = 0;
    GLuint vao2d = 0, vbo2d = 0, ibo2d = 0;
    // The ms set exists only while samples is above 0. Then draws go to msFbo, and fbo merely
    // receives the resolved colour; otherwise fbo is drawn into directly and owns the depth and
    // stencil.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0, maxSamples = 0;
    // Keyed by uid and not by address, since the address of a freed object can be used again.
    // Entries leave only through ReleaseDead.
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::vector<uint32_t> scratchIndices;
    // Kept from BeginCamera because a program linked later in the same camera takes its uniforms
    // from here, and Draw2D puts the viewport back to view when it is done.
    RenderView view;
    LightSetup light;
    int drawCalls = 0;
    int triangles = 0;
    bool hasFrame = false;
    // The multisampled frame is resolved into fbo only when something shows or reads it: an
    // offscreen run that never takes a screenshot skips a full-frame blit every frame.
    bool resolvePending = false;
    GLuint boundProgram = 0;
    // The 2D pass's white: clamped where the shared white repeats. A software rasteriser compiles
    // a shader per kind of texture it samples (wrap, filter, power-of-two sides), and clamped,
    // filtered, power-of-two is the font atlas's kind: the first frame compiles one 2D shader
    // fewer (100-150 ms without a warm shader cache). White is white at any wrap.
    std::shared_ptr<Texture2D> white2d;

    const Texture2D* White2D()
    {
        if (!white2d)
        {
            white2d = std::make_shared<Texture2D>(4, 4, Color32(255, 255, 255, 255));
            white2d->name = "white (2D)";
            white2d->wrapMode = TextureWrapMode::Clamp;
            white2d->filterMode = FilterMode::Bilinear;
        }
        return white2d.get();
    }

    // GL allows a multisampled source to be blitted only between equal rectangles, so any scaling
    // is left to the second blit in EndFrame. Blits obey the scissor test, which must be off here.
    // The flag makes a second call in the same frame free. The read and draw framebuffers are left
    // changed, so callers bind what they need next.
    void Resolve()
    {
        if (!resolvePending)
            return;
        resolvePending = false;
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        gl::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    GLuint drawFbo() const { return samples > 0 ? msFbo : fbo; }

    // The names go back to 0 so that a second call deletes nothing, and a pending resolve is
    // dropped because its source is gone. width, height and samples keep their values, which is
    // why OpenFrameTargets also tests fbo.
    void DestroyTargets()
    {
        if (msFbo)
            gl::DeleteFramebuffers(1, &msFbo);
        if (msColor)
            gl::DeleteRenderbuffers(1, &msColor);
        if (msDepth)
            gl::DeleteRenderbuffers(1, &msDepth);
        if (fbo)
            gl::DeleteFramebuffers(1, &fbo);
        if (color)
            gl::DeleteRenderbuffers(1, &color);
        if (depth)
            gl::DeleteRenderbuffers(1, &depth);
        msFbo = msColor = msDepth = fbo = color = depth = 0;
        resolvePending = false;
    }

    bool CreateTargets(int w, int h, int s)
    {
        DestroyTargets();
        width = w;
        height = h;
        samples = std::min(s, maxSamples);
        // The single-sample target: drawn into directly, or the resolve of the multisampled one.
        gl::GenFramebuffers(1, &fbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::GenRenderbuffers(1, &color);
        gl::BindRenderbuffer(GL_RENDERBUFFER, color);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        // Only colour is resolved, so beside a multisampled target fbo needs no depth or stencil
        // of its own.
        if (samples == 0)
        {
            gl::GenRenderbuffers(1, &depth);
            gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
            gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            Debug::LogError("GL: frame buffer incomplete");
            return false;
        }
        if (samples > 0)
        {
            gl::GenFramebuffers(1, &msFbo);
            gl::BindFramebuffer(GL_FRAMEBUFFER, msFbo);
            gl::GenRenderbuffers(1, &msColor);
            gl::BindRenderbuffer(GL_RENDERBUFFER, msColor);
            // Colour and depth must have the same sample count or the framebuffer is incomplete,
            // and the colour format has to match that of fbo for the resolve blit.
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
            gl::GenRenderbuffers(1, &msDepth);
            gl::BindRenderbuffer(GL_RENDERBUFFER, msDepth);
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                        msDepth);
            if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            {
                Debug::LogWarning("GL: multisampled frame buffer incomplete; drawing without anti-aliasing");
                // The nested call first frees the half-made set and, with 0 samples, never reaches
                // this branch, so the recursion goes one level deep.
                return CreateTargets(w, h, 0);
            }
        }
        return true;
    }

    // The camera's uniforms, on every program that draws meshes.
    void CameraUniforms(const Program& p)
    {
        // glUniform writes to the program in use, so Use has to come first. The values stay with
        // the program until they are set again, which is why once per camera is enough. The shadow
        // program leaves early: its light direction comes with each item.
        Use(p);
        gl::UniformMatrix4fv(p.uViewProj, 1, GL_FALSE, view.viewProjection.m);
        if (&p == &shadow)
            return;
        gl::Uniform1i(p.uTex, 0);
        gl::Uniform3f(p.uToLight, light.toLight.x, light.toLight.y, light.toLight.z);
        gl::Uniform3f(p.uLightColor, light.color.r, light.color.g, light.color.b);
        gl::Uniform3f(p.uAmbient, light.ambient.r, light.ambient.g, light.ambient.b);
        gl::Uniform3f(p.uEye, view.position.x, view.position.y, view.position.z);
        gl::Uniform3f(p.uViewDir, view.forward.x, view.forward.y, view.forward.z);
        gl::Uniform1f(p.uOrtho, view.orthographic ? 1.0f : 0.0f);
    }

    // The program linked now if it has not been, taking the camera's uniforms; null if it fails.
    const Program* Linked(Program& p, bool& failed, const char* vs, const char* fs, const char* defines = "")
    {
        // A program linked in mid-frame has missed BeginCamera, so it is given the stored camera
        // at once. This also leaves it in use, which Use records. For the 2D variant the camera's
        // uniforms sit at -1 and the calls do nothing. After a failure the struct is emptied, and
        // id 0 with the flag set makes later calls return null straight away.
        if (!p.id && !failed)
        {
            if (Link(p, header + defines, vs, fs))
                CameraUniforms(p);
            else
            {
                if (p.id)
                    gl::DeleteProgram(p.id);
                p = Program();
                failed = true;
            }
        }
        return p.id ? &p : nullptr;
    }

    const Program* TwoDNoTex() { return Linked(twoDNoTex, twoDNoTexFailed, k2DVS, k2DFS, "#define NOTEX\n"); }

    void Use(const Program& p)
    {
        if (boundProgram != p.id)
        {
            gl::UseProgram(p.id);
            boundProgram = p.id;
        }
    }

    // Runs at the start of a frame, before OpenFrameTargets forgets the bound names. GL may hand a
    // deleted name out again, and with a stale boundTexture the new texture would be taken for the
    // one already bound. A uid that was never drawn has no entry and is passed over.
    void ReleaseDead()
    {
        for (uint64_t uid : detail::TakeReleasedMeshes())
        {
            auto it = meshes.find(uid);
            if (it == meshes.end())
                continue;
            gl::DeleteVertexArrays(1, &it->second.vao);
            gl::DeleteBuffers(1, &it->second.vbo);
            gl::DeleteBuffers(1, &it->second.ibo);
            meshes.erase(it);
        }
        for (uint64_t uid : detail::TakeReleasedTextures())
        {
            auto it = textures.find(uid);
            if (it == textures.end())
                continue;
            gl::DeleteTextures(1, &it->second.id);
            textures.erase(it);
        }
    }

    // Uploads the mesh when its revision differs from the copy's and otherwise just returns the
    // copy. The reference outlives later insertions, since an unordered_map does not move its
    // elements, but not the erase in ReleaseDead. An upload leaves the mesh's VAO bound.
    const GpuMesh& MeshFor(const Mesh& m)
    {
        GpuMesh& g = meshes[m.uid()];
        if (g.revision == m.revision())
            return g;
        if (!g.vao)
        {
            gl::GenVertexArrays(1, &g.vao);
            gl::GenBuffers(1, &g.vbo);
            gl::GenBuffers(1, &g.ibo);
        }
        const auto& pos = m.vertices();
        const auto& nrm = m.normals();
        const auto& uv = m.uv();
        const auto& col = m.colors32();
        std::vector<RenderVertex> v(pos.size());
        for (size_t i = 0; i < pos.size(); ++i)
        {
            v[i].position = pos[i];
            // An empty array gets a default: normal up, UV zero, colour white. One that is not
            // empty is read at each vertex index, so it must be at least as long as the positions.
            v[i].normal = nrm.empty() ? Vector3::up() : nrm[i];
            v[i].uv = uv.empty() ? Vector2::zero() : uv[i];
            v[i].color = col.empty() ? Color32(255, 255, 255, 255) : col[i];
        }
        std::vector<uint32_t> idx(m.triangles().begin(), m.triangles().end());
        // The element buffer binding is part of the VAO. Binding g.ibo while another VAO was
        // current would rewire that one to this mesh's indices.
        BindVao(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(RenderVertex)), v.data(),
                       GL_STATIC_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                       idx.data(), GL_STATIC_DRAW);
        SetupMeshAttributes();
        g.indexCount = static_cast<GLsizei>(idx.size());
        g.revision = m.revision();
        return g;
    }

    // Null stands for the shared white. The texture goes to unit 0, which OpenFrameTargets makes
    // active and the samplers are set to, and pixels are sent only when the revision has moved on.
    void BindTexture(const Texture2D* t)
    {
        if (!t)
            t = Texture2D::whiteTexture().get();
        GpuTexture& g = textures[t->uid()];
        bool fresh = !g.id;
        if (fresh)
            gl::GenTextures(1, &g.id);
        if (boundTexture != g.id)
        {
            gl::BindTexture(GL_TEXTURE_2D, g.id);
            boundTexture = g.id;
        }
        if (g.revision != t->revision())
        {
            gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
            const auto& px = t->GetPixels32();
            int rb = t->dirtyRowBegin(), re = t->dirtyRowEnd();
            // Patches only the changed rows when storage of the same size exists: at width 512 and
            // rows 10 to 14, it sends 4 rows starting at pixel 5120. A new texture, a new size or
            // an empty row range takes the full upload. The dirty range is cleared afterwards, so
            // the next one counts from what the GPU now holds.
            if (!fresh && g.width == t->width() && g.height == t->height() && re > rb)
                gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, rb, t->width(), re - rb, GL_RGBA, GL_UNSIGNED_BYTE,
                                  px.data() + static_cast<size_t>(rb) * t->width());
            else
                gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                               GL_UNSIGNED_BYTE, px.data());
            const_cast<Texture2D*>(t)->ClearDirty();
            g.width = t->width();
            g.height = t->height();
            g.revision = t->revision();
            fresh = true; // parameters below
        }
        if (fresh || g.filter != t->filterMode || g.wrap != t->wrapMode)
        {
            // A new GL texture starts with a filter that expects mipmaps, and without them it
            // counts as incomplete and samples as black. The parameters must therefore be set on a
            // fresh texture even if the cached values happen to match.
            GLint f = t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
            GLint w = t->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
            g.filter = t->filterMode;
            g.wrap = t->wrapMode;
        }
    }

    // Last state set, so unchanged state is not sent again (each change costs the software rasteriser).
    int blendState = -1, zWriteState = -1, cullState = -1, stencilState = -1, depthTestState = -1;
    GLuint boundTexture = 0;
    GLuint boundVao = 0;

    // -1 equals neither 0 nor 1, and 0 is no real object's name, so the next setter of each kind
    // reaches GL. It is needed wherever masks or bindings were changed behind the cache, as the
    // clears do with the depth mask.
    void ForgetState()
    {
        blendState = zWriteState = cullState = stencilState = depthTestState = -1;
        boundTexture = 0;
        boundVao = 0;
        boundProgram = 0;
    }

    // The frame's targets at this size and sample count, bound and cleared, with no state assumed:
    // a frame and the start-up's warm-up draw from the same start.
    void OpenFrameTargets(int w, int h, int s)
    {
        // The request is capped before the comparison: 16 samples on a driver that allows 8
        // compare as 8 with 8, and the targets are kept. Making new ones loses the picture in the
        // old.
        if (w != width || h != height || std::min(s, maxSamples) != samples || !fbo)
            CreateTargets(w, h, s);
        // glClear obeys the scissor test and the colour, depth and stencil masks, so all are
        // opened first. A depth mask left shut by a 2D layer would otherwise keep the last frame's
        // depth.
        gl::BindFramebuffer(GL_FRAMEBUFFER, drawFbo());
        gl::Disable(GL_SCISSOR_TEST);
        gl::Viewport(0, 0, width, height);
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl::DepthMask(GL_TRUE);
        gl::StencilMask(0xFF);
        gl::ClearColor(0, 0, 0, 1);
        gl::ClearStencil(0);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ForgetState();
        gl::ActiveTexture(GL_TEXTURE0);
    }

    void BindVao(GLuint vao)
    {
        if (vao != boundVao)
        {
            gl::BindVertexArray(vao);
            boundVao = vao;
        }
    }

    void Stencil(bool on)
    {
        if (stencilState != int(on))
        {
            on ? gl::Enable(GL_STENCIL_TEST) : gl::Disable(GL_STENCIL_TEST);
            stencilState = on;
        }
    }

    void DepthTest(bool on)
    {
        if (depthTestState != int(on))
        {
            on ? gl::Enable(GL_DEPTH_TEST) : gl::Disable(GL_DEPTH_TEST);
            depthTestState = on;
        }
    }

    void ApplyBlend(BlendMode b, bool zWrite, bool cullBack)
    {
        if (blendState != static_cast<int>(b))
        {
            blendState = static_cast<int>(b);
            ApplyBlendNow(b);
        }
        if (zWriteState != int(zWrite))
        {
            gl::DepthMask(zWrite ? GL_TRUE : GL_FALSE);
            zWriteState = zWrite;
        }
        if (cullState != int(cullBack))
        {
            cullBack ? gl::Enable(GL_CULL_FACE) : gl::Disable(GL_CULL_FACE);
            cullState = cullBack;
        }
    }

    void ApplyBlendNow(BlendMode b)
    {
        if (b == BlendMode::Opaque)
            gl::Disable(GL_BLEND);
        else
        {
            gl::Enable(GL_BLEND);
            // Additive adds the source times its alpha and leaves the target's alpha alone. The
            // other case is the usual mix for colour, while alpha adds up as a + dst * (1 - a):
            // over the cleared alpha of 1, a source of 0.5 gives 0.5 + 0.5 = 1, so the target
            // stays opaque.
            if (b == BlendMode::Additive)
                gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
};

GLDevice::GLDevice() : impl_(std::make_unique<Impl>()) {}

GLDevice::~GLDevice()
{
    // After Unload, or without a Load, the pointers are null and a delete would call through null.
    // When they are loaded, the context that owns the objects must still be current. Zero names in
    // the arrays below are ignored by GL.
    if (!gl::Loaded())
        return;
    Impl& d = *impl_;
    d.DestroyTargets();
    for (auto& [uid, m] : d.meshes)
    {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }
    for (auto& [uid, t] : d.textures)
        gl::DeleteTextures(1, &t.id);
    GLuint vaos[2] = {d.dynVao, d.vao2d};
    GLuint bufs[4] = {d.dynVbo, d.dynIbo, d.vbo2d, d.ibo2d};
    gl::DeleteVertexArrays(2, vaos);
    gl::DeleteBuffers(4, bufs);
    for (GLuint p : {d.mesh.id, d.meshPlain.id, d.shadow.id, d.twoD.id, d.meshNoTex.id, d.meshPlainNoTex.id,
                    d.twoDNoTex.id})
        if (p)
            gl::DeleteProgram(p);
}

bool GLDevice::Init(bool es)
{
    Impl& d = *impl_;
    d.es = es;
    const std::string header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    d.header = header;
    // Only these two are linked up front, and the device cannot do without them: meshPlain is the
    // fallback for the other mesh variants, and twoD for the 2D one.
    if (!Link(d.meshPlain, header + "#define PLAIN\n", kMeshVS, kMeshFS) || !Link(d.twoD, header, k2DVS, k2DFS))
        return false;
    gl::GenVertexArrays(1, &d.dynVao);
    gl::GenBuffers(1, &d.dynVbo);
    gl::GenBuffers(1, &d.dynIbo);
    // Bound directly and not through BindVao; the cache stays right because it starts at 0 and the
    // last bind of this setup is 0 again. Each VAO must be current before its element buffer is
    // bound, since it records that binding.
    gl::BindVertexArray(d.dynVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.dynVbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.dynIbo);
    SetupMeshAttributes();
    gl::GenVertexArrays(1, &d.vao2d);
    gl::GenBuffers(1, &d.vbo2d);
    gl::GenBuffers(1, &d.ibo2d);
    gl::BindVertexArray(d.vao2d);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.vbo2d);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo2d);
    const GLsizei stride = sizeof(Vertex2D);
    // Slot 1, the normal of the mesh layout, is left off, as the 2D shader reads slots 0, 2 and 3.
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    gl::BindVertexArray(0);
    gl::GetIntegerv(GL_MAX_SAMPLES, &d.maxSamples);
    gl::FrontFace(GL_CW); // our meshes wind front faces clockwise on screen (left-handed world)
    gl::CullFace(GL_BACK);
    gl::DepthFunc(GL_LEQUAL);
    return gl::GetError() == GL_NO_ERROR;
}

void GLDevice::MakeWhite2D()
{
    impl_->White2D();
}

void GLDevice::WarmUp(int width, int height, int samples)
{
    // llvmpipe compiles a program again for each state it draws with (blend, depth, the texture's
    // kind, the samples), 100-300 ms each without a warm cache: here the home screen's two, a lit
    // opaque mesh (the plain program) on the shared white and a depth-tested 2D layer on the 2D white.
    Impl& d = *impl_;
    d.OpenFrameTargets(width, height, samples);
    d.DepthTest(true);

    // A front-facing (clockwise) sliver in the bottom-left corner.
    RenderVertex v[3];
    // With identity matrices these are clip coordinates, in which the screen is 2 wide, so 0.01 is
    // about 10 pixels at a width of 1920 and 5 at a height of 1080. The order goes up and then
    // down to the right, clockwise; the other way round it would be culled and no fragment shader
    // would run.
    const Vector3 corner[3] = {Vector3(-1, -1, 0), Vector3(-1, -0.99f, 0), Vector3(-0.99f, -1, 0)};
    for (int i = 0; i < 3; ++i)
    {
        v[i].position = corner[i];
        v[i].normal = Vector3::up();
        v[i].uv = Vector2::zero();
        v[i].color = Color32(255, 255, 255, 255);
    }
    const uint32_t idx[3] = {0, 1, 2};
    d.BindVao(d.dynVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.dynVbo);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.dynIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(idx), idx, GL_STREAM_DRAW);
    const Matrix4x4 identity = Matrix4x4::identity();
    const float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Program& mesh = d.meshPlain;
    d.Use(mesh);
    d.ApplyBlend(BlendMode::Opaque, true, true);
    d.Stencil(false);
    gl::UniformMatrix4fv(mesh.uModel, 1, GL_FALSE, identity.m);
    gl::UniformMatrix4fv(mesh.uViewProj, 1, GL_FALSE, identity.m);
    gl::UniformMatrix3fv(mesh.uNormalMat, 1, GL_FALSE, nm);
    gl::Uniform4f(mesh.uColor, 1, 1, 1, 1);
    gl::Uniform4f(mesh.uTexST, 1, 1, 0, 0);
    gl::Uniform1f(mesh.uLit, 1);
    gl::Uniform1i(mesh.uTex, 0);
    d.BindTexture(Texture2D::whiteTexture().get());
    gl::DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);

    Vertex2D q[3];
    const Vector2 pixels[3] = {Vector2(0, 0), Vector2(0, 2), Vector2(2, 0)};
    for (int i = 0; i < 3; ++i)
    {
        q[i].position = pixels[i];
        q[i].uv = Vector2::zero();
        q[i].color = Color32(255, 255, 255, 255);
    }
    d.Use(d.twoD);
    gl::Uniform4f(d.twoD.uScreen, 2.0f / d.width, 2.0f / d.height, -1, -1);
    gl::Uniform1f(d.twoD.uDepth, 0);
    gl::Uniform1i(d.twoD.uTex, 0);
    d.ApplyBlend(BlendMode::Alpha, false, false);
    d.BindVao(d.vao2d);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.vbo2d);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(q), q, GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo2d);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(idx), idx, GL_STREAM_DRAW);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(0, 0, d.width, d.height);
    d.BindTexture(d.White2D());
    gl::DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    gl::Disable(GL_SCISSOR_TEST);
    d.BindVao(0);
    // The state was set for the warm-up alone, and the next frame must not rely on it. Finish then
    // waits until the draws are done, so that their cost falls here and not in the first frame.
    d.ForgetState();
    gl::Finish();
}

void GLDevice::BeginFrame(int width, int height, int samples)
{
    Impl& d = *impl_;
    d.ReleaseDead();
    // The last frame, never resolved, is about to be drawn over: until this one ends there is no
    // finished frame to read.
    if (d.resolvePending)
        d.hasFrame = false;
    d.resolvePending = false;
    d.OpenFrameTargets(width, height, samples);
    d.drawCalls = 0;
    d.triangles = 0;
}

void GLDevice::BeginCamera(const RenderView& view, bool clearColor, bool clearDepth, const Color& background,
                           const LightSetup& light)
{
    Impl& d = *impl_;
    d.view = view;
    d.light = light;
    // glClear takes no notice of the viewport; the scissor is what confines it to this camera's
    // rectangle, so that pictures already drawn beside it survive.
    gl::Viewport(view.x, view.y, view.width, view.height);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(view.x, view.y, view.width, view.height);
    GLbitfield mask = 0;
    if (clearColor)
    {
        gl::ClearColor(background.r, background.g, background.b, 1);
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth)
    {
        gl::DepthMask(GL_TRUE);
        gl::StencilMask(0xFF);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (mask)
        gl::Clear(mask);
    gl::Disable(GL_SCISSOR_TEST);
    // The masks above were set past the cache. Without this, an item could find its old
    // zWriteState recorded and leave the depth mask wrong.
    d.ForgetState();
    d.DepthTest(true);

    for (const Program* p : {&d.shadow, &d.mesh, &d.meshPlain, &d.meshNoTex, &d.meshPlainNoTex})
        if (p->id)
            d.CameraUniforms(*p);
}

void GLDevice::UploadGeometry(const DrawList& list)
{
    Impl& d = *impl_;
    if (list.vertices.empty())
        return;
    // Item indices are relative to the item's first vertex; the GPU wants them absolute.
    d.scratchIndices.resize(list.indices.size());
    // An item with firstVertex 100 whose index reads 2 gets 102. Items with a mesh of their own
    // draw from their own buffers, and 2D layers are uploaded by Draw2D, so both are passed over.
    for (const auto& item : list.items)
        if (!item.mesh && !item.layer2d)
            for (uint32_t i = 0; i < item.indexCount; ++i)
                d.scratchIndices[item.firstIndex + i] = list.indices[item.firstIndex + i] + item.firstVertex;
    d.BindVao(d.dynVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.dynVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(RenderVertex)),
                   list.vertices.data(), GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.dynIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(d.scratchIndices.size() * sizeof(uint32_t)),
                   d.scratchIndices.data(), GL_STREAM_DRAW);
}

// Picks the geometry, then the cheapest program that gives the same picture, then sends state,
// uniforms and texture. A streamed item reads the buffers filled by UploadGeometry, so that call
// has to come first. An item without a material or without indices draws nothing. The depth test
// is not touched: BeginCamera turns it on and Draw2D restores it.
void GLDevice::DrawItem(const DrawList& /*list*/, const engine::DrawItem& item)
{
    Impl& d = *impl_;
    const Material* m = item.material;
    if (!m)
        return;
    const Shader* sh = m->shader();
    GLsizei count = 0;
    const void* offset = nullptr;
    if (item.mesh)
    {
        const GpuMesh& g = d.MeshFor(*item.mesh);
        d.BindVao(g.vao);
        count = g.indexCount;
    }
    else
    {
        d.BindVao(d.dynVao);
        count = static_cast<GLsizei>(item.indexCount);
        offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(item.firstIndex) * sizeof(uint32_t));
    }
    if (count == 0)
        return;
    const float rimPower = m->GetFloat(ShaderProps::RimPower(), 0);
    const float radiusIn = m->GetFloat(ShaderProps::RadiusIn(), 0);
    const float fadePower = m->GetFloat(ShaderProps::FadePower(), 0);
    const Vector4 player = m->GetVector(ShaderProps::PlayerPos(), Vector4::zero());
    const float bendRadius = m->GetFloat(ShaderProps::BendRadius(), 0);
    // The shader's own tests of its branches (a NaN takes none, -0 is no player).
    const bool bends = bendRadius > 0 && (player.x != 0 || player.y != 0 || player.z != 0 || player.w != 0);
    const bool plain = !bends && !(radiusIn > 0 || fadePower > 0) && !(rimPower > 0);
    const Texture2D* tex = item.texture ? item.texture : m->GetTexturePtr(ShaderProps::MainTex());
    const Texture2D* white = Texture2D::whiteTexture().get();
    const bool untextured = !tex || tex == white;
    // Null when no extra effect is wanted and also when the link fails. In the second case the
    // item is still drawn, by meshPlain and without its effects, and the branch below asks for no
    // texture-free variant either.
    const Program* full = plain ? nullptr : d.Linked(d.mesh, d.meshFailed, kMeshVS, kMeshFS);
    // On the shared white the variant without the texture read, when it links (else the textured one).
    const Program* noTex = nullptr;
    if (d.noTexReady && untextured && (plain || full))
        noTex = plain ? d.Linked(d.meshPlainNoTex, d.meshPlainNoTexFailed, kMeshVS, kMeshFS,
                                 "#define PLAIN\n#define NOTEX\n")
                      : d.Linked(d.meshNoTex, d.meshNoTexFailed, kMeshVS, kMeshFS, "#define NOTEX\n");
    const Program& p = noTex ? *noTex : full ? *full : d.meshPlain;
    d.Use(p);
    d.ApplyBlend(sh->blend, sh->zWrite, sh->cullBack);
    d.Stencil(false);
    float nm[9];
    NormalMatrix(item.model, nm);
    gl::UniformMatrix4fv(p.uModel, 1, GL_FALSE, item.model.m);
    gl::UniformMatrix3fv(p.uNormalMat, 1, GL_FALSE, nm);
    Color c = m->GetVector(ShaderProps::Color(), Vector4(1, 1, 1, 1));
    Color tint = m->GetVector(ShaderProps::Tint(), Vector4(1, 1, 1, 1));
    c = c * tint;
    gl::Uniform4f(p.uColor, c.r, c.g, c.b, c.a);
    // A texture carried by the item replaces the material's and is drawn without the material's
    // tiling and offset.
    Vector4 st = item.texture ? Vector4(1, 1, 0, 0) : m->GetTextureST(ShaderProps::MainTex());
    gl::Uniform4f(p.uTexST, st.x, st.y, st.z, st.w);
    gl::Uniform1f(p.uLit, sh->lit ? 1.0f : 0.0f);
    if (full)
    {
        gl::Uniform1f(p.uRimPower, rimPower);
        Vector4 rim = m->GetVector(ShaderProps::RimColor(), Vector4(1, 1, 1, 1));
        gl::Uniform3f(p.uRimColor, rim.x, rim.y, rim.z);
        gl::Uniform1f(p.uRadiusIn, radiusIn);
        gl::Uniform1f(p.uFadePower, fadePower);
        // The bend with uBendRadius 2, for a vertex 0.5 from the player and 1 above the object's
        // origin: lean is (1 - 0.25) * 1 * 0.8 = 0.6, so it moves 0.6 outwards and 0.24 down.
        gl::Uniform4f(p.uPlayerPos, player.x, player.y, player.z, player.w);
        gl::Uniform1f(p.uBendRadius, bendRadius);
    }
    if (!noTex)
        d.BindTexture(tex);
    gl::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset);
    ++d.drawCalls;
    d.triangles += count / 3;
}

void GLDevice::DrawShadow(const DrawList& /*list*/, const engine::DrawItem& item)
{
    Impl& d = *impl_;
    const Material* m = item.material;
    if (!m || !item.mesh)
        return;
    Vector4 plane = m->GetVector(ShaderProps::ShadowPlane(), Vector4::zero());
    Vector3 n(plane.x, plane.y, plane.z);
    float len = n.magnitude();
    // No usable plane, as with a material that sets none and gets the zero vector; dividing by
    // such a length would blow up.
    if (len < 1e-6f)
        return;
    n = n / len;
    Vector4 dir4 = m->GetVector(ShaderProps::ShadowProjDir(), Vector4(0.3f, -0.8f, -0.4f, 0));
    Vector3 dir = Vector3(dir4.x, dir4.y, dir4.z).normalized();
    float along = Vector3::Dot(n, dir);
    if (along > -1e-3f)
        return; // light parallel to the plane or from below: no shadow on it
    float lift = m->GetFloat(ShaderProps::ShadowY(), 0.01f);
    // Scaling the plane to a unit normal scales its offset too, and the lift raises it a little to
    // keep the shadow from fighting with the ground for depth. The plane (0, 2, 0, -2), at y = 1,
    // becomes (0, 1, 0, -1.01), at y = 1.01.
    float w = plane.w / len - lift;
    const GpuMesh& g = d.MeshFor(*item.mesh);
    if (g.indexCount == 0 || !d.Linked(d.shadow, d.shadowFailed, kShadowVS, kShadowFS))
        return;
    // The fade centre is the object's foot: its position projected like the shadow.
    Vector3 c = item.worldPosition;
    Vector3 center = c - dir * ((Vector3::Dot(n, c) + w) / along);
    d.Use(d.shadow);
    d.BindVao(g.vao);
    d.ApplyBlend(BlendMode::Alpha, false, false);
    // Lets each pixel be darkened once. The first fragment finds 0, passes and raises the count to
    // 1; later ones fail the test. Without it, two overlapping layers of alpha 0.7 would cover 1 -
    // 0.3 * 0.3 = 0.91. The count stands until a clear of depth and stencil, so it also holds
    // between the shadows of different items.
    d.Stencil(true);
    gl::StencilMask(0xFF);
    gl::StencilFunc(GL_EQUAL, 0, 0xFF);
    gl::StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    gl::UniformMatrix4fv(d.shadow.uModel, 1, GL_FALSE, item.model.m);
    gl::Uniform4f(d.shadow.uPlane, n.x, n.y, n.z, w);
    gl::Uniform3f(d.shadow.uDir, dir.x, dir.y, dir.z);
    gl::Uniform3f(d.shadow.uCenter, center.x, center.y, center.z);
    Vector4 fade = m->GetVector(ShaderProps::ShadowFadeParams(), Vector4(0, 1.5f, 0.7f, 0));
    gl::Uniform4f(d.shadow.uFade, fade.x, fade.y, fade.z, fade.w);
    gl::Uniform1f(d.shadow.uFalloff, m->GetFloat(ShaderProps::ShadowFalloff(), 1));
    gl::Uniform1f(d.shadow.uStrength, Mathf::Clamp01(m->GetFloat(ShaderProps::ShadowInvLen(), 1)));
    gl::DrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++d.drawCalls;
    d.triangles += g.indexCount / 3;
}

void GLDevice::Draw2D(const Batch2D& batch, bool depthTest, float ndcDepth, int clipX, int clipY, int clipW,
                      int clipH)
{
    Impl& d = *impl_;
    const std::vector<uint32_t>& indices = batch.inkedIndices();
    if (indices.empty())
        return;
    gl::Viewport(0, 0, d.width, d.height);
    // Untextured commands (the 2D white) draw without the texture read: its texels read exactly 1,
    // so the pixels are the same to the bit. Each program takes this layer's uniforms at its first use.
    const Texture2D* sharedWhite = Texture2D::whiteTexture().get();
    const Program* untextured = nullptr;
    bool texturedSet = false, untexturedSet = false;
    // The uniforms are set once per program and layer, since size and depth can differ from one
    // layer to the next.
    auto use = [&](const Program& p, bool& set)
    {
        d.Use(p);
        if (set)
            return;
        set = true;
        gl::Uniform4f(p.uScreen, 2.0f / d.width, 2.0f / d.height, -1, -1);
        gl::Uniform1f(p.uDepth, depthTest ? ndcDepth : 0.0f);
        gl::Uniform1i(p.uTex, 0);
    };
    d.ApplyBlend(BlendMode::Alpha, false, false);
    d.DepthTest(depthTest);
    d.Stencil(false);
    d.BindVao(d.vao2d);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.vbo2d);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(Vertex2D)),
                   batch.vertices().data(), GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo2d);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STREAM_DRAW);
    gl::Enable(GL_SCISSOR_TEST);
    for (const auto& c : batch.inkedCommands())
    {
        if (c.indexCount == 0)
            continue;
        int x0 = clipX, y0 = clipY, x1 = clipX + clipW, y1 = clipY + clipH;
        if (c.scissor)
        {
            // Rounds outwards so that a partly covered pixel is kept: edges at 10.4 and 50.2 give
            // 10 and 51, 41 pixels wide. The result is cut to the layer's clip, and an empty
            // rectangle is skipped below, as glScissor rejects a negative size.
            x0 = std::max(x0, static_cast<int>(std::floor(c.scissorRect.xMin())));
            y0 = std::max(y0, static_cast<int>(std::floor(c.scissorRect.yMin())));
            x1 = std::min(x1, static_cast<int>(std::ceil(c.scissorRect.xMax())));
            y1 = std::min(y1, static_cast<int>(std::ceil(c.scissorRect.yMax())));
        }
        if (x1 <= x0 || y1 <= y0)
            continue;
        gl::Scissor(x0, y0, x1 - x0, y1 - y0);
        const bool white = !c.texture || c.texture == sharedWhite;
        // Asked for at the first untextured command only. If it cannot be linked, the result stays
        // null and the command draws with twoD on the 2D white.
        if (white && !untextured && d.noTexReady)
            untextured = d.TwoDNoTex();
        if (white && untextured)
            use(*untextured, untexturedSet);
        else
        {
            use(d.twoD, texturedSet);
            d.BindTexture(white ? d.White2D() : c.texture);
        }
        gl::DrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        ++d.drawCalls;
        d.triangles += static_cast<int>(c.indexCount / 3);
    }
    gl::Disable(GL_SCISSOR_TEST);
    // Items drawn after the layer expect the camera's viewport and the depth test on.
    gl::Viewport(d.view.x, d.view.y, d.view.width, d.view.height);
    d.DepthTest(true);
}

void GLDevice::EndFrame(bool present, int drawableWidth, int drawableHeight)
{
    Impl& d = *impl_;
    d.BindVao(0);
    d.resolvePending = d.samples > 0;
    d.hasFrame = true;
    d.noTexReady = true;
    if (present)
    {
        // Two steps, because a multisampled target cannot be scaled while it is resolved: first
        // into fbo at equal size, then to framebuffer 0, the window's, at its own size. Equal
        // sizes copy the pixels exactly; others are smoothed. Swapping the window's buffers is not
        // done here.
        d.Resolve();
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl::BlitFramebuffer(0, 0, d.width, d.height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                            d.width == drawableWidth && d.height == drawableHeight ? GL_NEAREST : GL_LINEAR);
    }
    else
    {
        // Nothing swaps a headless frame, and a software driver keeps every orphaned vertex buffer of
        // the unflushed frames alive: hand the frame over so their memory comes back.
        gl::Flush();
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, d.fbo);
}

// False, with the outputs untouched, when there is no finished frame. Otherwise rows come bottom
// first, as GL stores them. A multisampled frame is resolved here if nothing has done so yet. An
// error left over from an earlier GL call also makes the result false.
bool GLDevice::ReadPixels(int& width, int& height, std::vector<Color32>& pixels)
{
    Impl& d = *impl_;
    if (!d.hasFrame || !d.fbo)
        return false;
    d.Resolve();
    width = d.width;
    height = d.height;
    pixels.resize(static_cast<size_t>(width) * height);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (auto& p : pixels)
        p.a = 255; // the screen has no alpha
    return gl::GetError() == GL_NO_ERROR;
}

void GLDevice::Finish()
{
    gl::Finish();
}

int GLDevice::frameWidth() const
{
    return impl_->width;
}
int GLDevice::frameHeight() const
{
    return impl_->height;
}
int GLDevice::maxSamples() const
{
    return impl_->maxSamples;
}
int GLDevice::drawCalls() const
{
    return impl_->drawCalls;
}
int GLDevice::triangles() const
{
    return impl_->triangles;
}
} // namespace engine

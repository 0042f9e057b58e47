#pragma once
// DynamicAsset: beside a UI image (or, without one, a 2D sprite renderer) shows a picture loaded at
// run time by url through ResManager from the streaming-assets folder, or one named frame of a
// sheet or XML atlas, or puts the texture into a material. While nothing is loaded the image shows
// a shared transparent sprite, so an empty picture is invisible rather than a white box.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/res/ResManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine
{
class Image;
class Material;
class Sprite;
class Texture2D;
} // namespace engine

class DynamicAsset : public engine::Behaviour
{
public:
    bool autoLoad = false;
    bool textureReadonly = true;
    bool replaceMatTexture = false;
    std::shared_ptr<engine::Material> material;
    std::string nameId = "_MainTex";
    bool restoreOnDisable = false;
    std::shared_ptr<engine::Texture2D> prevTex; // put back on disable; set by the scene, never by code here
    bool cacheAsset = false;
    bool autoDisposeAsset = false;
    // Raised after LoadSprite has shown a picture.
    engine::Event<> onInited;

    // The picture's path in the streaming folder, without the loader's search prefix.
    std::string url() const;
    // A changed url loads (or, empty, removes) at once once the first frame ran or without autoLoad.
    void SetUrl(const std::string& value);
    const std::string& frameName() const { return _frameName; }
    void SetFrameName(const std::string& value);
    const ResManager::AssetPtr& asset() const { return _asset; }

    // The shared empty picture: 2 x 2 transparent white, pivot (0, 0); lives for the whole process.
    static const std::shared_ptr<engine::Sprite>& transparentSprite();
    // A streaming-assets record for url: a sheet when ".xml" occurs after its first character.
    static ResManager::AssetPtr CreateAsset(const std::string& url, bool textureReadonly);
    // Loads the distinct urls of the components as one group, then shows each.
    static void Init(const std::vector<DynamicAsset*>& dynamicAssets, std::function<void()> onInited = {},
                     std::function<void(float)> onProgress = {});

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    virtual void LoadSprite();
    virtual void ShowSprite();
    virtual void RemoveSprite(bool disposeAsset);
    void OnDestroy() override;

    template <class A> void Fields(A& a)
    {
        a("autoLoad", autoLoad);
        a("textureReadonly", textureReadonly);
        a("_url", _url);
        a("_frameName", _frameName);
        a("replaceMatTexture", replaceMatTexture);
        a("material", material);
        a("nameId", nameId);
        a("restoreOnDisable", restoreOnDisable);
        a("prevTex", prevTex);
        a("cacheAsset", cacheAsset);
        a("autoDisposeAsset", autoDisposeAsset);
    }

private:
    // Sets the sprite on the image, or else on a sprite renderer of this object.
    void SetTargetSprite(const std::shared_ptr<engine::Sprite>& sprite, bool clearRenderer);
    void RestoreMaterial();
    std::string CutSearchPath(const std::string& value) const;

    std::string _url;
    std::string _frameName;
    engine::Ref<engine::Image> m_Image;
    ResManager::AssetPtr _asset;
    bool _started = false;
};

#pragma once
// A rich text with inline pictures and tappable links.
// - "<a href=target>visible</a>" is drawn as "visible"; tapping it raises onHrefClick(target).
// - "<quad name=sprite size=32 width=1 />" reserves a box in the line; a child image showing the
//   sprite is placed over it and the box itself is not drawn. A size written with '%' is that
//   percentage of the font size.
// text() keeps the source; the mesh is laid out from the output text (links' tags removed), so
// vertex indices here are 4 per code point of the output text.
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine
{
class Sprite;
}

class LinkImageText : public engine::Text, public engine::IPointerClickHandler
{
public:
    struct HrefInfo
    {
        int startIndex = 0;              // first vertex of the link
        int endIndex = 0;                // last vertex of the link
        std::string name;                // the link target
        std::vector<engine::Rect> boxes; // local space, one per line the link covers
    };
    using HrefClickEvent = engine::Event<const std::string&>;

    // Optional sprite source for the pictures; the resource store is used when unset.
    static std::function<std::shared_ptr<engine::Sprite>(const std::string&)> funLoadSprite;

    HrefClickEvent& onHrefClick() { return m_OnHrefClick; }

    // The text with every link replaced by its visible text; fills the link list.
    std::string GetOutputText(const std::string& text);

    // Marks the mesh and updates the pictures for the current text.
    void SetVerticesDirty() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    const std::string& outputText() const { return m_OutputText; }
    const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
    std::vector<engine::Image*> imagesPool() const;
    const std::vector<int>& imagesVertexIndex() const { return m_ImagesVertexIndex; }

    template <class A> void Fields(A& a) { Text::Fields(a); }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void UpdateQuadImage();
    float ParseSize(const std::string& s) const;

    std::string m_OutputText;
    std::vector<engine::Ref<engine::Image>> m_ImagesPool;
    std::vector<int> m_ImagesVertexIndex;
    std::vector<HrefInfo> m_HrefInfos;
    HrefClickEvent m_OnHrefClick;
};

/*
 * Turns tagged text into drawable text plus child pictures and tappable link areas. Each
 * SetVerticesDirty strips the link tags into m_OutputText, records the links' vertex ranges and
 * matches pooled Image children to the quad tags. OnPopulateMesh later lays out m_OutputText,
 * moves the pictures onto their reserved boxes and measures a box per link line, which
 * OnPointerClick then tests. The stages meet only through the stored vertex indices, so the
 * indices must come from the same output text that the mesh is built from.
 */
#include "core/widgets/effects/LinkImageText.h"

#include <algorithm>
#include <cstdlib>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

REGISTER_COMPONENT(LinkImageText);

using namespace engine;

std::function<std::shared_ptr<Sprite>(const std::string&)> LinkImageText::funLoadSprite;

namespace
{
// "Single line": '.' also matches a line break, hence [\s\S].
const std::regex& ImageRegex()
{
    // Groups are name, size and width. The name is matched lazily and ends at the first " size="
    // that lets the rest match; attribute order and single spaces are fixed. Sizes such as "32",
    // ".5" and "50%" are accepted.
    static const std::regex r(R"(<quad name=([\s\S]+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />)");
    return r;
}

const std::regex& HrefRegex()
{
    // The target ends at the first '>' or white space. The visible part is lazy, so two links in
    // one text stay two matches instead of running together up to the last closing tag.
    static const std::regex r(R"(<a href=([^>\n\s]+)>([\s\S]*?)(</a>))");
    return r;
}

int CodePoints(const std::string& s)
{
    // Regex positions and std::string lengths count bytes, while the mesh has four vertices per
    // code point, so lengths are converted before they become vertex indices.
    return Text::CodePointIndex(s, s.size());
}
} // namespace

std::string LinkImageText::GetOutputText(const std::string& text)
{
    std::string builder;
    // The link list is rebuilt on each call, so calling this with some other text also replaces
    // the links that taps are tested against.
    m_HrefInfos.clear();
    size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), HrefRegex()); it != std::sregex_iterator();
         ++it)
    {
        const std::smatch& m = *it;
        builder.append(text, last, static_cast<size_t>(m.position(0)) - last);
        HrefInfo info;
        // Measured on the output built so far, not on the source, so tags already removed do not
        // shift later links.
        const int at = CodePoints(builder);
        info.startIndex = at * 4;
        // For "Hi <a href=x>you</a>" three code points precede the link and three are visible:
        // startIndex is 3 * 4 = 12 and endIndex is (3 + 3 - 1) * 4 + 3 = 23. An empty visible part
        // puts endIndex one below startIndex.
        info.endIndex = (at + CodePoints(m.str(2)) - 1) * 4 + 3;
        info.name = m.str(1);
        m_HrefInfos.push_back(std::move(info));
        builder += m.str(2);
        last = static_cast<size_t>(m.position(0) + m.length(0));
    }
    builder.append(text, last, std::string::npos);
    return builder;
}

void LinkImageText::SetVerticesDirty()
{
    Text::SetVerticesDirty();
    // OnPopulateMesh reads m_OutputText and the picture indices rather than text(), so they are
    // refreshed with every mark.
    UpdateQuadImage();
}

float LinkImageText::ParseSize(const std::string& s) const
{
    // strtof stops at the '%', leaving the bare number: "50%" at font size 24 gives 50 / 100 * 24
    // = 12.
    float v = std::strtof(s.c_str(), nullptr);
    if (!s.empty() && s.back() == '%')
        v = v / 100.0f * static_cast<float>(fontSize());
    return v;
}

std::vector<Image*> LinkImageText::imagesPool() const
{
    // Slots keep their pool order, and a picture destroyed since the last update appears as null.
    std::vector<Image*> out;
    for (auto& r : m_ImagesPool)
        out.push_back(r.get());
    return out;
}

void LinkImageText::UpdateQuadImage()
{
    m_OutputText = GetOutputText(text());
    // Cleared before the activity check, so an inactive text holds no picture indices from its
    // former content.
    m_ImagesVertexIndex.clear();
    // Pictures are made while the text is live only; enabling it marks it again. This also keeps a
    // text being destroyed from growing new children.
    if (!gameObject()->activeInHierarchy())
        return;
    for (auto it = std::sregex_iterator(m_OutputText.begin(), m_OutputText.end(), ImageRegex());
         it != std::sregex_iterator(); ++it)
    {
        const std::smatch& m = *it;
        const int index = Text::CodePointIndex(m_OutputText, static_cast<size_t>(m.position(0)));
        // Quad tags stay in the output text, and the code point of the tag's '<' owns the reserved
        // box. A tag at code point 5 stores 5 * 4 + 3 = 23, the last vertex of that box.
        m_ImagesVertexIndex.push_back(index * 4 + 3);
        // Destroyed pictures are dropped first, so the size test below counts live ones and
        // picture i keeps matching index i.
        m_ImagesPool.erase(std::remove_if(m_ImagesPool.begin(), m_ImagesPool.end(),
                                          [](const Ref<Image>& r) { return r.get() == nullptr; }),
                           m_ImagesPool.end());
        // An empty pool first adopts Image children already present, inactive ones included,
        // before new ones are created.
        if (m_ImagesPool.empty())
            for (Image* img : GetComponentsInChildren<Image>(true))
                m_ImagesPool.emplace_back(img);
        if (m_ImagesPool.size() < m_ImagesVertexIndex.size())
        {
            GameObject* go = GameObject::CreateWith<RectTransform>("RawImage", transform());
            go->SetLayer(gameObject()->layer());
            Transform* t = go->transform();
            t->SetLocalPosition(Vector3::zero());
            t->SetLocalRotation(Quaternion::identity());
            t->SetLocalScale(Vector3::one());
            m_ImagesPool.emplace_back(go->AddComponent<Image>());
        }
        Image* img = m_ImagesPool[m_ImagesVertexIndex.size() - 1].get();
        if (!img)
            continue;
        const std::string name = m.str(1);
        // A sprite already bearing the tag's name is kept, so repeated marks do not load it again.
        if (!img->sprite() || img->sprite()->name != name)
            img->SetSprite(funLoadSprite ? funLoadSprite(name) : Resources::Load<Sprite>(name));
        const float s = ParseSize(m.str(2));
        if (RectTransform* rt = img->rectTransform())
            rt->SetSizeDelta(Vector2(s, s));
        img->SetEnabled(true);
    }
    // Pictures beyond the number of tags are disabled but stay in the pool for a later text that
    // needs them.
    for (size_t i = m_ImagesVertexIndex.size(); i < m_ImagesPool.size(); ++i)
        if (Image* img = m_ImagesPool[i].get())
            img->SetEnabled(false);
}

void LinkImageText::OnPopulateMesh(VertexHelper& vh)
{
    PopulateMeshFrom(m_OutputText, vh);
    const int count = vh.currentVertCount();
    for (size_t i = 0; i < m_ImagesVertexIndex.size() && i < m_ImagesPool.size(); ++i)
    {
        const int e = m_ImagesVertexIndex[i];
        Image* img = m_ImagesPool[i].get();
        // The mesh may hold fewer vertices than the indices expect; such a picture is not moved.
        if (!img || e >= count || e < 3)
            continue;
        RectTransform* rt = img->rectTransform();
        UIVertex v;
        vh.PopulateUIVertex(v, e);
        if (rt)
        {
            const Vector2 size = rt->sizeDelta();
            // Vertex e serves as the lower left corner, so half the size is added to reach the
            // picture's centre. This must precede the collapse, which overwrites v.position.
            rt->SetAnchoredPosition(Vector2(v.position.x + size.x / 2, v.position.y + size.y / 2));
        }
        // The placeholder box collapses onto one point: the picture replaces it.
        UIVertex first;
        vh.PopulateUIVertex(first, e - 3);
        v.position = first.position;
        vh.SetUIVertex(v, e);
        vh.SetUIVertex(v, e - 1);
        vh.SetUIVertex(v, e - 2);
    }
    for (HrefInfo& info : m_HrefInfos)
    {
        info.boxes.clear();
        // A link whose first vertex was not generated gets no box and cannot be tapped.
        if (info.startIndex >= count)
            continue;
        UIVertex v;
        vh.PopulateUIVertex(v, info.startIndex);
        Rect box(v.position.x, v.position.y, 0, 0);
        for (int i = info.startIndex; i < info.endIndex && i < count; ++i)
        {
            vh.PopulateUIVertex(v, i);
            const Vector2 p(v.position.x, v.position.y);
            if (p.x < box.xMin())
            {
                // Left of the box: the link went on to the next line.
                info.boxes.push_back(box);
                box = Rect(p.x, p.y, 0, 0);
            }
            else
                box = Rect::MinMaxRect(std::min(box.xMin(), p.x), std::min(box.yMin(), p.y),
                                       std::max(box.xMax(), p.x), std::max(box.yMax(), p.y));
        }
        info.boxes.push_back(box);
    }
}

void LinkImageText::OnPointerClick(PointerEventData& eventData)
{
    Vector2 lp;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position,
                                                                  eventData.pressEventCamera(), lp))
        return;
    for (const HrefInfo& info : m_HrefInfos)
        for (const Rect& box : info.boxes)
            if (box.Contains(lp))
            {
                // The first box containing the point wins, and the return keeps one tap from
                // raising a second link.
                m_OnHrefClick.Invoke(info.name);
                return;
            }
}

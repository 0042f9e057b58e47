/*
 * Reads the XML form in two stages: every child element of the root is flattened into named
 * numbers, then Apply copies the known ones into out. Both failure returns come before Apply,
 * which is what keeps out untouched on bad input.
 */
#include "core/widgets/visual/PexConfig.h"

#include <pugixml.hpp>

#include "core/widgets/visual/ParticleDesignerValues.h"
#include "engine/core/Debug.h"

bool PexConfig::Parse(const std::string& xml, Particle2DConfig& out)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size()))
    {
        engine::Debug::LogError("PexConfig: not XML");
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (particle_designer::Lower(root.name()) != "particleemitterconfig")
    {
        engine::Debug::LogError("PexConfig: no particleEmitterConfig element");
        return false;
    }
    particle_designer::Values values;
    for (pugi::xml_node e : root.children())
    {
        if (e.type() != pugi::node_element)
            continue;
        const std::string name = particle_designer::Lower(e.name());
        for (pugi::xml_attribute a : e.attributes())
        {
            const std::string attr = particle_designer::Lower(a.name());
            // A "value" attribute is stored under the element name alone; the others extend it, so
            // <gravity x="0" y="-50"/> gives "gravityx" = 0 and "gravityy" = -50. A repeated
            // element overwrites the earlier number.
            if (attr == "value")
                values[name] = a.as_float();
            else if (attr == "x" || attr == "y" || attr == "red" || attr == "green" || attr == "blue" ||
                     attr == "alpha")
                values[name + attr] = a.as_float();
        }
    }
    particle_designer::Apply(values, out);
    return true;
}

/*
 * Walks the key elements of the property list's top dict, pairs each with the element after it and
 * collects the numeric ones for Apply. The keys are already flat here, so lower-casing is enough:
 * "startColorRed" becomes "startcolorred".
 */
#include "core/widgets/visual/PlistConfig.h"

#include <cstdlib>

#include <pugixml.hpp>

#include "core/widgets/visual/ParticleDesignerValues.h"
#include "engine/core/Debug.h"

bool PlistConfig::Parse(const std::string& xml, Particle2DConfig& out)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size()))
    {
        engine::Debug::LogError("PlistConfig: not XML");
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict)
    {
        engine::Debug::LogError("PlistConfig: no plist dict");
        return false;
    }
    particle_designer::Values values;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
    {
        pugi::xml_node v = k.next_sibling();
        // Steps over any text between a key and its value element.
        while (v && v.type() != pugi::node_element)
            v = v.next_sibling();
        // A last key with no element after it ends the walk; the pairs read so far still count.
        if (!v)
            break;
        const std::string kind = v.name();
        if (kind != "real" && kind != "integer")
            continue; // strings (image names, image data) are content, not numbers
        values[particle_designer::Lower(k.child_value())] = std::strtof(v.child_value(), nullptr);
    }
    particle_designer::Apply(values, out);
    return true;
}

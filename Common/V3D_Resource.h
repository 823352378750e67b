/*
 * Carries what every named resource needs: a name, a type code fixed at construction, an uploaded
 * flag and an opaque renderer pointer. Each is a plain get or set. It derives from Serializable
 * but overrides none of its hooks.
 */
#pragma once
// Base of named engine resources: name, type code, upload state and renderer-private data.
#include "V3D_Serializable.h"

#include <cstdint>
#include <string>

namespace Vantor3D {

// The codes are explicit, so each keeps its number regardless of its place in the list.
enum ResourceType : int32_t {
    RESOURCETYPE_TEXTURE = 2,
    RESOURCETYPE_MATERIAL = 3,
    RESOURCETYPE_RENDERPASS = 4,
    RESOURCETYPE_TEXTURELAYER = 5,
    RESOURCETYPE_SURFACE = 6,
    RESOURCETYPE_SUBSURFACE = 7,
    RESOURCETYPE_VERTEXSHADER = 8,
    RESOURCETYPE_FRAGMENTSHADER = 9,
};

class Resource : public Serializable {
public:
    Resource(const std::string& name, ResourceType type)
        : m_name(name), m_resourceType(type), m_uploaded(false), m_renderData(nullptr) {}
    // A copy shares the same renderData pointer and the same uploaded flag as the original.
    Resource(const Resource&) = default;
    Resource& operator=(const Resource&) = default;
    ~Resource() override = default;

    void setName(const std::string& name) { m_name = name; }
    std::string getName() const { return m_name; }
    ResourceType getResourceType() const { return m_resourceType; }
    void setUploaded(bool uploaded) { m_uploaded = uploaded; }
    bool isUploaded() const { return m_uploaded; }
    void setRenderData(void* renderData) { m_renderData = renderData; }
    void* getRenderData() const { return m_renderData; }

private:
    std::string m_name;
    ResourceType m_resourceType;
    bool m_uploaded;
    // Opaque to this class. The default copy and destructor neither duplicate nor free it.
    void* m_renderData;
};

}

#pragma once
// The scene's two name caches, ordered by name.
#include "V3D_Ptr.h"

#include <map>
#include <string>

namespace Vantor3D {

class Material;
class Node;

class SceneCache {
public:
    typedef std::map<std::string, Ptr<Node>> NodeMap;
    typedef std::map<std::string, Ptr<Material>> MaterialMap;

    NodeMap m_nodes;
    MaterialMap m_materials;
};

}

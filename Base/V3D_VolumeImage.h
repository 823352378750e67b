#pragma once
// One level of a volume texture: one image per depth slice.
#include "V3D_Image.h"
#include "V3D_Ptr.h"
#include "V3D_SharedObject.h"

#include <vector>

namespace Vantor3D {

class VolumeImage : public SharedObject {
public:
    typedef std::vector<Ptr<Image>>::iterator SliceIterator;

    VolumeImage() = default;
    // depth slices of width x height, image type 4 (R, G, B).
    VolumeImage(int width, int height, int depth);
    ~VolumeImage() override = default;

    void createSlices(int width, int height, int imageType);
    void addSlice(Ptr<Image> image) { m_slices.push_back(image); }
    void setSlice(int index, Ptr<Image> image) { m_slices.at(index) = image; }
    Ptr<Image> getSlice(int index) const { return m_slices.at(index); }
    void setNumSlices(int count) { m_slices.resize(count); }
    int getNumSlices() const { return static_cast<int>(m_slices.size()); }
    SliceIterator begin() { return m_slices.begin(); }
    SliceIterator end() { return m_slices.end(); }

private:
    std::vector<Ptr<Image>> m_slices;
};

}

/*
 * The sizing constructor sets the slice count first because createSlices only fills slots that
 * already exist. It replaces each slot with a new image.
 */
#include "V3D_VolumeImage.h"

namespace Vantor3D {

VolumeImage::VolumeImage(int width, int height, int depth)
{
    setNumSlices(depth);
    createSlices(width, height, 4);
}

void VolumeImage::createSlices(int width, int height, int imageType)
{
    for (Ptr<Image>& slice : m_slices)
        slice = Ptr<Image>(new Image(width, height, imageType));
}

}

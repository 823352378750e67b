/*
 * Default read and write both throw NotImplementedException, so a handler supports only the
 * directions it overrides.
 */
#include "V3D_ImageHandler.h"

#include "V3D_ExceptionBase.h"

namespace Vantor3D {

void ImageHandler::readImage(Image&)
{
    V3D_THROW(NotImplementedException, "The image handler does not support reading image files");
}

void ImageHandler::writeImage(const Image&)
{
    V3D_THROW(NotImplementedException, "The image handler does not support writing image files");
}

}

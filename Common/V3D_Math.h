#pragma once
// All math value types at once.
#include "V3D_MathFunctions.h"
#include "V3D_Matrix3.h"
#include "V3D_Matrix4.h"
#include "V3D_Rect.h"
#include "V3D_TemplateColor3.h"
#include "V3D_TemplateColor4.h"
#include "V3D_TemplateTexCoord2.h"
#include "V3D_TemplateTexCoord3.h"
#include "V3D_TemplateVector3.h"
#include "V3D_TemplateVector4.h"

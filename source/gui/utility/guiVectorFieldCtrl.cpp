// GuiVectorFieldCtrl: a swirl field over a captured copy of the screen, shown as a
// faint additive green tint.
#include "gui/utility/guiVectorFieldCtrl.h"

#include "console/consoleRegistry.h"
#include "platform/glEntryPoints.h"
#include "platform/platformMemory.h"

#include <cmath>

// The field and the picture handle are heap objects created in onAdd and freed through
// releaseHeld. Resizing updates the captured rectangle and rebuilds the field with swirl as its
// per-point callback, while each tick lists the dynamic texture again. Rendering reads neither the
// field nor the textures; it blends one flat rectangle over the control's extent.
IMPLEMENT_CONOBJECT(GuiVectorFieldCtrl);

namespace {

const char* const TestPictureName = "common/TestMap";

}  // namespace

GuiVectorFieldCtrl::GuiVectorFieldCtrl()
   : mVectorField(nullptr),
     mBorderColor(0.0f, 0.0f, 0.0f, 0.0f),
     mTestTexture(nullptr)
{
}

GuiVectorFieldCtrl::~GuiVectorFieldCtrl()
{
   releaseHeld();
   // Unregisters the texture-manager callback, so no kill or resurrect reaches a
   // control that is gone.
   mDynamicTexture.destroy();
}

// Runs from both onRemove and the destructor; nulling each pointer after its delete makes the
// second call harmless and lets layoutOnResize see that the field is gone.
void GuiVectorFieldCtrl::releaseHeld()
{
   if (mVectorField)
   {
      engineDelete(mVectorField);
      mVectorField = nullptr;
   }
   if (mTestTexture)
   {
      engineDelete(mTestTexture);
      mTestTexture = nullptr;
   }
}

bool GuiVectorFieldCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mVectorField = engineNew<VectorField>();
   mVectorField->allocVectorField(FieldColumns, FieldRows);
   mVectorField->initVectorField(1.0f, 1.0f);
   mTestTexture = engineNew<TextureHandle>(TestPictureName, PlainTexture, false);
   mDynamicTexture.setUpdateRect(mBounds);
   mBorderColor.set(1.0f, 0.0f, 0.0f, 1.0f);
   return true;
}

void GuiVectorFieldCtrl::onRemove()
{
   releaseHeld();
   Parent::onRemove();
}

void GuiVectorFieldCtrl::swirl(S32 column, S32 row, VectorField* field, F32, F32, Point2F* point)
{
   // Both offsets are taken before point is written, since each result needs the old x and y. In a
   // 16 by 21 grid the centre is (8, 10); cell (8, 0) lies 10 away, giving 0.49 radians, which
   // turns (1, 0.5) into about (0.94, 0.74).
   const F64 x = F64(point->x) - 0.5;
   const F64 y = F64(point->y) - 0.5;
   const F64 da = F64(column - field->getColumns() / 2);
   const F64 db = F64(row - field->getRows() / 2);
   const F64 angle = std::sqrt(da * da + db * db) * 0.04908738521234052;
   const F64 c = std::cos(angle);
   const F64 s = std::sin(angle);
   point->x = F32(x * c - y * s + 0.5);
   point->y = F32(x * s + y * c + 0.5);
}

void GuiVectorFieldCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   mDynamicTexture.setUpdateRect(mBounds);
   // Without the test picture there is no covered part to span: the field stays as it is.
   TextureObject* picture = mTestTexture ? mTestTexture->getObject() : nullptr;
   if (!mVectorField || !picture || !picture->texWidth || !picture->texHeight)
      return;
   // The spans are the picture's share of its texture, such as 200 / 256 = 0.78; converting before
   // dividing keeps the fraction.
   mVectorField->initVectorField(F32(picture->bitmapWidth) / F32(picture->texWidth),
                                 F32(picture->bitmapHeight) / F32(picture->texHeight), &GuiVectorFieldCtrl::swirl);
}

void GuiVectorFieldCtrl::processTick()
{
   DynamicTexture::addListEntry(&mDynamicTexture);
}

void GuiVectorFieldCtrl::onRender(Point2I offset, const RectI&)
{
   glDisable(GL_LIGHTING);
   glEnable(GL_BLEND);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, &mBorderColor.red);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   // The tint needs the constant blend colour; a driver without it draws nothing.
   if (gGLCaps.blendColor && gGLCaps.blendMinMax)
   {
      glBlendEquationEXT(GL_FUNC_ADD);
      glBlendColorEXT(0.1f, 0.1f, 0.1f, 0.0f);
      // The source is scaled by the constant 0.1 and added to the screen: green 128 adds about 13
      // of 255, red and blue nothing. The constant's zero alpha leaves destination alpha
      // unchanged.
      glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
      glDisable(GL_TEXTURE_2D);
      glColor4ub(0, 128, 0, 255);
      glRecti(offset.x, offset.y, offset.x + mBounds.extent.x, offset.y + mBounds.extent.y);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   }
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
}

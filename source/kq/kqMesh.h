#pragma once
// Meshes of a shape: the plain mesh KQMesh, the skinned mesh, the sorted mesh and
// the decal mesh. Meshes live inside the shape's memory block; a child mesh shares
// its parent's vertex data. Reading checks every count and index against the file
// and the arrays it names. Skin scratch, shadow scratch, the sharing tables and the
// material cache are module-wide: main thread only, not re-entrant.
#include "kq/kqShape.h"
#include "math/mathMatrix.h"
#include "math/mathPoint.h"
#include "platform/types.h"

class KQMaterialList;

/// start and count into the index array, and the material word.
struct KQPrimitive
{
   enum : U32
   {
      MaterialMask = 0x0FFFFFFF,
      NoMaterial = 0x10000000,
      /// Bits compared when deciding whether the material changes.
      MaterialCompare = 0x1FFFFFFF,
      KindShift = 30,
   };
   U16 start;
   U16 count;
   U32 material;

   /// 0 list, 1 strip, 2 and 3 other strip-like kinds.
   U32 kind() const { return material >> KindShift; }
   bool isList() const { return kind() == 0; }
   /// GL draw mode: 4 plus the kind bits taken as a signed value.
   U32 drawMode() const { return U32(4 + (S32(material) >> KindShift)); }
};
static_assert(sizeof(KQPrimitive) == 8, "a primitive is 8 bytes");

/// What the shape instance sets around drawing; meshes read it.
struct KQMeshRenderState
{
   F32 fadeAlpha = 1.0f;
   F32 reflectionAlpha = 1.0f;
   /// Set by a fading instance: every material draws translucent.
   bool forceTranslucent = false;
   /// A texture drawn instead of every opaque material; 0 for none.
   U32 overrideTexture = 0;
   /// The instance's texture-pass method; 5 and 6 use a detail unit.
   S32 detailMethod = 0;
   F32 detailFade = 0.0f;
   F32 detailFactor = 1.0f;
   /// Intra-detail value of the merge morph.
   F32 intraDetail = 1.0f;
   /// Bind each texture's small-mip GL name instead of its main one.
   bool useSmallTextures = false;
   /// The instance's node transforms (skin update); null: every node at the identity.
   const MatrixF* nodeTransforms = nullptr;
   U32 nodeTransformCount = 0;
   /// Object scale reapplied to billboard meshes.
   Point3F objectScale = Point3F(1.0f, 1.0f, 1.0f);
   /// Merge scratch of the shape being drawn (mergeBufferSize entries each).
   Point3F* mergeVerts = nullptr;
   Point2F* mergeTVerts = nullptr;
};

class KQMesh
{
public:
   enum Type : U32
   {
      StandardType = 0,
      SkinType = 1,
      DecalType = 2,
      SortedType = 3,
      /// Old files: a mesh slot that stores nothing.
      NoMeshType = 4,
      TypeMask = 3,
   };
   enum Flags : U32
   {
      Billboard = 0x80000000,
      HasDetailTexture = 0x40000000,
      BillboardZAxis = 0x20000000,
      UseEncodedNormals = 0x10000000,
      FlagMask = 0xF0000000,
   };

   U32 typeAndFlags = 0;
   Box3F bounds;
   Point3F center;
   F32 radius = 0.0f;
   S32 parentMesh = -1;
   S32 frameCount = 0;
   S32 materialFrameCount = 0;
   S32 vertsPerFrame = 0;
   KQBlockArray<Point3F> verts;
   KQBlockArray<Point3F> norms;
   KQBlockArray<Point2F> tverts;
   KQBlockArray<KQPrimitive> primitives;
   KQBlockArray<U8> encodedNorms;
   KQBlockArray<U16> indices;
   KQBlockArray<U16> mergeIndices;
   S32 mergeOffset = 0;

   KQMesh() = default;
   virtual ~KQMesh() = default;

   U32 getType() const { return typeAndFlags & TypeMask; }
   U32 getFlags() const { return typeAndFlags & FlagMask; }

   // ---- Virtual operations, in slot order ---------------------------------------------
   virtual void renderFrameArray(S32 vertexBuffer, S32 frame, S32 matFrame, KQMaterialList* materials);
   virtual void renderFrameRange(S32 vertexBuffer, S32 count, S32 frame, S32 matFrame, KQMaterialList* materials);
   virtual void renderVB(S32 frame, S32 matFrame, KQMaterialList* materials);
   virtual void render(S32 frame, S32 matFrame, KQMaterialList* materials);
   /// Rasterises a frame into a dim x dim shadow bit mask (dim a multiple of 32).
   virtual void renderShadow(S32 frame, const MatrixF& transform, S32 dim, U32* bits, KQMaterialList* materials);
   /// Bounds, centre and radius of a frame (-1: every vertex) under transform.
   virtual void computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius);
   virtual S32 getNumPolys();
   /// Reads the mesh body; false for a bad file.
   virtual bool assemble(bool skip);

   // ---- Factory -------------------------------------------------------------------------
   /// Reserves and reads one mesh of a type word. The result (null while counting or
   /// for a skipped mesh) goes to mesh, or to decal for a decal mesh. False for an
   /// unknown type or a bad body.
   static bool create(U32 type, bool skip, KQMesh** mesh, KQDecalMesh** decal);

   // ---- Sharing tables used by assembly --------------------------------------------------
   /// Sizes the sharing tables to count entries and clears the first clearCount.
   static void resetSharing(U32 count, U32 clearCount);
   /// The mesh index the next mesh read records its arrays under.
   static void setCurrentMeshIndex(S32 index);
   /// Shape limits the readers check against: nodes and materials.
   static void setReadLimits(U32 nodeCount, U32 materialCount);

   // ---- Drawing --------------------------------------------------------------------------
   /// Binds one material's GL state (compared on bits 0-28 by the callers).
   static void setMaterial(U32 material, KQMaterialList* materials);
   static void beginRender();
   static void endRender();
   static void beginDetailMap();
   static void endDetailMap();
   void renderDetailMap(S32 frame, S32 matFrame, KQMaterialList* materials);
   /// The per-object visibility factor that enters the drawing colour.
   static void setFade(F32 factor);
   static KQMeshRenderState& renderState();
   /// The current material word (the no-material word after beginRender).
   static U32 currentMaterial();

   /// Blends the merge tail of a frame toward its targets, saving the originals in
   /// the render state's merge scratch; restoreMergeVerts puts them back.
   void morphMergeVerts(S32 frame, S32 matFrame);
   void restoreMergeVerts(S32 frame, S32 matFrame);

   /// Repacks primitives given as material words and (start, count) pairs: lists
   /// triple by triple, strip-like primitives of three or more indices as they are,
   /// shorter ones dropped. Only counts when outPrims is null; gives the output
   /// primitive and index counts.
   static void repackPrimitives(const U32* materials, const U16* startCounts, U32 inCount, const U16* inIndices,
                                KQPrimitive* outPrims, U16* outIndices, U32* primCount, U32* indexCount);

protected:
   /// The plain body; skinned and sorted meshes continue after it.
   bool assemblePlain(bool skip);
   /// Checks frame sizes, indices and material words after reading.
   bool checkPlain() const;
   /// Draws the primitives with the current arrays (vertices at frame start).
   void drawPrimitives(KQMaterialList* materials, S32 first, S32 end);
   void applyBillboard();
   /// Morphs the normals of the merge tail; the originals go to saved.
   void morphNormals(Point3F* saved);
   void restoreNormals(const Point3F* saved);
   bool frameInRange(S32 frame, S32 matFrame) const;
   /// Whether the texture coordinates hold material frame matFrame whole.
   bool hasTexCoordFrame(S32 matFrame) const;
};

class KQSkinMesh : public KQMesh
{
public:
   KQBlockArray<F32> weights;
   KQBlockArray<S32> boneIndex;
   KQBlockArray<S32> vertexIndex;
   KQBlockArray<S32> nodeIndex;
   KQBlockArray<MatrixF> initialTransforms;
   KQBlockArray<Point3F> initialVerts;
   KQBlockArray<Point3F> initialNorms;

   void render(S32 frame, S32 matFrame, KQMaterialList* materials) override;
   void renderShadow(S32 frame, const MatrixF& transform, S32 dim, U32* bits, KQMaterialList* materials) override;
   void computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius) override;
   bool assemble(bool skip) override;

   /// Blends the vertices and normals from the node transforms into the scratch
   /// arrays and points verts and norms at them, until releaseSkin or the next
   /// update of any skinned mesh.
   void updateSkin();
   /// Points verts and norms back at the initial pose.
   void releaseSkin();
};

class KQSortedMesh : public KQMesh
{
public:
   struct Cluster
   {
      S32 startPrimitive, endPrimitive;
      Point3F normal;
      F32 k;
      S32 frontCluster, backCluster;
   };

   KQBlockArray<Cluster> clusters;
   KQBlockArray<S32> clusterStart;
   KQBlockArray<S32> frameFirstVertex;
   KQBlockArray<S32> frameVertexCount;
   KQBlockArray<S32> frameFirstTexCoord;
   bool writesDepth = false;

   void render(S32 frame, S32 matFrame, KQMaterialList* materials) override;
   S32 getNumPolys() override;
   bool assemble(bool skip) override;

private:
   bool checkClusters() const;
};

/// A texture projected onto another mesh; no virtual operations.
class KQDecalMesh
{
public:
   KQMesh* targetMesh = nullptr;
   KQBlockArray<KQPrimitive> primitives;
   KQBlockArray<U16> indices;
   KQBlockArray<S32> startPrimitive;
   KQBlockArray<Point4F> texGenS;
   KQBlockArray<Point4F> texGenT;
   S32 materialIndex = -1;

   bool assemble(bool skip);
};

// ---- Shadow rasteriser -----------------------------------------------------------------
/// A 2D integer point of the shadow mask.
struct KQShadowPoint
{
   S32 x, y;
};
/// Fills every primitive as a triangle strip into the mask (dim rows of dim / 32 words).
void rasterizeShadowStrips(U32 primCount, const KQPrimitive* prims, const U16* indices, const KQShadowPoint* points,
                           S32 dim, U32* mask);
/// Fills every primitive as a triangle list.
void rasterizeShadowTriangles(U32 primCount, const KQPrimitive* prims, const U16* indices,
                              const KQShadowPoint* points, S32 dim, U32* mask);

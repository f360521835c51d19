#pragma once
// KQShape: the shared, read-only description of one 3D shape read from a ".kqf"
// file: node tree, objects and decals with their meshes per detail level, detail
// levels, animation sequences with their keys and triggers, animated materials and
// the material list. One memory block holds every fixed-size array and every mesh;
// key arrays are growable vectors. Reading is module-wide and not re-entrant.
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "math/mathBox.h"
#include "math/mathPoint.h"
#include "platform/types.h"

#include <cstring>

class Stream;
class KQMesh;
class KQDecalMesh;
class KQMaterialList;
class KQLastDetail;
class KQShapeInstance;

/// The integers 0..191 as six words, bit i of word w standing for 32w + i.
class KQIntegerSet
{
public:
   static constexpr U32 WordCount = 6;
   static constexpr S32 Size = 192;

   void clear() { std::memset(mBits, 0, sizeof(mBits)); }
   bool test(S32 i) const { return i >= 0 && i < Size && (mBits[i >> 5] >> (i & 31)) & 1; }
   void set(S32 i)
   {
      if (i >= 0 && i < Size)
         mBits[i >> 5] |= 1u << (i & 31);
   }
   bool isEmpty() const;
   /// Number of members.
   U32 count() const;
   /// The smallest member, 192 when empty.
   S32 start() const;
   /// Moves the cursor to the next member above it, or to 192 when none.
   void next(S32& i) const;
   /// The largest member, -1 when empty.
   S32 last() const;
   /// Adds every member of other.
   void insertAll(const KQIntegerSet& other);
   /// Reads an ignored word, a word count and the words. More than six words fail.
   bool read(Stream& stream);

   U32 mBits[WordCount] = {};
};

/// A block array: storage inside the shape's memory block (or the file buffer while
/// counting), never resized.
template <class T>
struct KQBlockArray
{
   T* data = nullptr;
   U32 count = 0;

   void set(T* d, U32 n)
   {
      data = d;
      count = n;
   }
   U32 size() const { return count; }
   bool empty() const { return count == 0; }
   T& operator[](U32 i) { return data[i]; }
   const T& operator[](U32 i) const { return data[i]; }
   T* address() const { return data; }
};

/// Four S16 components, each a component of a unit quaternion times 32767.
struct Quat16
{
   S16 x = 0, y = 0, z = 0, w = 0;
};

class KQShape : public ResourceInstance
{
public:
   static constexpr S32 MaxVersion = 24;
   /// Most nodes, objects, decals or animated materials a shape may have.
   static constexpr U32 MaxSetMembers = 192;
   /// Snapshot pixels all billboard levels of one shape may ask for together.
   static constexpr U64 MaxBillboardPixels = 16777216;

   // ---- Records ------------------------------------------------------------------------
   struct Node
   {
      S32 nameIndex, parentIndex, firstObject, firstChild, nextSibling;
   };
   struct Object
   {
      S32 nameIndex, meshCount, firstMesh, nodeIndex, nextSibling, firstDecal;
   };
   struct Decal
   {
      S32 nameIndex, meshCount, firstMesh, objectIndex, nextSibling;
   };
   struct IflMaterial
   {
      S32 nameIndex, materialSlot, firstFrame, firstFrameOffTime, frameCount;
   };
   struct Detail
   {
      S32 nameIndex, subtree, objectDetail;
      F32 size, reserved0, reserved1;
      S32 polyCount;
   };
   struct ObjectState
   {
      F32 visibility;
      S32 frame, materialFrame;
   };
   struct Trigger
   {
      U32 state;
      F32 position;
   };

   enum SequenceFlags : U32
   {
      UniformScale = 1,
      AlignedScale = 2,
      ArbitraryScale = 4,
      AnyScale = 7,
      Blend = 8,
      Cyclic = 0x10,
      MakePath = 0x20,
   };
   enum SequenceDirty : U32
   {
      TransformDirty = 1,
      VisibilityDirty = 2,
      FrameDirty = 4,
      MaterialFrameDirty = 8,
      DecalDirty = 0x10,
      IflDirty = 0x20,
   };

   /// 64 words.
   struct Sequence
   {
      S32 nameIndex;
      S32 keyframeCount;
      F32 duration;
      S32 baseRotation, baseTranslation, baseScale, baseObjectState, baseDecalState;
      S32 firstGroundFrame, groundFrameCount;
      S32 firstTrigger, triggerCount;
      F32 iflTimeOffset;
      KQIntegerSet rotationMatters, translationMatters, scaleMatters, visibilityMatters, frameMatters,
         materialFrameMatters, decalMatters, iflMatters;
      S32 priority;
      U32 flags;
      U32 dirtyFlags;

      bool isCyclic() const { return (flags & Cyclic) != 0; }
      /// Reads a stream sequence record of the given file version; words 13-60 are
      /// cleared first, the dirty flags computed after. False on a stream failure or
      /// a set of more than six words.
      /// Files of version 16 and below store the first keyframe too (oldFirst).
      /// Sequence files store the record without its name index.
      bool read(Stream& stream, S32 version, S32* oldFirst = nullptr, bool withName = true);
      void computeDirtyFlags();
   };

   /// The billboard parameters packed into a billboard level's objectDetail word.
   struct BillboardParams
   {
      U32 equatorSteps;
      U32 polarSteps;
      /// Units of pi/128.
      U32 polarAngle;
      /// The detail level photographed.
      U32 level;
      /// Width and height of every snapshot.
      U32 dimension;
      bool includePoles;

      static BillboardParams unpack(S32 objectDetail);
      F32 polarAngleRadians() const { return F32(polarAngle) * 0.024543693f; }
      U64 snapshotCount() const { return U64(equatorSteps) * (2 * polarSteps + 1) + (includePoles ? 2 : 0); }
   };

   enum ShapeFlags : U32
   {
      IflSetUp = 0x40,
      HasTranslucency = 0x80,
   };

   // ---- Members ------------------------------------------------------------------------
   KQBlockArray<Node> nodes;
   KQBlockArray<Object> objects;
   KQBlockArray<Decal> decals;
   KQBlockArray<IflMaterial> iflMaterials;
   KQBlockArray<ObjectState> objectStates;
   KQBlockArray<S32> decalStates;
   KQBlockArray<S32> subtreeFirstNode;
   KQBlockArray<S32> subtreeFirstObject;
   KQBlockArray<S32> subtreeFirstDecal;
   KQBlockArray<S32> subtreeNodeCount;
   KQBlockArray<S32> subtreeObjectCount;
   KQBlockArray<S32> subtreeDecalCount;
   KQBlockArray<Detail> details;
   KQBlockArray<Quat16> defaultRotations;
   KQBlockArray<Point3F> defaultTranslations;
   KQBlockArray<S32> subtreeFirstTranslucentObject;
   KQBlockArray<KQMesh*> meshes;
   KQBlockArray<F32> alphaIn;
   KQBlockArray<F32> alphaOut;

   Vector<Sequence> sequences;
   Vector<Quat16> nodeRotations;
   Vector<Point3F> nodeTranslations;
   Vector<F32> nodeUniformScales;
   Vector<Point3F> nodeAlignedScales;
   Vector<Quat16> nodeArbitraryScaleRots;
   Vector<Point3F> nodeArbitraryScaleFactors;
   Vector<Quat16> groundRotations;
   Vector<Point3F> groundTranslations;
   Vector<Trigger> triggers;
   Vector<F32> iflFrameOffTimes;
   Vector<KQLastDetail*> billboardDetails;
   Vector<InternedString> names;

   U8* memoryBlock = nullptr;
   KQMaterialList* materialList = nullptr;

   F32 radius = 0.0f;
   F32 tubeRadius = 0.0f;
   Point3F center;
   Box3F bounds;
   S32 exporterVersion = 0;
   F32 smallestVisibleSize = 0.0f;
   S32 smallestVisibleDetail = 0;
   S32 readVersion = -1;
   U32 flags = 0;
   bool sequencesImported = false;
   S32 vertexBuffer = -1;
   S32 deviceCallbackKey = -1;
   bool atLeastVersion23 = false;
   Vector<S32> objectBufferStart;
   S32 mergeBufferSize = 0;

   /// Decal meshes share `meshes` with the others; this marks their entries.
   Vector<U8> decalMeshFlags;
   /// Name copies kept when there is no string table.
   Vector<char*> ownedNames;

   KQShape();
   ~KQShape() override;

   // ---- Reading (kqShapeRead.cpp) ------------------------------------------------------
   /// Reads a ".kqf" stream; false (with a console error) when it cannot be used.
   bool read(Stream& stream);
   /// One pass over the three areas of the file buffer; false on a bad file.
   bool assemble();
   /// Files of version 18 and below: converts the stream into the three areas of the
   /// current layout, reading the sequences and the material list on the way.
   bool readOldShape(Stream& stream, Vector<U32>& area32, Vector<U16>& area16, Vector<U8>& area8);
   /// Versions 22 and below, filling pass: turns the skins stored after the meshes
   /// into new objects, one skin per detail level each.
   void convertOldSkins(S32 meshCount, S32 skinCount, S32 detailCount, const S32* firstSkin, const S32* skinCounts);
   /// Appends the sequences of a sequence file. False (with a console error) leaves
   /// the shape as it was before the call.
   bool importSequences(Stream& stream);

   // ---- Model --------------------------------------------------------------------------
   /// Recomputes links, fade values, polygon counts, merge offsets and translucency.
   void init();
   /// Index of the first name equal to text ignoring case, else -1.
   S32 findName(const char* text) const;
   /// The name of an index, "" outside the table.
   const char* getName(S32 index) const;
   /// The keyframes around position (0..1) of a sequence, and the fraction between them.
   void getKeyframe(const Sequence& seq, F32 position, S32* first, S32* second, F32* fraction) const;
   /// The frame of an animated material at a time in seconds; 0 when it has no frames.
   S32 getIflFrame(const IflMaterial& ifl, F32 time) const;
   /// The mesh of an index when it is a drawable (non-decal) mesh, else null.
   KQMesh* getMesh(S32 index) const;
   /// The decal mesh of an index, else null.
   KQDecalMesh* getDecalMesh(S32 index) const;
   /// Repeats the translucency scan of init (after animated materials are set up).
   void computeTranslucency();
   /// Expands the animated materials from their ".ifl" files in directory path.
   void setupIflMaterials(const char* path);
   /// Once per shape: makes the billboard of every billboard level (null for the
   /// others), photographing the shape through instance.
   void setupBillboardDetails(KQShapeInstance* instance);

   /// Checks every index and count of the loaded data; false for a file to refuse.
   bool validate() const;

private:
   /// Counting pass, memory block, filling pass, checks and init over three areas.
   bool assembleAreas(const U32* area32, U32 count32, const U16* area16, U32 count16, const U8* area8, U32 count8);
   /// Empties every block array (after the counting pass or a failed read).
   void clearBlockArrays();
   // Assembly phases, in area order (kqShapeRead.cpp).
   struct AssemblyCounts;
   bool assembleCounts(AssemblyCounts& c);
   void assembleBounds();
   /// The records, the subtree tables and the old mesh slot table.
   bool assembleRecords(AssemblyCounts& c);
   /// Default transforms, node keys and ground frames.
   bool assembleKeys(const AssemblyCounts& c);
   /// Object and decal states, triggers and detail levels.
   bool assembleStates(const AssemblyCounts& c);
   bool assembleMeshes(AssemblyCounts& c);
   bool assembleNames(const AssemblyCounts& c);
   /// Old skins, fade arrays and the per-object buffer starts.
   bool assembleTail(const AssemblyCounts& c);
   /// The phases of importSequences (kqShapeImport.cpp).
   struct SequenceImport;
   /// Files of version 21 and below keep ground frames among the node keys.
   bool moveOldGroundFrames(S32 nodeCount);
   /// Files of version 22 and below: the skin tables and the old skin meshes.
   bool assembleOldSkins(S32 meshCount, S32 skinCount, S32 detailCount);
   void linkNodes();
   void linkObjects();
   void linkDecals();
   void computeScaleKind();
   void computeFades();
   void computePolyCounts();
   void computeMergeOffsets();
   void destroyMeshes();

   bool validateTree() const;
   bool validateDetails() const;
   bool validateSequences() const;
   bool validateSequence(const Sequence& seq) const;
   /// Moves a sequence's keys from keyframe-major to member-major order, as files of
   /// version 16 and below store them; false when they lie outside the arrays.
   bool reorderOldKeys(Sequence& seq, S32 nodeState, S32 objectState, S32 decalState);
};

/// The resource constructor of ".kqf" files: the read shape, or null.
ResourceInstance* constructKQShape(Stream& stream);
/// The file version of the read in progress.
S32 kqCurrentReadVersion();
void kqSetCurrentReadVersion(S32 version);

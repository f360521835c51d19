/*
 * Builds the bytes of a shape file from a ShapeDesc and walks such bytes again to confirm their
 * structure. writeShape sorts values by width into the three vectors of an AreaWriter, with
 * writeMeshBody adding the meshes, then joins the padded areas behind a 16-byte header and appends
 * sequences and materials straight to the output. Walker keeps one cursor per area and repeats the
 * order of writeShape up to the end of the buffer, leaving sequences and materials unread. Only
 * the order within one area matters to the result, but a change to that order, a count or a guard
 * must be made on both sides.
 */
#pragma once
// A small ".kqf" writer for the shape tests, written from the file layout alone and
// sharing no code with the reader, and a walker that reads the same layout back and
// checks every guard against its number. A ShapeDesc describes the shape; every field
// a test may want to break is a plain value, so a mutant differs from a valid file in
// exactly one place.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace shapeTest {

struct V3
{
   float x = 0, y = 0, z = 0;
};
// The default has the largest int16_t in w and zero elsewhere, which is the identity rotation when
// components are scaled by 32767.
struct Q16
{
   int16_t x = 0, y = 0, z = 0, w = 32767;
};

struct PrimDesc
{
   uint16_t start = 0, count = 0;
   uint32_t material = 0x10000000;
};

struct ClusterDesc
{
   int32_t start = 0, end = 0;
   V3 normal;
   float k = 0;
   int32_t front = -1, back = -1;
};

struct MeshDesc
{
   // Selects the body that writeMeshBody emits: 2 is the decal body, 1 adds the skin part and 3
   // the sorted part after the common fields. Other values get the common fields alone.
   uint32_t type = 0;
   // A parent of 0 or more leaves out the vertex, texture coordinate and normal arrays, though the
   // vertex and texture coordinate counts are still written.
   int32_t frameCount = 1, matFrameCount = 1, parent = -1;
   float bounds[6] = {-1, -1, 0, 1, 1, 0};
   float center[3] = {0, 0, 0};
   int32_t radius = 1;
   std::vector<V3> verts = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
   // Flat pairs, so the stored count is half the size: these 6 floats are written as 3.
   std::vector<float> tverts = {0, 0, 1, 0, 0.5f, 1};
   // Has no stored count of its own. Walker expects as many normals as vertices, so a valid mesh
   // changes both together.
   std::vector<V3> normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
   std::vector<PrimDesc> prims = {{0, 3, 0x10000000}};
   std::vector<uint16_t> indices = {0, 1, 2};
   std::vector<uint16_t> merge;
   // Written as it stands and not derived from verts, so a test that changes the vertices has to
   // set it too.
   int32_t vertsPerFrame = 3;
   uint32_t flags = 0;
   /// Counts written in place of the real ones when not -1.
   int64_t vertexCountOverride = -1;
   // Any value from 0 up replaces the stored count, so 0 can force an empty count while the real
   // elements still follow. A stored -1 is asked for with 0xFFFFFFFF, because a negative override
   // means none.
   int64_t primCountOverride = -1;
   int64_t indexCountOverride = -1;
   // Skinned meshes.
   std::vector<V3> initialVerts, initialNorms;
   // Each inner vector must hold 16 floats: only the number of transforms is stored, and Walker
   // skips 16 words for each.
   std::vector<std::vector<float>> transforms;
   // vertexIndex and boneIndex run parallel to weights, whose size is the one count stored for the
   // three lists. nodeIndex has its own count.
   std::vector<int32_t> vertexIndex, boneIndex, nodeIndex;
   std::vector<float> weights;
   // Sorted meshes.
   std::vector<ClusterDesc> clusters;
   std::vector<int32_t> clusterStart, frameFirstVertex, frameVertexCount, frameFirstTexCoord;
   bool writesDepth = false;
   // Decal meshes.
   std::vector<int32_t> startPrimitive;
   // No count is stored for these. Walker expects 8 floats per startPrimitive entry, so each list
   // needs 4 per entry.
   std::vector<float> texGenS, texGenT;
   int32_t materialIndex = -1;
};

struct SequenceDesc
{
   // Index into ShapeDesc::names. The default table holds three names, so the first one a test
   // adds has index 3.
   int32_t name = 0;
   // Stored as a word from version 22 on. Below that only bits 0x08, 0x10 and 0x20 reach the file,
   // as one byte each.
   uint32_t flags = 0;
   int32_t keyframes = 1;
   float duration = 1.0f;
   int32_t priority = 0, firstGround = 0, groundCount = 0;
   int32_t baseRotation = 0, baseTranslation = 0, baseScale = 0, baseObjectState = 0, baseDecalState = 0;
   int32_t firstTrigger = 0, triggerCount = 0;
   float iflOffset = 0;
   /// rotation, translation, scale, decal, ifl, visibility, frame, material frame
   std::vector<uint32_t> sets[8];
};

struct MaterialDesc
{
   std::string name;
   uint32_t flags = 3;
   // A negative reflectance is replaced by the material's own index when written, while bump and
   // detail go out unchanged, -1 included.
   int32_t reflectance = -1, bump = -1, detail = -1;
   float detailScale = 1, reflection = 1;
};

struct ShapeDesc
{
   // Decides which counts, arrays and sequence fields writeShape emits. The steps in the buffer
   // lie at 22 and 24, and skins are written up to and including 22.
   uint32_t version = 24;
   uint32_t exporter = 0;
   // Record lengths are not stored. Walker takes 5 words for a node, decal or ifl record and 6 for
   // an object, so a record of another length shifts what follows it.
   std::vector<std::vector<int32_t>> nodes = {{0, -1, -1, -1, -1}};
   std::vector<std::vector<int32_t>> objects = {{1, 1, 0, 0, -1, -1}};
   std::vector<std::vector<int32_t>> decals;
   std::vector<std::vector<int32_t>> ifls;
   /// firstNode, firstObject, firstDecal, nodeCount, objectCount, decalCount
   std::vector<std::vector<int32_t>> subtrees = {{0, 0, 0, 1, 1, 0}};
   // Default rotations and translations are sized by the node count, so adding a node to a valid
   // shape means adding one entry to both lists.
   std::vector<Q16> defaultRotations = {Q16()};
   std::vector<V3> defaultTranslations = {V3()};
   std::vector<Q16> nodeRotations;
   // Has its own stored count only from version 22 on. Below that, one count serves rotations and
   // translations, so both lists must have the same length.
   std::vector<V3> nodeTranslations;
   std::vector<float> uniformScales;
   std::vector<V3> alignedScales, arbitraryFactors;
   // Shares the stored count of arbitraryFactors and must match its length.
   std::vector<Q16> arbitraryRots;
   std::vector<V3> groundTranslations;
   // Shares the stored count of groundTranslations and must match its length.
   std::vector<Q16> groundRotations;
   /// visibility (float bits), frame, material frame
   std::vector<std::vector<uint32_t>> objectStates = {{0x3F800000u, 0, 0}};
   std::vector<int32_t> decalStates;
   std::vector<std::pair<uint32_t, float>> triggers;
   /// name, subtree, objectDetail, size (float bits), two stored words, polyCount
   std::vector<std::vector<uint32_t>> details = {{2, 0, 0, 0x42800000u, 0xBF800000u, 0xBF800000u, 0}};
   std::vector<MeshDesc> meshes = {MeshDesc()};
   std::vector<std::string> names = {"root", "box", "detail0"};
   int32_t smallestVisibleSize = 0, smallestVisibleDetail = 0;
   // The radius is the square root of 3, the distance from the centre to a corner of the default
   // bounds.
   float radius = 1.7320508f, tubeRadius = 1.0f;
   float center[3] = {0, 0, 0};
   float bounds[6] = {-1, -1, -1, 1, 1, 1};
   std::vector<SequenceDesc> sequences;
   uint8_t materialListVersion = 1;
   std::vector<MaterialDesc> materials;
   // Versions 22 and below.
   std::vector<MeshDesc> skins;
   // One value per detail is written from each list. Details beyond the end of a list get 0, so
   // both may stay empty.
   std::vector<int32_t> detailFirstSkin, detailSkinCount;
   /// Header values written in place of the real ones when not -1.
   int64_t nodeCountOverride = -1, meshCountOverride = -1, nameCountOverride = -1, sequenceCountOverride = -1;
   // These replace header words only. The areas are still laid out at their real places, so an
   // altered start points into the wrong data.
   int64_t bufferSizeOverride = -1, start16Override = -1, start8Override = -1;
   int64_t nodeRotationCountOverride = -1, materialCountOverride = -1;
};

/// The three areas being written and the guard counter.
class AreaWriter
{
public:
   std::vector<uint32_t> w32;
   std::vector<uint16_t> w16;
   std::vector<uint8_t> w8;
   // Number of the next guard, counted from 0 across the whole buffer, meshes included.
   uint32_t guards = 0;

   void word(uint32_t v) { w32.push_back(v); }
   // Takes 64 bits so that container sizes and overrides can share it, and keeps the low 32: both
   // -1 and 4294967295 are stored as 0xFFFFFFFF.
   void sword(int64_t v) { w32.push_back(uint32_t(int32_t(v))); }
   void f32(float f)
   {
      uint32_t v;
      std::memcpy(&v, &f, 4);
      w32.push_back(v);
   }
   void half(uint16_t v) { w16.push_back(v); }
   void byte(uint8_t v) { w8.push_back(v); }
   // Puts the same number into the three areas, cut to each width, so a reader that has taken too
   // much or too little from one area finds a wrong value there. Guard 256 is 256, 256 and 0 in
   // the byte area.
   void guard()
   {
      w32.push_back(guards);
      w16.push_back(uint16_t(guards));
      w8.push_back(uint8_t(guards));
      guards++;
   }
   void point(const V3& p)
   {
      f32(p.x);
      f32(p.y);
      f32(p.z);
   }
   void quat(const Q16& q)
   {
      half(uint16_t(q.x));
      half(uint16_t(q.y));
      half(uint16_t(q.z));
      half(uint16_t(q.w));
   }
};

// Shifts the value out low byte first, so the file is little-endian on any host: 0x01020304
// becomes 04 03 02 01.
inline void put32(std::string& out, uint32_t v)
{
   for (int i = 0; i < 4; i++)
      out.push_back(char((v >> (8 * i)) & 0xFF));
}

inline void putF32(std::string& out, float f)
{
   uint32_t v;
   std::memcpy(&v, &f, 4);
   put32(out, v);
}

// Writes one mesh into the shared areas. Skins pass withType as false because their list stores no
// type word, yet m.type still picks the body, so a skin's desc must have type 1 to agree with
// Walker. A decal body takes one guard, a common body two, and a skinned or sorted one three.
inline void writeMeshBody(AreaWriter& a, const MeshDesc& m, uint32_t version, bool withType)
{
   if (withType)
      a.word(m.type);
   // The decal body shares nothing with the common one: it has no opening guard and returns after
   // its single closing one.
   if (m.type == 2)
   {
      // Decal body.
      a.sword(m.primCountOverride >= 0 ? m.primCountOverride : int64_t(m.prims.size()));
      for (const PrimDesc& p : m.prims)
      {
         a.half(p.start);
         a.half(p.count);
         a.word(p.material);
      }
      a.sword(m.indexCountOverride >= 0 ? m.indexCountOverride : int64_t(m.indices.size()));
      for (uint16_t i : m.indices)
         a.half(i);
      a.sword(int64_t(m.startPrimitive.size()));
      for (int32_t s : m.startPrimitive)
         a.sword(s);
      for (float f : m.texGenS)
         a.f32(f);
      for (float f : m.texGenT)
         a.f32(f);
      a.sword(m.materialIndex);
      a.guard();
      return;
   }
   a.guard();
   a.sword(m.frameCount);
   a.sword(m.matFrameCount);
   a.sword(m.parent);
   for (float f : m.bounds)
      a.f32(f);
   for (float f : m.center)
      a.f32(f);
   a.sword(m.radius);
   a.sword(m.vertexCountOverride >= 0 ? m.vertexCountOverride : int64_t(m.verts.size()));
   // The count above is written even for a mesh with a parent, so a reader must look at parent
   // before it takes any vertices.
   if (m.parent < 0)
      for (const V3& v : m.verts)
         a.point(v);
   a.sword(int64_t(m.tverts.size() / 2));
   if (m.parent < 0)
      for (float f : m.tverts)
         a.f32(f);
   if (m.parent < 0)
   {
      for (const V3& n : m.normals)
         a.point(n);
      // One zero byte per vertex goes to the 8-bit area from version 22 on. Its number follows
      // verts, not normals.
      if (version >= 22)
         for (size_t i = 0; i < m.verts.size(); i++)
            a.byte(0);
   }
   a.sword(m.primCountOverride >= 0 ? m.primCountOverride : int64_t(m.prims.size()));
   for (const PrimDesc& p : m.prims)
      a.word(p.material);
   // A second loop gives the same bytes as one combined loop would, since materials go to the
   // 32-bit area and start and count to the 16-bit one.
   for (const PrimDesc& p : m.prims)
   {
      a.half(p.start);
      a.half(p.count);
   }
   a.sword(m.indexCountOverride >= 0 ? m.indexCountOverride : int64_t(m.indices.size()));
   for (uint16_t i : m.indices)
      a.half(i);
   a.sword(int64_t(m.merge.size()));
   for (uint16_t i : m.merge)
      a.half(i);
   a.sword(m.vertsPerFrame);
   a.word(m.flags);
   a.guard();
   if (m.type == 1)
   {
      a.sword(int64_t(m.initialVerts.size()));
      // As in the common part, a parent suppresses the arrays but not the counts, so with a parent
      // the four counts follow one another directly.
      if (m.parent < 0)
      {
         for (const V3& v : m.initialVerts)
            a.point(v);
         for (const V3& n : m.initialNorms)
            a.point(n);
         if (version >= 22)
            for (size_t i = 0; i < m.initialVerts.size(); i++)
               a.byte(0);
      }
      a.sword(int64_t(m.transforms.size()));
      if (m.parent < 0)
         for (const auto& t : m.transforms)
            for (float f : t)
               a.f32(f);
      a.sword(int64_t(m.weights.size()));
      if (m.parent < 0)
      {
         for (int32_t v : m.vertexIndex)
            a.sword(v);
         for (int32_t b : m.boneIndex)
            a.sword(b);
         for (float w : m.weights)
            a.f32(w);
      }
      a.sword(int64_t(m.nodeIndex.size()));
      if (m.parent < 0)
         for (int32_t n : m.nodeIndex)
            a.sword(n);
      a.guard();
   }
   else if (m.type == 3)
   {
      // A cluster takes 8 words: start and end, three for the normal, k, front and back.
      a.sword(int64_t(m.clusters.size()));
      for (const ClusterDesc& c : m.clusters)
      {
         a.sword(c.start);
         a.sword(c.end);
         a.point(c.normal);
         a.f32(c.k);
         a.sword(c.front);
         a.sword(c.back);
      }
      // The four lists are stored one after another, each behind its own count. Walker only
      // follows the counts, so it would not notice a changed order here.
      for (const std::vector<int32_t>* list :
           {&m.clusterStart, &m.frameFirstVertex, &m.frameVertexCount, &m.frameFirstTexCoord})
      {
         a.sword(int64_t(list->size()));
         for (int32_t v : *list)
            a.sword(v);
      }
      // The flag fills a whole 32-bit word, not a byte of the 8-bit area.
      a.word(m.writesDepth ? 1 : 0);
      a.guard();
   }
}

// Stores a zero word, the number of words, then the words themselves. An empty set still takes 8
// bytes.
inline void writeSet(std::string& out, const std::vector<uint32_t>& words)
{
   put32(out, 0);
   put32(out, uint32_t(words.size()));
   for (uint32_t w : words)
      put32(out, w);
}

/// Appends a shape material list of the given shape file version.
inline void writeMaterialList(std::string& out, const std::vector<MaterialDesc>& materials, uint32_t v,
                              uint8_t listVersion = 1, int64_t countOverride = -1)
{
   // After the version byte, the count and the names, each property is stored as a column over the
   // materials and not as a record per material.
   out.push_back(char(listVersion));
   put32(out, countOverride >= 0 ? uint32_t(countOverride) : uint32_t(materials.size()));
   for (const MaterialDesc& m : materials)
   {
      // The length is a single byte, so a name must stay within 255 characters.
      out.push_back(char(m.name.size()));
      out += m.name;
   }
   if (v >= 2)
      for (const MaterialDesc& m : materials)
         put32(out, m.flags);
   if (v >= 5)
   {
      // A negative reflectance becomes the index of the material itself: the third material with
      // -1 is stored as 2.
      for (size_t i = 0; i < materials.size(); i++)
         put32(out, uint32_t(materials[i].reflectance < 0 ? int32_t(i) : materials[i].reflectance));
      for (const MaterialDesc& m : materials)
         put32(out, uint32_t(m.bump));
      for (const MaterialDesc& m : materials)
         put32(out, uint32_t(m.detail));
   }
   if (v >= 12)
      for (const MaterialDesc& m : materials)
         putF32(out, m.detailScale);
   if (v >= 21)
      for (const MaterialDesc& m : materials)
         putF32(out, m.reflection);
}

/// The bytes of a ".kqf" file for the desc.
inline std::string writeShape(const ShapeDesc& s)
{
   const uint32_t v = s.version;
   AreaWriter a;
   const int64_t nodeCount = s.nodeCountOverride >= 0 ? s.nodeCountOverride : int64_t(s.nodes.size());
   a.sword(nodeCount);
   a.sword(int64_t(s.objects.size()));
   a.sword(int64_t(s.decals.size()));
   a.sword(int64_t(s.subtrees.size()));
   a.sword(int64_t(s.ifls.size()));
   // From version 22 on the key tables have a count each. Below that there is a single count which
   // also includes one entry per node: 10 rotation keys and 2 nodes are stored as 12, and Walker
   // subtracts the nodes again.
   if (v >= 22)
   {
      a.sword(s.nodeRotationCountOverride >= 0 ? s.nodeRotationCountOverride : int64_t(s.nodeRotations.size()));
      a.sword(int64_t(s.nodeTranslations.size()));
      a.sword(int64_t(s.uniformScales.size()));
      a.sword(int64_t(s.alignedScales.size()));
      a.sword(int64_t(s.arbitraryFactors.size()));
   }
   else
      a.sword(int64_t(s.nodeRotations.size() + s.nodes.size()));
   if (v >= 24)
      a.sword(int64_t(s.groundTranslations.size()));
   a.sword(int64_t(s.objectStates.size()));
   a.sword(int64_t(s.decalStates.size()));
   a.sword(int64_t(s.triggers.size()));
   a.sword(int64_t(s.details.size()));
   a.sword(s.meshCountOverride >= 0 ? s.meshCountOverride : int64_t(s.meshes.size()));
   if (v <= 22)
      a.sword(int64_t(s.skins.size()));
   a.sword(s.nameCountOverride >= 0 ? s.nameCountOverride : int64_t(s.names.size()));
   a.sword(s.smallestVisibleSize);
   a.sword(s.smallestVisibleDetail);
   a.guard();
   a.f32(s.radius);
   a.f32(s.tubeRadius);
   for (float f : s.center)
      a.f32(f);
   for (float f : s.bounds)
      a.f32(f);
   a.guard();
   // The guard is written after each table even if it is empty, so guard numbers do not depend on
   // the counts.
   for (const auto* table : {&s.nodes, &s.objects, &s.decals, &s.ifls})
   {
      for (const auto& record : *table)
         for (int32_t w : record)
            a.sword(w);
      a.guard();
   }
   // Subtrees are stored by column, in two halves with a guard after each. For two subtrees the
   // first half is both firstNode values, both firstObject values, then both firstDecal values.
   for (int half = 0; half < 2; half++)
   {
      for (int k = 0; k < 3; k++)
         for (const auto& st : s.subtrees)
            a.sword(st[size_t(half * 3 + k)]);
      a.guard();
   }
   // Rotations go to the 16-bit area and translations to the 32-bit one. What has to hold is that
   // defaults come before keys within each area.
   for (const Q16& q : s.defaultRotations)
      a.quat(q);
   for (const V3& p : s.defaultTranslations)
      a.point(p);
   for (const V3& p : s.nodeTranslations)
      a.point(p);
   for (const Q16& q : s.nodeRotations)
      a.quat(q);
   a.guard();
   if (v >= 22)
   {
      for (float f : s.uniformScales)
         a.f32(f);
      for (const V3& p : s.alignedScales)
         a.point(p);
      for (const V3& p : s.arbitraryFactors)
         a.point(p);
      for (const Q16& q : s.arbitraryRots)
         a.quat(q);
      a.guard();
   }
   if (v >= 24)
   {
      for (const V3& p : s.groundTranslations)
         a.point(p);
      for (const Q16& q : s.groundRotations)
         a.quat(q);
      a.guard();
   }
   for (const auto& st : s.objectStates)
      for (uint32_t w : st)
         a.word(w);
   a.guard();
   for (int32_t d : s.decalStates)
      a.sword(d);
   a.guard();
   for (const auto& t : s.triggers)
   {
      a.word(t.first);
      a.f32(t.second);
   }
   a.guard();
   for (const auto& d : s.details)
      for (uint32_t w : d)
         a.word(w);
   a.guard();
   for (const MeshDesc& m : s.meshes)
      writeMeshBody(a, m, v, true);
   a.guard();
   // Names are stored back to back with no lengths, so the zero byte is what separates them, and a
   // name must not contain one.
   for (const std::string& n : s.names)
   {
      for (char c : n)
         a.byte(uint8_t(c));
      a.byte(0);
   }
   a.guard();
   if (v <= 22)
   {
      // The first-skin values of the details come as one block, then their skin counts as another.
      for (size_t i = 0; i < s.details.size(); i++)
         a.sword(i < s.detailFirstSkin.size() ? s.detailFirstSkin[i] : 0);
      for (size_t i = 0; i < s.details.size(); i++)
         a.sword(i < s.detailSkinCount.size() ? s.detailSkinCount[i] : 0);
      a.guard();
      for (const MeshDesc& m : s.skins)
         writeMeshBody(a, m, v, false);
      a.guard();
   }

   // The 16-bit and 8-bit areas are padded to whole words.
   std::vector<uint16_t> w16 = a.w16;
   if (w16.size() % 2)
      w16.push_back(0);
   std::vector<uint8_t> w8 = a.w8;
   while (w8.size() % 4)
      w8.push_back(0);
   // Starts and size are in 32-bit words counted from the end of the header. With 100 words, 51
   // halves and 9 bytes, padding gives 52 and 12, so start16 is 100, start8 is 126 and size is
   // 129.
   const uint32_t start16 = uint32_t(a.w32.size());
   const uint32_t start8 = start16 + uint32_t(w16.size() / 2);
   const uint32_t size = start8 + uint32_t(w8.size() / 4);

   std::string out;
   // The version takes the low bits and the exporter the upper 16, so the version must stay below
   // 256 for Walker, which reads only the low byte.
   put32(out, (s.exporter << 16) | v);
   put32(out, s.bufferSizeOverride >= 0 ? uint32_t(s.bufferSizeOverride) : size);
   put32(out, s.start16Override >= 0 ? uint32_t(s.start16Override) : start16);
   put32(out, s.start8Override >= 0 ? uint32_t(s.start8Override) : start8);
   for (uint32_t w : a.w32)
      put32(out, w);
   for (uint16_t h : w16)
   {
      out.push_back(char(h & 0xFF));
      out.push_back(char(h >> 8));
   }
   for (uint8_t b : w8)
      out.push_back(char(b));

   // From here on the data lies outside the buffer: it is a plain byte stream with no guards, and
   // size does not include it.
   put32(out, s.sequenceCountOverride >= 0 ? uint32_t(s.sequenceCountOverride) : uint32_t(s.sequences.size()));
   for (const SequenceDesc& q : s.sequences)
   {
      put32(out, uint32_t(q.name));
      if (v >= 22)
         put32(out, q.flags);
      put32(out, uint32_t(q.keyframes));
      putF32(out, q.duration);
      // Older versions have no flags word. The three bits are spread over one byte each, placed
      // after the duration.
      if (v <= 21)
      {
         out.push_back(char((q.flags & 8) ? 1 : 0));
         out.push_back(char((q.flags & 0x10) ? 1 : 0));
         out.push_back(char((q.flags & 0x20) ? 1 : 0));
      }
      put32(out, uint32_t(q.priority));
      put32(out, uint32_t(q.firstGround));
      put32(out, uint32_t(q.groundCount));
      // Versions below 22 have no base for translation or scale, just as their sets for these two
      // are left out further down.
      if (v >= 22)
         for (int32_t w : {q.baseRotation, q.baseTranslation, q.baseScale, q.baseObjectState, q.baseDecalState})
            put32(out, uint32_t(w));
      else
         for (int32_t w : {q.baseRotation, q.baseObjectState, q.baseDecalState})
            put32(out, uint32_t(w));
      put32(out, uint32_t(q.firstTrigger));
      put32(out, uint32_t(q.triggerCount));
      putF32(out, q.iflOffset);
      // Stored order: rotation, [translation, scale], decal, ifl, visibility, frame, material frame.
      writeSet(out, q.sets[0]);
      if (v >= 22)
      {
         writeSet(out, q.sets[1]);
         writeSet(out, q.sets[2]);
      }
      for (int k : {3, 4, 5, 6, 7})
         writeSet(out, q.sets[k]);
   }

   writeMaterialList(out, s.materials, v, s.materialListVersion, s.materialCountOverride);
   return out;
}

// ---- The guard-checking walker ----------------------------------------------------------------

/// Walks a file's buffer by the layout, checking each guard's value; reports the
/// elements of each area it consumed.
class Walker
{
public:
   // Turns false at the first failure and stays so. The reading loops test it, which ends the walk
   // quickly even with absurd counts.
   bool ok = true;
   std::string error;
   // These are also the read cursors, counted in elements of their area and not in bytes.
   uint32_t words = 0, halfs = 0, bytes = 0;

   // Keeps a reference to the string, so the string must outlive the walker and a temporary must
   // not be passed.
   explicit Walker(const std::string& file) : mFile(file) {}

   // Reads the counts first, then passes over the arrays they describe. Cursors and guard number
   // are not reset, so a Walker serves for one walk.
   bool walk()
   {
      mVersion = u32At(0) & 0xFF;
      const uint32_t size = u32At(4);
      mStart16 = u32At(8);
      mStart8 = u32At(12);
      mBase = 16;
      mEnd32 = mStart16;
      // The header gives word positions, while the limits are in elements. Starts of 100 and 126
      // with a size of 129 give 52 halves and 12 bytes, padding included.
      mEnd16 = (mStart8 - mStart16) * 2;
      mEnd8 = (size - mStart8) * 4;
      const uint32_t v = mVersion;
      const int32_t nodeCount = s32();
      const int32_t objectCount = s32();
      const int32_t decalCount = s32();
      const int32_t subtreeCount = s32();
      const int32_t iflCount = s32();
      int32_t rot, trans, uni = 0, ali = 0, arb = 0, ground = 0;
      if (v >= 22)
      {
         rot = s32();
         trans = s32();
         uni = s32();
         ali = s32();
         arb = s32();
      }
      else
         rot = trans = s32() - nodeCount;
      if (v >= 24)
         ground = s32();
      // The initialisers run from left to right, so these reads follow the stored order.
      // Reordering the names would mix up the counts.
      const int32_t objectStates = s32(), decalStates = s32(), triggers = s32(), details = s32(), meshes = s32();
      const int32_t skins = v <= 22 ? s32() : 0;
      const int32_t nameCount = s32();
      skip32(2);
      guard();
      // Two radii, three floats of the centre and six of the bounds.
      skip32(11);
      guard();
      skip32(uint32_t(nodeCount) * 5);
      guard();
      skip32(uint32_t(objectCount) * 6);
      guard();
      skip32(uint32_t(decalCount) * 5);
      guard();
      skip32(uint32_t(iflCount) * 5);
      guard();
      skip32(uint32_t(subtreeCount) * 3);
      guard();
      skip32(uint32_t(subtreeCount) * 3);
      guard();
      // Mirrors the defaults and keys of the writer: a rotation is 4 halves and a translation 3
      // words.
      skip16(uint32_t(nodeCount) * 4);
      skip32(uint32_t(nodeCount) * 3);
      skip32(uint32_t(trans) * 3);
      skip16(uint32_t(rot) * 4);
      guard();
      if (v >= 22)
      {
         // A uniform scale is one word, an aligned scale three, and an arbitrary one three words
         // plus 4 halves of rotation.
         skip32(uint32_t(uni) + uint32_t(ali) * 3 + uint32_t(arb) * 3);
         skip16(uint32_t(arb) * 4);
         guard();
      }
      if (v >= 24)
      {
         skip32(uint32_t(ground) * 3);
         skip16(uint32_t(ground) * 4);
         guard();
      }
      skip32(uint32_t(objectStates) * 3);
      guard();
      skip32(uint32_t(decalStates));
      guard();
      skip32(uint32_t(triggers) * 2);
      guard();
      skip32(uint32_t(details) * 7);
      guard();
      for (int32_t i = 0; i < meshes && ok; i++)
         mesh(s32());
      guard();
      for (int32_t i = 0; i < nameCount && ok; i++)
         while (ok && u8() != 0)
         {
         }
      guard();
      if (v <= 22)
      {
         skip32(uint32_t(details) * 2);
         guard();
         // Skins have no type word in the file, so the skinned type is passed in.
         for (int32_t i = 0; i < skins && ok; i++)
            mesh(1);
         guard();
      }
      // Each area is used up to its padding.
      if (ok && (words != mEnd32 || mEnd16 - halfs > 1 || mEnd8 - bytes > 3))
         fail("areas not consumed: " + std::to_string(words) + "/" + std::to_string(mEnd32) + " " +
              std::to_string(halfs) + "/" + std::to_string(mEnd16) + " " + std::to_string(bytes) + "/" +
              std::to_string(mEnd8));
      return ok;
   }

private:
   const std::string& mFile;
   uint32_t mVersion = 0, mStart16 = 0, mStart8 = 0, mBase = 0;
   uint32_t mEnd32 = 0, mEnd16 = 0, mEnd8 = 0;
   uint32_t mGuard = 0;

   // Keeps the first message only, since later mismatches usually follow from the first.
   void fail(const std::string& what)
   {
      if (ok)
         error = what;
      ok = false;
   }
   // Gives 0 when fewer than 4 bytes remain at the offset. The copy uses the host's byte order, so
   // it matches put32 on little-endian hosts.
   uint32_t u32At(size_t offset) const
   {
      if (offset + 4 > mFile.size())
         return 0;
      uint32_t v;
      std::memcpy(&v, mFile.data() + offset, 4);
      return v;
   }
   uint32_t u32()
   {
      if (words >= mEnd32)
      {
         fail("32-bit area overrun");
         return 0;
      }
      return u32At(mBase + 4 * words++);
   }
   int32_t s32() { return int32_t(u32()); }
   uint16_t u16()
   {
      if (halfs >= mEnd16)
      {
         fail("16-bit area overrun");
         return 0;
      }
      uint16_t v;
      // The 16-bit area begins mStart16 words after the header: with a start of 100, the half at
      // index 3 is at byte 16 + 400 + 6 = 422.
      std::memcpy(&v, mFile.data() + mBase + 4 * mStart16 + 2 * halfs++, 2);
      return v;
   }
   uint8_t u8()
   {
      if (bytes >= mEnd8)
      {
         fail("8-bit area overrun");
         return 0;
      }
      return uint8_t(mFile[mBase + 4 * mStart8 + bytes++]);
   }
   // Steps element by element through u32 so that an overrun is caught at the first missing word.
   // A node count of -1 asks for 4294967291 words here, and the test of ok ends that loop at the
   // end of the area.
   void skip32(uint32_t n)
   {
      for (uint32_t i = 0; i < n && ok; i++)
         u32();
   }
   void skip16(uint32_t n)
   {
      for (uint32_t i = 0; i < n && ok; i++)
         u16();
   }
   // Reads from the three areas before comparing, so the cursors move on together. The values are
   // compared only while ok holds, which keeps an overrun from being reported as a wrong guard.
   void guard()
   {
      const uint32_t g32 = u32();
      const uint16_t g16 = u16();
      const uint8_t g8 = u8();
      if (ok && (g32 != mGuard || g16 != uint16_t(mGuard) || g8 != uint8_t(mGuard)))
         fail("guard " + std::to_string(mGuard) + " reads " + std::to_string(g32) + "/" + std::to_string(g16) +
              "/" + std::to_string(g8));
      mGuard++;
   }
   // Follows writeMeshBody for the given type. The counts are read even when a parent means that
   // their arrays are absent.
   void mesh(int32_t type)
   {
      if (type == 2)
      {
         const uint32_t p = u32();
         skip16(p * 2);
         skip32(p);
         const uint32_t q = u32();
         skip16(q);
         const uint32_t f = u32();
         // Covers the startPrimitive entries, 8 floats for each and the material index: one entry
         // makes 10 words.
         skip32(f + f * 8 + 1);
         guard();
         return;
      }
      guard();
      skip32(2);
      const int32_t parent = s32();
      // Six floats of bounds, three of the centre and the radius.
      skip32(10);
      const uint32_t n = u32();
      if (parent < 0)
         skip32(n * 3);
      const uint32_t m = u32();
      if (parent < 0)
         skip32(m * 2);
      if (parent < 0)
      {
         // Normals have no count, so the vertex count is used again, here and for the bytes below.
         skip32(n * 3);
         if (mVersion >= 22)
            for (uint32_t i = 0; i < n && ok; i++)
               u8();
      }
      const uint32_t p = u32();
      skip32(p);
      skip16(p * 2);
      const uint32_t q = u32();
      skip16(q);
      const uint32_t r = u32();
      skip16(r);
      skip32(2);
      guard();
      if (type == 1)
      {
         const uint32_t iv = u32();
         if (parent < 0)
         {
            // Each initial vertex has three words of position and three of normal. The two arrays
            // are skipped together because they are adjacent.
            skip32(iv * 6);
            if (mVersion >= 22)
               for (uint32_t i = 0; i < iv && ok; i++)
                  u8();
         }
         const uint32_t t = u32();
         if (parent < 0)
            skip32(t * 16);
         const uint32_t w = u32();
         // The weight count covers three parallel lists of one word per entry: vertex index, bone
         // index and weight.
         if (parent < 0)
            skip32(w * 3);
         const uint32_t nodes = u32();
         if (parent < 0)
            skip32(nodes);
         guard();
      }
      else if (type == 3)
      {
         skip32(u32() * 8);
         for (int k = 0; k < 4; k++)
            skip32(u32());
         u32();
         guard();
      }
   }
};

}  // namespace shapeTest

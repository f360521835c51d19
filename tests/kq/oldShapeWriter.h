/*
 * Turns plain descriptions into the bytes of old shape files and of sequence files. A test takes a
 * desc, whose defaults already describe something small and complete, changes what it needs and
 * passes it to writeOldShape or writeSequenceFile, which append the fields to one string in stream
 * order. The version in the desc decides which tables exist and how wide some fields are, and both
 * writers share putOldSequence for the older sequence records. Nothing is checked on the way, so a
 * desc with wrong indices or overridden counts reaches the loader as it stands.
 */
#pragma once
// Test writers for the streams the current ".kqf" layout does not cover: shape files
// of versions 13 to 18 (a plain stream of counted fields) and sequence files. Written
// from the stream layouts alone, sharing no code with the reader.
#include "shapeWriter.h"

#include <array>

namespace shapeTest {

struct OldShapeDesc
{
   // The defaults of this struct load as they are: one node, one object with one mesh, one subtree
   // and one detail level. Records refer to each other by index, so a test that adds or removes
   // entries must keep the other lists in step unless it wants a refusal.
   uint32_t version = 18;
   // Shares the first word of the file with the version and takes its upper 16 bits.
   uint32_t exporter = 0;
   // The radius is the square root of 3, the distance from the center to a corner of the bounds
   // below.
   float radius = 1.7320508f, tubeRadius = 1.0f;
   float center[3] = {0, 0, 0};
   float bounds[6] = {-1, -1, -1, 1, 1, 1};
   /// name, parent
   std::vector<std::array<int32_t, 2>> nodes = {{0, -1}};
   /// name, meshCount, firstMesh, node
   std::vector<std::array<int32_t, 4>> objects = {{1, 1, 0, 0}};
   /// name, meshCount, firstMesh, object
   std::vector<std::array<int32_t, 4>> decals;
   /// name, material slot
   std::vector<std::array<int32_t, 2>> ifls;
   /// first node, first object, first decal
   std::vector<std::array<int32_t, 3>> subtrees = {{0, 0, 0}};
   /// Versions 15 and below: mesh slots, negative for none.
   std::vector<int32_t> meshTable = {0};
   /// Versions 16 and below: first node state, object state, decal state.
   std::vector<std::array<int32_t, 3>> keyframeTable;
   /// The first nodes.size() states are the default transforms.
   std::vector<std::pair<Q16, V3>> nodeStates = {{Q16(), V3()}};
   /// visibility (float bits), frame, material frame
   std::vector<std::array<uint32_t, 3>> objectStates = {{0x3F800000u, 0, 0}};
   std::vector<int32_t> decalStates;
   std::vector<std::pair<uint32_t, float>> triggers;
   /// name, subtree, objectDetail; size
   std::vector<std::pair<std::array<int32_t, 3>, float>> details = {{{2, 0, 0}, 64.0f}};
   /// Versions 16 and below: the old first keyframe of each sequence.
   std::vector<SequenceDesc> sequences;
   // May be shorter than sequences; missing entries are written as 0.
   std::vector<int32_t> oldFirstKeyframes;
   /// Type 4 writes an empty slot.
   std::vector<MeshDesc> meshes = {MeshDesc()};
   // Found by position: the default node uses name 0, the object name 1 and the detail level name
   // 2. Tests that append a name therefore get index 3.
   std::vector<std::string> names = {"root", "box", "detail0"};
   // When false, the flag word is written as 0 and no list follows, whatever materials holds.
   bool hasMaterials = true;
   std::vector<MaterialDesc> materials;
   // Written after the materials and without a type word. The desc still needs type 1, because
   // putOldMesh goes by it to add the bone data.
   std::vector<MeshDesc> skins;
   // One entry for each detail level, written only if there are skins; missing entries become 0.
   std::vector<int32_t> detailFirstSkin;
   /// Counts written in place of the real ones when not -1.
   int64_t nodeCountOverride = -1, sequenceCountOverride = -1, normalCountOverride = -1;
};

// Takes 64 bits so that sizes and overrides can be passed directly, and writes the low 32. A value
// of -1 comes out as 0xFFFFFFFF.
inline void putS(std::string& out, int64_t v)
{
   put32(out, uint32_t(int32_t(v)));
}

inline void putPoint(std::string& out, const V3& p)
{
   putF32(out, p.x);
   putF32(out, p.y);
   putF32(out, p.z);
}

// Low byte first: 0x1234 is written as 34 12.
inline void putHalf(std::string& out, uint16_t v)
{
   out.push_back(char(v & 0xFF));
   out.push_back(char(v >> 8));
}

inline void putQuat(std::string& out, const Q16& q)
{
   // The conversion to unsigned keeps the bit pattern, so negative components survive: -1 is
   // written as FF FF.
   for (int16_t c : {q.x, q.y, q.z, q.w})
      putHalf(out, uint16_t(c));
}

template <class T, class Put>
void putCounted(std::string& out, const std::vector<T>& items, Put put)
{
   // The count is written for an empty list too, because the reader expects it there. The put
   // callback gets just the item and has to capture the output string itself.
   putS(out, int64_t(items.size()));
   for (const T& item : items)
      put(item);
}

inline void putWords(std::string& out, const std::vector<int32_t>& words)
{
   putCounted(out, words, [&](int32_t w) { putS(out, w); });
}

/// An old mesh body: no parent, bounds or merge indices in the stream.
inline void putOldMesh(std::string& out, const MeshDesc& m, uint32_t v, int64_t normalCountOverride)
{
   // Before version 18, primitive ranges and indices take 32 bits each; from 18 on they take 16.
   const bool wide = v < 18;
   putS(out, m.frameCount);
   putS(out, m.matFrameCount);
   putCounted(out, m.verts, [&](const V3& p) { putPoint(out, p); });
   // The list is flat with two floats for each coordinate, so 6 floats give a count of 3.
   putS(out, int64_t(m.tverts.size() / 2));
   for (float f : m.tverts)
      putF32(out, f);
   // An override of 0 or more changes this count alone. The real normals still follow, so the
   // reader meets a count that disagrees with the data.
   putS(out, normalCountOverride >= 0 ? normalCountOverride : int64_t(m.normals.size()));
   for (const V3& n : m.normals)
      putPoint(out, n);
   putS(out, int64_t(m.prims.size()));
   for (const PrimDesc& p : m.prims)
   {
      if (wide)
      {
         put32(out, p.start);
         put32(out, p.count);
      }
      else
      {
         putHalf(out, p.start);
         putHalf(out, p.count);
      }
      // The material word keeps its 32 bits in both widths.
      put32(out, p.material);
   }
   putS(out, int64_t(m.indices.size()));
   for (uint16_t i : m.indices)
      wide ? put32(out, i) : putHalf(out, i);
   putS(out, m.vertsPerFrame);
   put32(out, m.flags);
   // What follows depends on the type, and the body itself carries no marker for it. The reader
   // must know the type beforehand, from the word writeOldShape puts in front or from the body's
   // place in the skin list.
   if (m.type == 1)
   {
      putCounted(out, m.initialVerts, [&](const V3& p) { putPoint(out, p); });
      putCounted(out, m.initialNorms, [&](const V3& p) { putPoint(out, p); });
      // Counts matrices, not floats: one bone gives 1, followed by 16 floats.
      putS(out, int64_t(m.transforms.size()));
      for (const auto& t : m.transforms)
         for (float f : t)
            putF32(out, f);
      putWords(out, m.vertexIndex);
      putWords(out, m.boneIndex);
      putWords(out, m.nodeIndex);
      // The weights come after the node indices, although they run parallel to the vertex and bone
      // indices before them.
      putCounted(out, m.weights, [&](float w) { putF32(out, w); });
   }
   else if (m.type == 3)
   {
      putS(out, int64_t(m.clusters.size()));
      for (const ClusterDesc& c : m.clusters)
      {
         putS(out, c.start);
         putS(out, c.end);
         putPoint(out, c.normal);
         putF32(out, c.k);
         putS(out, c.front);
         putS(out, c.back);
      }
      for (const auto* list : {&m.clusterStart, &m.frameFirstVertex, &m.frameVertexCount, &m.frameFirstTexCoord})
         putWords(out, *list);
      out.push_back(char(m.writesDepth ? 1 : 0));
   }
   else if (m.type == 2)
   {
      putWords(out, m.startPrimitive);
      // Versions 16 and below have no texture generation lists, so even their counts are left out.
      if (v >= 17)
         for (const auto* gen : {&m.texGenS, &m.texGenT})
            putCounted(out, *gen, [&](float f) { putF32(out, f); });
      putS(out, m.materialIndex);
   }
}

/// A stream sequence record of an old version; with a name index unless nameless.
inline void putOldSequence(std::string& out, const SequenceDesc& q, uint32_t v, int32_t oldFirst, bool withName = true)
{
   // A shape file stores an index into its names here. A sequence file has already written the
   // name as text and passes false.
   if (withName)
      putS(out, q.name);
   if (v >= 22)
      put32(out, q.flags);
   if (v <= 16)
   {
      // The old record holds a range in the keyframe table with the end excluded. A first keyframe
      // of 1 and 2 keyframes give 1 and 3, and the reader gets the count back as the difference.
      putS(out, oldFirst);
      putS(out, int64_t(oldFirst) + q.keyframes);
   }
   else
      putS(out, q.keyframes);
   putF32(out, q.duration);
   // These versions have no flag word: three of its bits become one byte each, 0 or 1, and other
   // bits of flags are not written.
   if (v <= 21)
      for (uint32_t bit : {8u, 0x10u, 0x20u})
         out.push_back(char((q.flags & bit) ? 1 : 0));
   putS(out, q.priority);
   putS(out, q.firstGround);
   putS(out, q.groundCount);
   // From 22 on there are five bases. Versions 17 to 21 have three, with none for translation or
   // scale, and earlier ones have none because the keyframe table supplies the starting states.
   if (v >= 22)
      for (int32_t w : {q.baseRotation, q.baseTranslation, q.baseScale, q.baseObjectState, q.baseDecalState})
         putS(out, w);
   else if (v >= 17)
      for (int32_t w : {q.baseRotation, q.baseObjectState, q.baseDecalState})
         putS(out, w);
   // This limit and those at 8, 11 and 6 below always hold for shape files of versions 13 to 18.
   // They matter for older sequence files.
   if (v >= 9)
   {
      putS(out, q.firstTrigger);
      putS(out, q.triggerCount);
   }
   if (v >= 8)
      putF32(out, q.iflOffset);
   writeSet(out, q.sets[0]);
   // Before version 22 there is just set 0 here, with no separate sets for translation and scale.
   if (v >= 22)
   {
      writeSet(out, q.sets[1]);
      writeSet(out, q.sets[2]);
   }
   // An empty set holds a place that the older layout has here, as does the one at the end.
   // Without it the following sets would be read one place too early.
   if (v <= 16)
      writeSet(out, {});
   if (v >= 11)
      writeSet(out, q.sets[3]);
   if (v >= 6)
      writeSet(out, q.sets[4]);
   for (int k : {5, 6, 7})
      writeSet(out, q.sets[k]);
   if (v <= 16)
      writeSet(out, {});
}

/// The bytes of an old ".kqf" file for the desc.
inline std::string writeOldShape(const OldShapeDesc& s)
{
   const uint32_t v = s.version;
   std::string out;
   // Exporter 115 with version 18 gives 0x00730012.
   put32(out, (s.exporter << 16) | v);
   putF32(out, s.radius);
   putF32(out, s.tubeRadius);
   for (float f : s.center)
      putF32(out, f);
   for (float f : s.bounds)
      putF32(out, f);

   putS(out, s.nodeCountOverride >= 0 ? s.nodeCountOverride : int64_t(s.nodes.size()));
   for (const auto& n : s.nodes)
   {
      putS(out, n[0]);
      putS(out, n[1]);
      // In these versions one extra byte follows each node record.
      if (v <= 16)
         out.push_back(0);
   }
   for (const auto* table : {&s.objects, &s.decals})
      putCounted(out, *table, [&](const std::array<int32_t, 4>& r) {
         for (int32_t w : r)
            putS(out, w);
      });
   putCounted(out, s.ifls, [&](const std::array<int32_t, 2>& r) {
      putS(out, r[0]);
      putS(out, r[1]);
   });

   putS(out, int64_t(s.subtrees.size()));
   // Subtrees are written by column: all first nodes, then all first objects, then all first
   // decals. Each column has its own count, the first one being written just before the loop.
   for (int k = 0; k < 3; k++)
   {
      if (k > 0)
         putS(out, int64_t(s.subtrees.size()));
      for (const auto& t : s.subtrees)
         putS(out, t[k]);
   }
   if (v <= 15)
      putWords(out, s.meshTable);
   if (v <= 16)
      putCounted(out, s.keyframeTable, [&](const std::array<int32_t, 3>& e) {
         for (int32_t w : e)
            putS(out, w);
      });
   // Rotation and translation are stored together, 8 + 12 = 20 bytes for each state.
   putCounted(out, s.nodeStates, [&](const std::pair<Q16, V3>& st) {
      putQuat(out, st.first);
      putPoint(out, st.second);
   });
   putCounted(out, s.objectStates, [&](const std::array<uint32_t, 3>& st) {
      for (uint32_t w : st)
         put32(out, w);
   });
   putWords(out, s.decalStates);
   putCounted(out, s.triggers, [&](const std::pair<uint32_t, float>& t) {
      put32(out, t.first);
      putF32(out, t.second);
   });
   putCounted(out, s.details, [&](const std::pair<std::array<int32_t, 3>, float>& d) {
      for (int32_t w : d.first)
         putS(out, w);
      putF32(out, d.second);
   });

   putS(out, s.sequenceCountOverride >= 0 ? s.sequenceCountOverride : int64_t(s.sequences.size()));
   for (size_t i = 0; i < s.sequences.size(); i++)
      putOldSequence(out, s.sequences[i], v, i < s.oldFirstKeyframes.size() ? s.oldFirstKeyframes[i] : 0);

   putS(out, int64_t(s.meshes.size()));
   for (const MeshDesc& m : s.meshes)
   {
      put32(out, m.type);
      // For type 4 the type word is the whole record.
      if (m.type != 4)
         putOldMesh(out, m, v, s.normalCountOverride);
   }
   putCounted(out, s.names, [&](const std::string& n) {
      putS(out, int64_t(n.size()));
      out += n;
   });
   put32(out, s.hasMaterials ? 1 : 0);
   if (s.hasMaterials)
      writeMaterialList(out, s.materials, v);
   putS(out, int64_t(s.skins.size()));
   // The normal count override is meant for the ordinary meshes, so skins are written with their
   // real count.
   for (const MeshDesc& m : s.skins)
      putOldMesh(out, m, v, -1);
   // The table of first skins has a count of its own, equal to the number of detail levels, and is
   // left out completely when there are no skins.
   if (!s.skins.empty())
   {
      putS(out, int64_t(s.details.size()));
      for (size_t d = 0; d < s.details.size(); d++)
         putS(out, d < s.detailFirstSkin.size() ? s.detailFirstSkin[d] : 0);
   }
   return out;
}

// ---- Sequence files ---------------------------------------------------------------------------

struct SequenceFileDesc
{
   // From 22 on the current record with separate key lists is written, below that the older
   // layout.
   uint32_t version = 24;
   std::vector<std::string> nodeNames = {"root"};
   // Just this number is written; no object states follow it.
   int32_t objectStateCount = 0;
   std::vector<std::array<int32_t, 3>> keyframeTable;
   std::vector<Q16> rotations;
   // Through version 21 these are paired with rotations by index: a missing one is written as a
   // default V3, and any beyond the rotations are left out.
   std::vector<V3> translations;
   std::vector<float> uniformScales;
   std::vector<V3> alignedScales;
   std::vector<Q16> arbitraryRots;
   // Written without a count, so its length must match arbitraryRots.
   std::vector<V3> arbitraryFactors;
   std::vector<V3> groundTranslations;
   // Has no count either and must be as long as groundTranslations.
   std::vector<Q16> groundRotations;
   // The text is what gets written as the name; the name index inside the SequenceDesc is not
   // used.
   std::vector<std::pair<std::string, SequenceDesc>> sequences = {{"walk", SequenceDesc()}};
   std::vector<int32_t> oldFirstKeyframes;
   std::vector<std::pair<uint32_t, float>> triggers;
   /// Written in place of the real counts when not -1.
   int64_t nameCountOverride = -1, sequenceCountOverride = -1, rotationCountOverride = -1;
};

inline void putName(std::string& out, const std::string& name)
{
   // The length goes first and no terminator follows, so a name may contain a zero byte.
   putS(out, int64_t(name.size()));
   out += name;
}

inline std::string writeSequenceFile(const SequenceFileDesc& f)
{
   const uint32_t v = f.version;
   std::string out;
   put32(out, v);
   putS(out, f.nameCountOverride >= 0 ? f.nameCountOverride : int64_t(f.nodeNames.size()));
   for (const std::string& n : f.nodeNames)
      putName(out, n);
   put32(out, 0);
   putS(out, f.objectStateCount);
   if (v <= 16)
      putCounted(out, f.keyframeTable, [&](const std::array<int32_t, 3>& e) {
         for (int32_t w : e)
            putS(out, w);
      });
   if (v <= 21)
   {
      // One count covers both parts, since each rotation is followed directly by its translation.
      putS(out, int64_t(f.rotations.size()));
      for (size_t i = 0; i < f.rotations.size(); i++)
      {
         putQuat(out, f.rotations[i]);
         putPoint(out, i < f.translations.size() ? f.translations[i] : V3());
      }
   }
   else
   {
      // Here rotations and translations have separate counts and may differ in length.
      putS(out, f.rotationCountOverride >= 0 ? f.rotationCountOverride : int64_t(f.rotations.size()));
      for (const Q16& q : f.rotations)
         putQuat(out, q);
      putCounted(out, f.translations, [&](const V3& p) { putPoint(out, p); });
      putCounted(out, f.uniformScales, [&](float s) { putF32(out, s); });
      putCounted(out, f.alignedScales, [&](const V3& p) { putPoint(out, p); });
      putCounted(out, f.arbitraryRots, [&](const Q16& q) { putQuat(out, q); });
      for (const V3& p : f.arbitraryFactors)
         putPoint(out, p);
      putCounted(out, f.groundTranslations, [&](const V3& p) { putPoint(out, p); });
      for (const Q16& q : f.groundRotations)
         putQuat(out, q);
   }
   put32(out, 0);
   putS(out, f.sequenceCountOverride >= 0 ? f.sequenceCountOverride : int64_t(f.sequences.size()));
   for (size_t i = 0; i < f.sequences.size(); i++)
   {
      putName(out, f.sequences[i].first);
      if (v >= 22)
      {
         // The current record: flags and all five bases.
         const SequenceDesc& q = f.sequences[i].second;
         put32(out, q.flags);
         putS(out, q.keyframes);
         putF32(out, q.duration);
         for (int32_t w : {q.priority, q.firstGround, q.groundCount, q.baseRotation, q.baseTranslation, q.baseScale,
                           q.baseObjectState, q.baseDecalState, q.firstTrigger, q.triggerCount})
            putS(out, w);
         putF32(out, q.iflOffset);
         for (const auto& set : q.sets)
            writeSet(out, set);
      }
      else
         putOldSequence(out, f.sequences[i].second, v, i < f.oldFirstKeyframes.size() ? f.oldFirstKeyframes[i] : 0,
                        false);
   }
   // Versions below 9 have no triggers, in step with putOldSequence, which leaves out the trigger
   // range for them.
   if (v >= 9)
      putCounted(out, f.triggers, [&](const std::pair<uint32_t, float>& t) {
         put32(out, t.first);
         putF32(out, t.second);
      });
   return out;
}

}  // namespace shapeTest

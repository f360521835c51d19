// Sequence files: animation sequences added to a loaded shape by node name. A file
// that fails a check leaves the shape as it was before it.
#include "console/console.h"
#include "platform/stream.h"
#include "kq/kqCheckedInput.h"
#include "kq/kqKeyOrder.h"
#include "kq/kqShape.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr U32 MaxNameLength = 255;

/// The stream of a sequence file.
using ImportInput = KQCheckedInput;

/// Sizes of everything an import appends to, to put the shape back on failure.
struct ShapeMark
{
   U32 names, sequences, rotations, translations, uniform, aligned, arbitraryRots, arbitraryFactors, groundRots,
      groundTranslations, triggers;

   explicit ShapeMark(const KQShape& s)
      : names(s.names.size()), sequences(s.sequences.size()), rotations(s.nodeRotations.size()),
        translations(s.nodeTranslations.size()), uniform(s.nodeUniformScales.size()),
        aligned(s.nodeAlignedScales.size()), arbitraryRots(s.nodeArbitraryScaleRots.size()),
        arbitraryFactors(s.nodeArbitraryScaleFactors.size()), groundRots(s.groundRotations.size()),
        groundTranslations(s.groundTranslations.size()), triggers(s.triggers.size())
   {
   }
   void restore(KQShape& s) const
   {
      s.names.setSize(names);
      s.sequences.setSize(sequences);
      s.nodeRotations.setSize(rotations);
      s.nodeTranslations.setSize(translations);
      s.nodeUniformScales.setSize(uniform);
      s.nodeAlignedScales.setSize(aligned);
      s.nodeArbitraryScaleRots.setSize(arbitraryRots);
      s.nodeArbitraryScaleFactors.setSize(arbitraryFactors);
      s.groundRotations.setSize(groundRots);
      s.groundTranslations.setSize(groundTranslations);
      s.triggers.setSize(triggers);
   }
};

/// base + offset when it fits an S32.
bool moveIndex(S32* index, S64 offset)
{
   const S64 moved = S64(*index) + offset;
   if (moved < -0x80000000LL || moved > 0x7FFFFFFF)
      return false;
   *index = S32(moved);
   return true;
}

/// The index of a name in the shape's table, interned and appended when absent.
S32 internName(KQShape& shape, const char* name)
{
   const S32 found = shape.findName(name);
   if (found >= 0)
      return found;
   shape.names.push_back(StringTable->insert(name));
   return S32(shape.names.size() - 1);
}

}  // namespace

// ---- Old key order ----------------------------------------------------------------------------

bool KQShape::reorderOldKeys(Sequence& seq, S32 nodeState, S32 objectState, S32 decalState)
{
   U32 members[3];
   kqSetOldBases(seq, nodeState, objectState, decalState, members);
   const S32 k = seq.keyframeCount;
   return k >= 0 &&
          kqTransposeKeys(nodeRotations.address(), nodeRotations.size(), seq.baseRotation, members[0], k) &&
          kqTransposeKeys(nodeTranslations.address(), nodeTranslations.size(), seq.baseTranslation, members[0], k) &&
          kqTransposeKeys(objectStates.address(), objectStates.size(), seq.baseObjectState, members[1], k) &&
          kqTransposeKeys(decalStates.address(), decalStates.size(), seq.baseDecalState, members[2], k);
}

// ---- Import -----------------------------------------------------------------------------------

namespace {

struct ImportState
{
   S32 version = 0;
   U32 fileNodeCount = 0;
   Vector<S32> nodeMap;
   Vector<S32> keyframeTable;
   Vector<S32> oldFirst;
};

void badSequenceFile()
{
   Con::errorf("Sequence import failed:  bad sequence file.");
}

}  // namespace

bool KQShape::importSequences(Stream& stream)
{
   if (!StringTable)
      return false;
   ImportInput in(stream);
   const ShapeMark mark(*this);
   const S32 savedVersion = kqCurrentReadVersion();
   ImportState st;
   auto failed = [&]() {
      mark.restore(*this);
      kqSetCurrentReadVersion(savedVersion);
      return false;
   };

   const U32 version = in.word();
   if (!in.ok())
   {
      badSequenceFile();
      return failed();
   }
   if (version > U32(MaxVersion))
   {
      Con::errorf("Sequence import failed:  shape exporter newer than running executable.");
      return failed();
   }
   st.version = S32(version);
   kqSetCurrentReadVersion(st.version);

   // Node names: the k-th occurrence of a name maps to the k-th node of that name.
   st.fileNodeCount = in.count(4);
   st.nodeMap.setSize(st.fileNodeCount);
   Vector<S32> fileNames;
   fileNames.setSize(st.fileNodeCount);
   for (U32 j = 0; j < st.fileNodeCount; j++)
   {
      char name[MaxNameLength + 1];
      if (!in.name(name))
      {
         badSequenceFile();
         return failed();
      }
      const S32 nameIndex = internName(*this, name);
      fileNames[j] = nameIndex;
      U32 occurrence = 0;
      for (U32 i = 0; i < j; i++)
         occurrence += fileNames[i] == nameIndex;
      S32 node = -1;
      U32 seen = 0;
      for (U32 n = 0; n < nodes.size() && node < 0; n++)
         if (nodes[n].nameIndex == nameIndex || (nodes[n].nameIndex >= 0 && strcasecmp(getName(nodes[n].nameIndex), name) == 0))
         {
            if (seen == occurrence)
               node = S32(n);
            seen++;
         }
      if (node < 0 && seen == 0)
      {
         Con::errorf("Sequence import failed:  sequence node \"%s\" not found in base shape.", name);
         return failed();
      }
      if (node < 0)
      {
         Con::errorf("Sequence import failed: sequence node \"%s\" duplicated more in sequence than in shape.", name);
         return failed();
      }
      st.nodeMap[j] = node;
   }
   if (!in.ok())
   {
      badSequenceFile();
      return failed();
   }
   in.word();
   const S32 fileObjectStates = S32(in.word());

   if (st.version <= 16)
   {
      const U32 count = in.count(12);
      st.keyframeTable.setSize(count * 3);
      const S64 nodeShift = S64(nodeRotations.size()) - st.fileNodeCount;
      const S64 objectShift = S64(objectStates.size()) - fileObjectStates;
      for (U32 i = 0; i < count && in.ok(); i++)
      {
         st.keyframeTable[i * 3] = S32(in.word());
         st.keyframeTable[i * 3 + 1] = S32(in.word());
         st.keyframeTable[i * 3 + 2] = S32(in.word());
         if (!moveIndex(&st.keyframeTable[i * 3], nodeShift) || !moveIndex(&st.keyframeTable[i * 3 + 1], objectShift))
            in.fail();
      }
   }

   // Key data.
   if (st.version <= 21)
   {
      const U32 count = in.count(20);
      const U32 at = nodeRotations.size();
      nodeRotations.setSize(at + count);
      nodeTranslations.setSize(nodeTranslations.size() + count);
      for (U32 i = 0; i < count && in.ok(); i++)
         if (!stream.read(sizeof(Quat16), &nodeRotations[at + i]) ||
             !stream.read(sizeof(Point3F), &nodeTranslations[mark.translations + i]))
            in.fail();
   }
   else
   {
      in.appendCounted(nodeRotations);
      in.appendCounted(nodeTranslations);
      in.appendCounted(nodeUniformScales);
      in.appendCounted(nodeAlignedScales);
      const U32 arbitrary = in.count(sizeof(Quat16) + sizeof(Point3F));
      in.append(nodeArbitraryScaleRots, arbitrary);
      in.append(nodeArbitraryScaleFactors, arbitrary);
      const U32 ground = in.count(sizeof(Quat16) + sizeof(Point3F));
      in.append(groundTranslations, ground);
      in.append(groundRotations, ground);
   }
   if (!in.ok())
   {
      badSequenceFile();
      return failed();
   }

   // Sequences.
   in.word();
   const U32 sequenceCount = in.count(20);
   st.oldFirst.setSize(sequenceCount);
   const S64 nodeOffset = st.version < 22 ? -S64(st.fileNodeCount) : 0;
   for (U32 i = 0; i < sequenceCount && in.ok(); i++)
   {
      char name[MaxNameLength + 1];
      if (!in.name(name))
         break;
      Sequence seq;
      if (!seq.read(stream, st.version, &st.oldFirst[i], false))
      {
         in.fail();
         break;
      }
      seq.nameIndex = internName(*this, name);
      const U32 scaleKind = seq.flags & AnyScale;
      const U32 oldScales = scaleKind & UniformScale   ? mark.uniform
                            : scaleKind & AlignedScale ? mark.aligned
                            : scaleKind & ArbitraryScale ? mark.arbitraryRots
                                                         : 0;
      bool moved = moveIndex(&seq.baseRotation, S64(mark.rotations) + nodeOffset) &&
                   moveIndex(&seq.baseTranslation, S64(mark.translations) + nodeOffset) &&
                   moveIndex(&seq.baseScale, oldScales) && moveIndex(&seq.firstTrigger, mark.triggers);
      // Before version 22 ground frames sit among the node keys (moved below).
      if (st.version >= 22)
         moved = moved && moveIndex(&seq.firstGroundFrame, mark.groundTranslations);
      // Node sets name file nodes; the shape's nodes replace them.
      for (KQIntegerSet* set : {&seq.rotationMatters, &seq.translationMatters, &seq.scaleMatters})
      {
         KQIntegerSet mapped;
         for (S32 j = set->start(); j < KQIntegerSet::Size; set->next(j))
         {
            if (U32(j) >= st.fileNodeCount)
               moved = false;
            else
               mapped.set(st.nodeMap[U32(j)]);
         }
         *set = mapped;
      }
      seq.computeDirtyFlags();
      if (!moved)
      {
         in.fail();
         break;
      }
      sequences.push_back(seq);
   }
   if (!in.ok())
   {
      badSequenceFile();
      return failed();
   }

   // Old ground frames leave the node keys.
   if (st.version <= 21)
      for (U32 i = mark.sequences; i < sequences.size(); i++)
      {
         // Counted from the start of the keys this import appended.
         Sequence& seq = sequences[i];
         const S64 first = S64(seq.firstGroundFrame) - st.fileNodeCount;
         const S64 count = seq.groundFrameCount;
         const S64 appended = S64(nodeRotations.size()) - mark.rotations;
         if (count < 0 || (count > 0 && (first < 0 || first + count > appended)))
         {
            badSequenceFile();
            return failed();
         }
         seq.firstGroundFrame = S32(groundTranslations.size());
         for (S64 k = 0; k < count; k++)
         {
            groundTranslations.push_back(nodeTranslations[U32(mark.translations + first + k)]);
            groundRotations.push_back(nodeRotations[U32(mark.rotations + first + k)]);
         }
         seq.baseScale = 0;
      }

   if (st.version >= 9)
   {
      const U32 count = in.count(8);
      const U32 at = triggers.size();
      triggers.setSize(at + count);
      for (U32 i = 0; i < count && in.ok(); i++)
         if (!stream.read(&triggers[at + i].state) || !stream.read(&triggers[at + i].position))
            in.fail();
   }
   if (!in.ok())
   {
      badSequenceFile();
      return failed();
   }

   // Version 16 and below: bases from the old keyframe table.
   for (U32 i = mark.sequences; st.version <= 16 && i < sequences.size(); i++)
   {
      const S32 first = st.oldFirst[i - mark.sequences];
      if (first < 0 || U64(first) * 3 >= st.keyframeTable.size())
      {
         badSequenceFile();
         return failed();
      }
      U32 members[3];
      const S32* entry = &st.keyframeTable[U32(first) * 3];
      kqSetOldBases(sequences[i], entry[0], entry[1], entry[2], members);
   }
   // What was appended meets the reader's rules; only then are old keys reordered.
   for (U32 i = mark.sequences; i < sequences.size(); i++)
      if (!validateSequence(sequences[i]))
      {
         badSequenceFile();
         return failed();
      }
   for (U32 i = mark.sequences; st.version <= 16 && i < sequences.size(); i++)
   {
      const Sequence& seq = sequences[i];
      reorderOldKeys(sequences[i], seq.baseRotation, seq.baseObjectState, seq.baseDecalState);
   }
   kqSetCurrentReadVersion(savedVersion);
   init();
   return true;
}

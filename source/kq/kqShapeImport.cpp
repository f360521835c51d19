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

bool badSequenceFile()
{
   Con::errorf("Sequence import failed:  bad sequence file.");
   return false;
}

}  // namespace

/// One sequence file appended to the shape, phase by phase in file order. Each phase
/// answers false after printing why the file is refused.
struct KQShape::SequenceImport
{
   KQShape& shape;
   Stream& stream;
   ImportInput in;
   const ShapeMark mark;
   S32 version = 0;
   U32 fileNodeCount = 0;
   /// The shape's node for each node of the file.
   Vector<S32> nodeMap;
   /// Version 16 and below: node, object and decal state bases per old keyframe entry.
   Vector<S32> keyframeTable;
   /// Version 16 and below: each read sequence's first keyframe table entry.
   Vector<S32> oldFirst;

   SequenceImport(KQShape& target, Stream& source) : shape(target), stream(source), in(source), mark(target) {}

   bool readVersion();
   bool mapNodes();
   S32 findNode(const char* name, S32 nameIndex, U32 occurrence, U32* seen) const;
   void readKeyframeTable();
   bool readKeys();
   bool readSequences();
   bool readSequence(U32 i);
   bool moveOldGroundFrames();
   bool readTriggers();
   bool finishSequences();
};

bool KQShape::importSequences(Stream& stream)
{
   if (!StringTable)
      return false;
   const S32 savedVersion = kqCurrentReadVersion();
   SequenceImport import(*this, stream);
   const bool read = import.readVersion() && import.mapNodes() && import.readKeys() && import.readSequences() &&
                     import.moveOldGroundFrames() && import.readTriggers() && import.finishSequences();
   kqSetCurrentReadVersion(savedVersion);
   if (!read)
   {
      import.mark.restore(*this);
      return false;
   }
   init();
   return true;
}

bool KQShape::SequenceImport::readVersion()
{
   const U32 word = in.word();
   if (!in.ok())
      return badSequenceFile();
   if (word > U32(MaxVersion))
   {
      Con::errorf("Sequence import failed:  shape exporter newer than running executable.");
      return false;
   }
   version = S32(word);
   kqSetCurrentReadVersion(version);
   return true;
}

bool KQShape::SequenceImport::mapNodes()
{
   // The k-th occurrence of a name maps to the k-th node of that name.
   fileNodeCount = in.count(4);
   nodeMap.setSize(fileNodeCount);
   Vector<S32> fileNames;
   fileNames.setSize(fileNodeCount);
   for (U32 j = 0; j < fileNodeCount; j++)
   {
      char name[MaxNameLength + 1];
      if (!in.name(name))
         return badSequenceFile();
      const S32 nameIndex = internName(shape, name);
      fileNames[j] = nameIndex;
      U32 occurrence = 0;
      for (U32 i = 0; i < j; i++)
         occurrence += fileNames[i] == nameIndex;
      U32 seen = 0;
      const S32 node = findNode(name, nameIndex, occurrence, &seen);
      if (node < 0 && seen == 0)
      {
         Con::errorf("Sequence import failed:  sequence node \"%s\" not found in base shape.", name);
         return false;
      }
      if (node < 0)
      {
         Con::errorf("Sequence import failed: sequence node \"%s\" duplicated more in sequence than in shape.", name);
         return false;
      }
      nodeMap[j] = node;
   }
   if (!in.ok())
      return badSequenceFile();
   return true;
}

/// The shape's node that is the given occurrence of a name, else -1; seen counts the
/// nodes of that name met on the way.
S32 KQShape::SequenceImport::findNode(const char* name, S32 nameIndex, U32 occurrence, U32* seen) const
{
   for (U32 n = 0; n < shape.nodes.size(); n++)
   {
      const S32 nodeName = shape.nodes[n].nameIndex;
      if (nodeName != nameIndex && !(nodeName >= 0 && strcasecmp(shape.getName(nodeName), name) == 0))
         continue;
      if ((*seen)++ == occurrence)
         return S32(n);
   }
   return -1;
}

void KQShape::SequenceImport::readKeyframeTable()
{
   in.word();
   const S32 fileObjectStates = S32(in.word());
   if (version > 16)
      return;
   const U32 count = in.count(12);
   keyframeTable.setSize(count * 3);
   const S64 nodeShift = S64(shape.nodeRotations.size()) - fileNodeCount;
   const S64 objectShift = S64(shape.objectStates.size()) - fileObjectStates;
   for (U32 i = 0; i < count && in.ok(); i++)
   {
      keyframeTable[i * 3] = S32(in.word());
      keyframeTable[i * 3 + 1] = S32(in.word());
      keyframeTable[i * 3 + 2] = S32(in.word());
      if (!moveIndex(&keyframeTable[i * 3], nodeShift) || !moveIndex(&keyframeTable[i * 3 + 1], objectShift))
         in.fail();
   }
}

bool KQShape::SequenceImport::readKeys()
{
   readKeyframeTable();
   if (version <= 21)
   {
      const U32 count = in.count(20);
      const U32 at = shape.nodeRotations.size();
      shape.nodeRotations.setSize(at + count);
      shape.nodeTranslations.setSize(shape.nodeTranslations.size() + count);
      for (U32 i = 0; i < count && in.ok(); i++)
         if (!stream.read(sizeof(Quat16), &shape.nodeRotations[at + i]) ||
             !stream.read(sizeof(Point3F), &shape.nodeTranslations[mark.translations + i]))
            in.fail();
   }
   else
   {
      in.appendCounted(shape.nodeRotations);
      in.appendCounted(shape.nodeTranslations);
      in.appendCounted(shape.nodeUniformScales);
      in.appendCounted(shape.nodeAlignedScales);
      const U32 arbitrary = in.count(sizeof(Quat16) + sizeof(Point3F));
      in.append(shape.nodeArbitraryScaleRots, arbitrary);
      in.append(shape.nodeArbitraryScaleFactors, arbitrary);
      const U32 ground = in.count(sizeof(Quat16) + sizeof(Point3F));
      in.append(shape.groundTranslations, ground);
      in.append(shape.groundRotations, ground);
   }
   if (!in.ok())
      return badSequenceFile();
   return true;
}

bool KQShape::SequenceImport::readSequences()
{
   in.word();
   const U32 sequenceCount = in.count(20);
   oldFirst.setSize(sequenceCount);
   for (U32 i = 0; i < sequenceCount && in.ok(); i++)
      if (!readSequence(i))
         break;
   if (!in.ok())
      return badSequenceFile();
   return true;
}

/// Reads the i-th sequence of the file and appends it with its indices moved past what
/// the shape held; false (the input failed) when it cannot be.
bool KQShape::SequenceImport::readSequence(U32 i)
{
   char name[MaxNameLength + 1];
   if (!in.name(name))
      return false;
   Sequence seq;
   if (!seq.read(stream, version, &oldFirst[i], false))
      return in.fail();
   seq.nameIndex = internName(shape, name);
   const S64 nodeOffset = version < 22 ? -S64(fileNodeCount) : 0;
   const U32 scaleKind = seq.flags & AnyScale;
   const U32 oldScales = scaleKind & UniformScale   ? mark.uniform
                         : scaleKind & AlignedScale ? mark.aligned
                         : scaleKind & ArbitraryScale ? mark.arbitraryRots
                                                      : 0;
   bool moved = moveIndex(&seq.baseRotation, S64(mark.rotations) + nodeOffset) &&
                moveIndex(&seq.baseTranslation, S64(mark.translations) + nodeOffset) &&
                moveIndex(&seq.baseScale, oldScales) && moveIndex(&seq.firstTrigger, mark.triggers);
   // Before version 22 ground frames sit among the node keys (moved later).
   if (version >= 22)
      moved = moved && moveIndex(&seq.firstGroundFrame, mark.groundTranslations);
   // Node sets name file nodes; the shape's nodes replace them.
   for (KQIntegerSet* set : {&seq.rotationMatters, &seq.translationMatters, &seq.scaleMatters})
   {
      KQIntegerSet mapped;
      for (S32 j = set->start(); j < KQIntegerSet::Size; set->next(j))
      {
         if (U32(j) >= fileNodeCount)
            moved = false;
         else
            mapped.set(nodeMap[U32(j)]);
      }
      *set = mapped;
   }
   seq.computeDirtyFlags();
   if (!moved)
      return in.fail();
   shape.sequences.push_back(seq);
   return true;
}

bool KQShape::SequenceImport::moveOldGroundFrames()
{
   // Old ground frames leave the node keys.
   if (version > 21)
      return true;
   for (U32 i = mark.sequences; i < shape.sequences.size(); i++)
   {
      // Counted from the start of the keys this import appended.
      Sequence& seq = shape.sequences[i];
      const S64 first = S64(seq.firstGroundFrame) - fileNodeCount;
      const S64 count = seq.groundFrameCount;
      const S64 appended = S64(shape.nodeRotations.size()) - mark.rotations;
      if (count < 0 || (count > 0 && (first < 0 || first + count > appended)))
         return badSequenceFile();
      seq.firstGroundFrame = S32(shape.groundTranslations.size());
      for (S64 k = 0; k < count; k++)
      {
         shape.groundTranslations.push_back(shape.nodeTranslations[U32(mark.translations + first + k)]);
         shape.groundRotations.push_back(shape.nodeRotations[U32(mark.rotations + first + k)]);
      }
      seq.baseScale = 0;
   }
   return true;
}

bool KQShape::SequenceImport::readTriggers()
{
   if (version >= 9)
   {
      const U32 count = in.count(8);
      const U32 at = shape.triggers.size();
      shape.triggers.setSize(at + count);
      for (U32 i = 0; i < count && in.ok(); i++)
         if (!stream.read(&shape.triggers[at + i].state) || !stream.read(&shape.triggers[at + i].position))
            in.fail();
   }
   if (!in.ok())
      return badSequenceFile();
   return true;
}

bool KQShape::SequenceImport::finishSequences()
{
   Vector<Sequence>& sequences = shape.sequences;
   // Version 16 and below: bases from the old keyframe table.
   for (U32 i = mark.sequences; version <= 16 && i < sequences.size(); i++)
   {
      const S32 first = oldFirst[i - mark.sequences];
      if (first < 0 || U64(first) * 3 >= keyframeTable.size())
         return badSequenceFile();
      U32 members[3];
      const S32* entry = &keyframeTable[U32(first) * 3];
      kqSetOldBases(sequences[i], entry[0], entry[1], entry[2], members);
   }
   // What was appended meets the reader's rules; only then are old keys reordered.
   for (U32 i = mark.sequences; i < sequences.size(); i++)
      if (!shape.validateSequence(sequences[i]))
         return badSequenceFile();
   for (U32 i = mark.sequences; version <= 16 && i < sequences.size(); i++)
   {
      const Sequence& seq = sequences[i];
      shape.reorderOldKeys(sequences[i], seq.baseRotation, seq.baseObjectState, seq.baseDecalState);
   }
   return true;
}

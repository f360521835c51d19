// Node animation: ownership by priority, blends, scale kinds, object visibility,
// rotation interpolation and levels that update nothing.
#include "shapeTestSupport.h"

#include "kq/kqShapeInstance.h"
#include "kq/kqThread.h"

#include <cmath>

using namespace shapeTest;

namespace {

/// Sequence "a" moves node 0 to x 1, "b" to x 2, "add" (blending) adds y 3 to a
/// node resting at (5, 0, 0).
ShapeDesc ownershipShape(int priorityA, int priorityB)
{
   ShapeDesc s;
   s.defaultTranslations = {V3{5, 0, 0}};
   for (const char* name : {"a", "b", "add"})
      s.names.push_back(name);
   // Two keys for each sequence, which is why the bases are 0, 2 and 4. Both keys of a pair are
   // equal, so the position within the sequence does not affect the result.
   s.nodeTranslations = {V3{1, 0, 0}, V3{1, 0, 0}, V3{2, 0, 0}, V3{2, 0, 0}, V3{0, 3, 0}, V3{0, 3, 0}};
   SequenceDesc a;
   a.name = 3;
   a.keyframes = 2;
   a.priority = priorityA;
   a.sets[1] = {1};
   // Copies of a keep its keyframe count and its set, so changes to those fields belong above this
   // line. The blending sequence also inherits the priority of a.
   SequenceDesc b = a;
   b.name = 4;
   b.priority = priorityB;
   b.baseTranslation = 2;
   SequenceDesc add = a;
   add.name = 5;
   add.flags = 0x08;
   add.baseTranslation = 4;
   s.sequences = {a, b, add};
   return s;
}

class Poses : public ShapeFilesFixture
{
};

TEST_F(Poses, OwningThreadsTakeNodesByPriority)
{
   struct Case
   {
      int priorityA, priorityB;
      F32 x;
   };
   // Equal priorities keep the order the threads were added in.
   const Case cases[] = {{1, 5, 2.0f}, {5, 1, 1.0f}, {3, 3, 1.0f}};
   int n = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.priorityA << " against " << c.priorityB);
      // A path of its own for each case, so that no case gets the shape of the one before.
      const std::string path = "shapes/own" + std::to_string(n++) + ".kqf";
      ResourceHandle handle = loadShape(ownershipShape(c.priorityA, c.priorityB), path);
      ASSERT_TRUE(handle);
      KQShapeInstance instance(handle);
      KQThread* a = instance.addThread();
      KQThread* b = instance.addThread();
      instance.setSequence(a, 0, 0.0f);
      instance.setSequence(b, 1, 0.0f);
      // Both threads want node 0. Priorities 1 and 5 give it to b, so x is 2; 5 and 1 give it to
      // a, so x is 1.
      instance.updateAnimation(0);
      EXPECT_NEAR(instance.nodeTransforms[0].getPosition().x, c.x, 1e-6f);
   }
}

TEST_F(Poses, BlendingSequenceAddsItsDeltaToTheRestPose)
{
   ResourceHandle handle = loadShape(ownershipShape(0, 0));
   KQShapeInstance instance(handle);
   EXPECT_EQ(instance.nodeTransforms[0].getPosition().x, 5.0f);
   KQThread* add = instance.addThread();
   instance.setSequence(add, 2, 0.5f);
   instance.updateAnimation(0);
   const Point3F p = instance.nodeTransforms[0].getPosition();
   // The delta (0, 3, 0) is added to the rest position (5, 0, 0). A sequence that replaced the
   // pose would give x 0.
   EXPECT_NEAR(p.x, 5.0f, 1e-6f);
   EXPECT_NEAR(p.y, 3.0f, 1e-6f);

   // Without threads the rest pose comes back.
   instance.destroyThread(add);
   instance.updateAnimation(0);
   EXPECT_NEAR(instance.nodeTransforms[0].getPosition().y, 0.0f, 1e-6f);
}

TEST_F(Poses, ScalesAreStoredInTheShapesScaleKind)
{
   // "u" scales uniformly by 2, "al" by (1, 3, 4): the shape's kind is aligned.
   ShapeDesc s;
   s.names.push_back("u");
   s.names.push_back("al");
   s.uniformScales = {2, 2};
   s.alignedScales = {V3{1, 3, 4}, V3{1, 3, 4}};
   SequenceDesc u;
   u.name = 3;
   u.flags = 0x01;
   u.keyframes = 2;
   // Bit 0 of set 2 puts node 0 under scale animation.
   u.sets[2] = {1};
   SequenceDesc al = u;
   al.name = 4;
   al.flags = 0x02;
   s.sequences = {u, al};
   ResourceHandle handle = loadShape(s);
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   // One kind serves the whole shape. Aligned can also express the uniform 2, as (2, 2, 2), but
   // uniform could not express (1, 3, 4).
   EXPECT_EQ(instance.shape->flags & KQShape::AnyScale, U32(KQShape::AlignedScale));
   EXPECT_FALSE(instance.scaleAnimated);
   KQThread* thread = instance.addThread();
   // Adding the thread is enough to turn this on, before any call to setSequence.
   EXPECT_TRUE(instance.scaleAnimated);

   struct Case
   {
      S32 sequence;
      F32 x, y, z;
   };
   for (const Case& c : {Case{0, 2, 2, 2}, Case{1, 1, 3, 4}})
   {
      instance.setSequence(thread, c.sequence, 0.3f);
      instance.updateAnimation(0);
      const MatrixF& m = instance.nodeTransforms[0];
      // A column's length is the scale along that axis, whatever the rotation.
      EXPECT_NEAR(m.getColumn(0).len(), c.x, 1e-5f);
      EXPECT_NEAR(m.getColumn(1).len(), c.y, 1e-5f);
      EXPECT_NEAR(m.getColumn(2).len(), c.z, 1e-5f);
   }
   instance.destroyThread(thread);
   EXPECT_FALSE(instance.scaleAnimated);
}

TEST_F(Poses, VisibilitySwitchesOnLargeStepsAndFadesOnSmallOnes)
{
   // Object 0 rests at visibility 0.25; "sw" keys 1 then 0, "fade" keys 1 then 0.5.
   ShapeDesc s;
   s.names.push_back("sw");
   s.names.push_back("fade");
   // State 0 is the rest state. States 1 and 2 are the keys of "sw", 3 and 4 those of "fade",
   // which gives the bases 1 and 3.
   s.objectStates = {{floatBits(0.25f), 0, 0}, {floatBits(1.0f), 0, 0}, {floatBits(0.0f), 1, 0},
                     {floatBits(1.0f), 0, 0}, {floatBits(0.5f), 0, 0}};
   SequenceDesc sw;
   sw.name = 3;
   sw.keyframes = 2;
   sw.baseObjectState = 1;
   sw.sets[5] = {1};
   sw.sets[6] = {1};
   SequenceDesc fade = sw;
   fade.name = 4;
   fade.baseObjectState = 3;
   // Without this set "fade" leaves the frame alone, so it stays at 0 in the cases below.
   fade.sets[6].clear();
   s.sequences = {sw, fade};
   ResourceHandle handle = loadShape(s);
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   EXPECT_EQ(instance.meshObjects[0].visibility, 0.25f);
   KQThread* thread = instance.addThread();

   struct Case
   {
      S32 sequence;
      F32 position;
      F32 visibility;
      S32 frame;
   };
   // The keys of "sw" differ by 1, so the value jumps halfway: 0.49 still shows the first key, 0.5
   // already the second. Those of "fade" differ by 0.5 and are interpolated: halfway gives 1 - 0.5
   // * 0.5 = 0.75.
   const Case cases[] = {
      {0, 0.0f, 1.0f, 0}, {0, 0.49f, 1.0f, 0}, {0, 0.5f, 0.0f, 1}, {0, 1.0f, 0.0f, 1},
      {1, 0.0f, 1.0f, 0}, {1, 0.5f, 0.75f, 0}, {1, 1.0f, 0.5f, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "sequence " << c.sequence << " at " << c.position);
      instance.setSequence(thread, c.sequence, c.position);
      instance.updateAnimation(0);
      EXPECT_NEAR(instance.meshObjects[0].visibility, c.visibility, 1e-6f);
      EXPECT_EQ(instance.meshObjects[0].frame, c.frame);
   }
}

TEST_F(Poses, InterpolatedRotationsStayUnitAndOppositeSignsAreOneRotation)
{
   const F32 h = std::sqrt(0.5f);
   struct Case
   {
      QuatF a, b;
      F32 t;
   };
   // The pairs cover a quarter turn, a half turn where the dot product is 0, two different axes,
   // and two pairs of opposite sign where the dot product is -1.
   const Case cases[] = {
      {QuatF(0, 0, 0, 1), QuatF(0, 0, h, h), 0.5f},
      {QuatF(0, 0, 0, 1), QuatF(1, 0, 0, 0), 0.5f},
      {QuatF(h, 0, 0, h), QuatF(0, h, 0, h), 0.25f},
      {QuatF(0, 0, 0, 1), QuatF(0, 0, 0, -1), 0.5f},
      {QuatF(0.5f, 0.5f, 0.5f, 0.5f), QuatF(-0.5f, -0.5f, -0.5f, -0.5f), 0.5f},
   };
   for (const Case& c : cases)
   {
      const QuatF q = KQShapeInstance::interpolateRotation(c.a, c.b, c.t);
      const F32 len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
      // The tolerance leaves room for a result that is only close to unit length.
      EXPECT_NEAR(len, 1.0f, 0.02f);
   }
   // b = -a: the same rotation comes back as b, never a zero quaternion.
   const QuatF q = KQShapeInstance::interpolateRotation(QuatF(0, 0, 0, 1), QuatF(0, 0, 0, -1), 0.5f);
   // A plain average of w would be 0.5 * 1 + 0.5 * -1 = 0, which is no rotation at all.
   EXPECT_NEAR(q.w, -1.0f, 0.02f);

   // An arbitrary scale about a turned axis: factors 2 along the turned x.
   MatrixF m;
   KQShapeInstance::applyArbitraryScale(m, QuatF(0, 0, h, h), Point3F(2, 1, 1));
   // The quaternion is a quarter turn about z, which carries the x axis onto y. The factor 2
   // therefore stretches y, and x keeps its length.
   EXPECT_NEAR(m.mulVector(Point3F(0, 1, 0)).y, 2.0f, 1e-5f);
   EXPECT_NEAR(m.mulVector(Point3F(1, 0, 0)).x, 1.0f, 1e-5f);
}

TEST_F(Poses, BillboardLevelUpdatesNothing)
{
   ResourceHandle handle = loadShape(withBillboard(withKeys(3), billboardWord(1, 0, 0, 0, 8, false)));
   ASSERT_TRUE(handle);
   KQShapeInstance instance(handle);
   KQThread* thread = instance.addThread();
   ASSERT_NE(thread, nullptr);
   instance.setSequence(thread, 0, 0.5f);
   const U32 before = instance.dirtyFlags[0];
   const MatrixF pose = instance.nodeTransforms[0];
   // Level 1 is the billboard and -1 is no level at all. Both calls must leave the pose and the
   // pending dirty flags as they were.
   instance.updateAnimation(1);
   instance.updateAnimation(-1);
   EXPECT_EQ(instance.dirtyFlags[0], before);
   EXPECT_EQ(instance.nodeTransforms[0], pose);
   // This call has to come last: it shows that the change was still waiting, since a level with
   // geometry applies it and clears the flags.
   instance.updateAnimation(0);
   EXPECT_EQ(instance.dirtyFlags[0], 0u);
   EXPECT_NE(instance.nodeTransforms[0], pose);
}

}  // namespace

#pragma once
// zypPath: a scene object that moves attached scene objects around a closed chain
// of nodes (straight lines, Bezier curves, Catmull-Rom splines, or a script that
// moves them), reporting nodes reached and finished loops to scripts. It has no
// stream block: its nodes and attachments are written as dynamic fields with the
// scene's script text and rebuilt by onPostInit.
//
// Where things live:
//   nodes, attachments, tick, drawing, script text ...... zypPath.cpp
//   script methods ....................................... zypPathFunctions.cpp
#include "ZYP/core/zypSceneObject.h"

class zypPath : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   enum PathType : U32
   {
      LINEAR = 0,
      BEZIER = 1,
      CATMULL = 2,
      CUSTOM = 3
   };
   enum FollowMode : U32
   {
      WRAP = 0,
      REVERSE = 1,
      RESTART = 2
   };

   /// One node: world position, rotation (degrees), Bezier handle length, and the
   /// lengths of the segment from this node to the next (the last one to node 0).
   struct cPathNode
   {
      F32 x = 0.0f;
      F32 y = 0.0f;
      F32 rotation = 0.0f;
      F32 weight = 0.0f;
      F32 bezierLength = 0.0f;
      F32 catmullLength = 0.0f;
      Point2F position() const { return Point2F(x, y); }
   };

   /// One attached object, held by id so that records may move in their array.
   struct cPathObject
   {
      SimObjectId objectId = 0;
      U32 sourceNode = 0;
      U32 destinationNode = 0;
      U32 startNode = 0;
      /// -1 is the last node.
      S32 endNode = 0;
      F32 speed = 10.0f;
      S32 initialDirection = 1;
      S32 currentDirection = 1;
      bool orient = true;
      U32 loopCounter = 0;
      /// 0 loops for ever.
      U32 loops = 0;
      F32 segmentDistance = 0.0f;
      U32 followMode = WRAP;
      F32 rotationOffset = 0.0f;
      /// The attached object while it exists, else null.
      zypSceneObject* getObject() const;
   };

   zypPath();
   ~zypPath() override;

   // ---- SimObject ----
   /// Detaches every object, then the scene object's removal.
   void onRemove() override;
   /// An attached object was deleted: its record goes (the last record takes its place).
   void onDeleteNotify(SimObject* object) override;
   /// Sets "nodeCount", "node<i>", "objectCount" and "object<i>", writes, then
   /// empties those fields again.
   void writeFields(Stream& stream, U32 tabStop) override;

   // ---- scene object ----
   /// Rebuilds nodes and attachments from the fields writeFields set.
   void onPostInit() override;
   /// Moves the nodes with the path.
   void setPosition(const Point2F& position) override;
   /// Scales the nodes' offsets from the position with the size.
   void setSize(const Point2F& size) override;
   /// Advances every attached object (skipped while the scene is edited).
   void preIntegrate(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   /// While the scene is edited, keeps every object at its start node.
   void integrateObject(F32 sceneTime, F32 elapsed, zypDebugStats& stats) override;
   /// Debug drawing of segments and node markers (debug bit value 2 only).
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;

   // ---- nodes ----
   /// Inserts before index (appends when index is outside the nodes); the count.
   U32 addNode(const Point2F& position, S32 index, F32 rotation, F32 weight);
   /// Removes the node at index (nothing when outside); the count. The last node
   /// gone detaches every object.
   U32 removeNode(S32 index);
   U32 getNodeCount() const { return U32(mNodes.size()); }
   /// Half the side of the square drawn (and hit by the editor) around a node.
   F32 getNodeMarkerSize() const { return mNodeMarkerSize; }
   /// The node at index, node 0 for an index outside; the path must have a node.
   cPathNode& getNodeRecord(S32 index);
   /// Area = the bounding box of the nodes (10 x 10 around a single node); nodes stay.
   void updateBounds();
   /// Recomputes every node's segment lengths.
   void updateAllLengths();

   // ---- attachments ----
   /// See the .cpp for the order of the steps (sendToStart moves the object first).
   void attachObject(zypSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                     U32 followMode, U32 loops, bool sendToStart);
   void detachObject(zypSceneObject* object);
   /// Detaches every object and removes every node.
   void clear();
   /// Detaches every object, the last first; records of deleted objects are dropped.
   void detachAll();
   cPathObject* findAttachedObject(const zypSceneObject* object);
   U32 getAttachedObjectCount() const { return U32(mObjects.size()); }
   const cPathObject& getAttachedRecord(U32 index) const { return mObjects[index]; }
   /// Back at the start node: position (and rotation with orient), distance, loop
   /// counter, source and destination, direction. Nothing on a path without nodes.
   void restartObject(cPathObject& record);
   /// Every attached object back at its start node, as an edited scene keeps them.
   void restartAll();

   // ---- type and modes ----
   U32 getPathType() const { return mPathType; }
   void setPathType(U32 type) { mPathType = type; }
   bool getFinished() const { return mFinished; }
   /// The point of the segment from source to destination at t, walked in direction.
   Point2F bezierPoint(U32 source, U32 destination, S32 direction, F32 t) const;
   Point2F catmullPoint(U32 source, U32 destination, S32 direction, F32 t) const;

   /// Type and follow-mode names (any case); unknown names give LINEAR and WRAP.
   static const EnumTable& getPathTypeTable();
   static const EnumTable& getFollowModeTable();
   static U32 pathTypeFromName(const char* name);
   static U32 followModeFromName(const char* name);
   /// "" for a value outside the table.
   static const char* pathTypeName(U32 type);
   static const char* followModeName(U32 mode);

   static void initPersistFields();
   DECLARE_CONOBJECT(zypPath);

private:
   friend struct zypPathFields;

   U32 mPathModeEnum = WRAP;
   U32 mPathType = LINEAR;
   bool mFinished = false;
   F32 mNodeMarkerSize = 2.0f;
   Vector<cPathObject> mObjects;
   Vector<cPathNode> mNodes;

   /// Node index wrapped into the nodes (count > 0).
   U32 wrapIndex(S32 index) const;
   void updateLengths(S32 index);
   typedef Point2F (zypPath::*CurvePoint)(U32 source, U32 destination, S32 direction, F32 t) const;
   /// The length of the curve from node to the next, summed over 1000 chords.
   F32 curveLength(U32 node, CurvePoint point) const;
   /// Moves the object onto a node (rotation too with orient).
   void moveToNode(zypSceneObject* object, U32 node, bool orient);
   /// Start outside the nodes becomes 0; end, source or destination outside become
   /// the last index.
   void correctNodes(cPathObject& record);
   /// Removes record index, the last record moving into its place.
   void eraseRecord(U32 index);
   /// One tick of record index; false when the path itself is gone.
   bool tickObject(U32 index, F32 elapsed);
   /// The reached-node step of a record; false when the path itself is gone.
   bool reachNode(U32 index, zypSceneObject* object);
   void restoreNodes();
   void restoreObjects();
};

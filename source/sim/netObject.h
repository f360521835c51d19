#pragma once
// Objects mirrored from a server onto its clients. A ghostable NetObject in scope of a
// connection gets a ghost record there; the connection sends its creation, the state
// bits that changed (setMaskBits) and its removal, and the client keeps a ghost object
// per record. Scope-always objects are transferred as a block before normal ghosting.
#include "console/objects/simBase.h"

class BitStream;
class NetConnection;
class NetObject;

/// What a priority is computed against; no connection has a scope object here.
struct CameraScopeQuery
{
   NetObject* camera = nullptr;
   F32 pos[3] = {0.0f, 0.0f, 0.0f};
   F32 orientation[3] = {0.0f, 1.0f, 0.0f};
   F32 fov = 0.785375f;
   F32 sinFov = 0.7071f;
   F32 cosFov = 0.7071f;
   F32 visibleDistance = 1.0f;
};

/// One object's record on one connection (server side): one cache line, since a
/// server step touches every record with dirty bits.
struct alignas(64) GhostInfo
{
   enum Flags : U32
   {
      InScope = 0x2,
      ScopeAlways = 0x4,
      NotYetGhosted = 0x8,
      Ghosting = 0x10,
      KillGhost = 0x20,
      KillingGhost = 0x40,
      ScopedEvent = 0x80,
      ScopeLocalAlways = 0x100,
   };

   NetObject* obj = nullptr;
   U32 updateMask = 0;
   U32 updateSkipCount = 0;
   U32 flags = 0;
   F32 priority = 0.0f;
   struct GhostRef* lastUpdateChain = nullptr;
   /// The next record of the same object (on another connection).
   GhostInfo* nextObjectRef = nullptr;
   NetConnection* connection = nullptr;
   GhostInfo* nextLookupInfo = nullptr;
   U32 index = 0;
   U32 arrayIndex = 0;
};

/// One ghost written into one packet.
struct GhostRef
{
   U32 mask;
   U32 ghostInfoFlags;
   GhostInfo* ghost;
   GhostRef* nextRef;
   GhostRef* nextUpdateChain;

   static GhostRef* alloc();
   static void free(GhostRef* ref);
};

class NetObject : public SimObject
{
   typedef SimObject Parent;
   friend class NetConnection;

public:
   enum NetFlags : U32
   {
      IsGhost = 0x2,
      ScopeAlways = 0x40,
      ScopeLocal = 0x80,
      Ghostable = 0x100,
   };

   NetObject();
   ~NetObject() override;
   DECLARE_CONOBJECT(NetObject);

   bool onAdd() override;
   void onRemove() override;

   virtual F32 getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips);
   /// Writes the state the mask selects; answers the bits still dirty.
   virtual U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) { return 0; }
   virtual void unpackUpdate(NetConnection* connection, BitStream* stream) {}
   /// Puts every ghostable object of the object tree that is not scope always in scope.
   virtual void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query);

   /// ORs bits into the dirty mask; the object joins the dirty list when it was clean.
   void setMaskBits(U32 bits);
   /// Joins "GhostAlwaysSet" and the scope of every ghosting client connection.
   void setScopeAlways();
   /// Moves every dirty object's mask into its ghost records; the list ends empty.
   static void collectDirtyMasks();

   U32 getNetFlags() const { return mNetFlags; }
   void setNetFlags(U32 flags) { mNetFlags |= flags; }
   void clearNetFlags(U32 flags) { mNetFlags &= ~flags; }
   bool isGhost() const { return (mNetFlags & IsGhost) != 0; }
   bool isScopeLocal() const { return (mNetFlags & ScopeLocal) != 0; }
   bool isScopeAlways() const { return (mNetFlags & ScopeAlways) != 0; }
   bool isGhostable() const { return (mNetFlags & Ghostable) != 0; }
   S32 getNetIndex() const { return mNetIndex; }
   void setNetIndex(S32 index) { mNetIndex = index; }
   /// On a ghost of a local connection, the server object it mirrors.
   NetObject* getServerObject() const { return mServerObject; }
   U32 getDirtyMask() const { return mDirtyMaskBits; }

protected:
   U32 mDirtyMaskBits = 0;
   NetObject* mPrevDirtyList = nullptr;
   NetObject* mNextDirtyList = nullptr;
   SimObjectPtr<NetObject> mServerObject;
   U32 mNetFlags = 0;
   S32 mNetIndex = -1;
   GhostInfo* mFirstObjectRef = nullptr;

private:
   void removeFromDirtyList();
   static NetObject* sDirtyList;
};

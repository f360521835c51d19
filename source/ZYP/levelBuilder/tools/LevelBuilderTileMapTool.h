#pragma once
// LevelBuilderTileMapTool: the creation tool of tile layers, made in the chosen
// tile map from the chosen tile layer file.
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"

class zypTileMap;

class LevelBuilderTileMapTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderTileMapTool();

   /// A layer of the tile map loaded from the file; null (with a warning) without a
   /// tile map. A layer whose file fails to load is deleted again.
   zypSceneObject* constructObject() override;
   /// The layer's tile counts times its tile sizes; 10 by 10 for no layer.
   Point2F getDefaultSize(LevelBuilderSceneWindow* window) override;

   /// The text must name a plain file, else a warning and the old setting stays;
   /// it is stored as given.
   bool setTileLayerFile(const char* fileName);
   StringTableEntry getTileLayerFile() const { return mTileLayerFile; }
   /// Names that find no tile map are ignored.
   void setTileMap(const char* name);
   zypTileMap* getTileMap() const;

   DECLARE_CONOBJECT(LevelBuilderTileMapTool);

private:
   StringTableEntry mTileLayerFile;
   /// Cleared when the map is deleted.
   SimObjectPtr<SimObject> mTileMap;
};

#pragma once
// Shapes written into files of the tree: the script tests' trigger shape and the
// demo's turning cube. A test checks that the files match these descriptions.
#include "shapeWriter.h"

#include <cmath>
#include <cstring>

namespace shapeTest {

inline uint32_t fixtureFloatBits(float f)
{
   uint32_t v;
   std::memcpy(&v, &f, 4);
   return v;
}

/// The minimal shape with "spin" (cyclic, 100 s, triggers 3 and 5 at its very start)
/// and "rest".
inline ShapeDesc scriptTriggerShape()
{
   ShapeDesc s;
   s.names.push_back("spin");
   s.names.push_back("rest");
   s.triggers = {{0x80000004u, 0.0001f}, {0x80000010u, 0.0002f}};
   SequenceDesc spin;
   spin.name = 3;
   spin.flags = 0x10 | 0x20;
   spin.duration = 100.0f;
   spin.triggerCount = 2;
   SequenceDesc rest;
   rest.name = 4;
   s.sequences = {spin, rest};
   return s;
}

/// A cube of half side h around the origin, every face drawn both ways.
inline MeshDesc cubeMesh(float h)
{
   MeshDesc m;
   m.verts.clear();
   for (int i = 0; i < 8; i++)
      m.verts.push_back(V3{i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
   m.normals.clear();
   for (const V3& v : m.verts)
      m.normals.push_back(V3{v.x / (h * 1.7320508f), v.y / (h * 1.7320508f), v.z / (h * 1.7320508f)});
   m.tverts.assign(16, 0.0f);
   m.vertsPerFrame = 8;
   const uint16_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
   m.indices.clear();
   for (const auto& f : faces)
      for (uint16_t i : {f[0], f[1], f[2], f[0], f[2], f[3], f[0], f[2], f[1], f[0], f[3], f[2]})
         m.indices.push_back(i);
   m.prims = {{0, uint16_t(m.indices.size()), 0x10000000}};
   for (int i = 0; i < 3; i++)
   {
      m.bounds[i] = -h;
      m.bounds[3 + i] = h;
   }
   return m;
}

/// The demo cube: node 0 turns once about z over the cyclic 4 s "spin" of 8 keys.
inline ShapeDesc demoCube()
{
   ShapeDesc s;
   s.meshes = {cubeMesh(1.0f)};
   s.names.push_back("spin");
   const int keys = 8;
   for (int k = 0; k < keys; k++)
   {
      const float half = float(k) * 3.14159265f / float(keys);
      s.nodeRotations.push_back(Q16{0, 0, int16_t(std::sin(half) * 32767.0f), int16_t(std::cos(half) * 32767.0f)});
   }
   SequenceDesc spin;
   spin.name = 3;
   spin.flags = 0x10;
   spin.keyframes = keys;
   spin.duration = 4.0f;
   spin.sets[0] = {1};
   s.sequences = {spin};
   return s;
}

}  // namespace shapeTest

// Image map frame finding and page packing over the fake GL's texture size
// limit: CELL grids and their refusals, FULL padding, KEY bands, the limit
// checks, pages overflowing the limit, LINK maps, layouts that do not depend on
// the limit, a CELL fuzz and the page dumps.
#include "imageMapSupport.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

// Checks which source rectangles a map cuts from its image and where the packer puts them, without
// drawing. A test writes a PNG into the scratch folder, sets the GL limit or preferences, and then
// calls build(), which must come last because registration does the frame finding and packing. A
// map that comes back is compared frame by frame and page by page; a null result is explained by
// the static getLastError() and the printed lines, read before another build can replace them. The
// fixture starts each test with a limit of 256 and empty preferences.
typedef ImageMapTest ImageMapPacking;

// An expected frame as a rectangle in source image pixels, not page pixels.
struct FrameAt
{
   S32 x, y, w, h;
};

void expectFrames(const zypImageMapDatablock* map, const std::vector<FrameAt>& frames)
{
   // A wrong count leaves the helper here, so the loop below never asks for a frame that does not
   // exist. The calling test itself goes on.
   ASSERT_EQ(map->getFrameCount(), frames.size());
   for (U32 i = 0; i < frames.size(); i++)
   {
      const zypImageMapDatablock::cFrameRecord& f = map->getFrame(i);
      EXPECT_EQ(f.frameIndex, i);
      EXPECT_EQ(std::make_tuple(f.srcX, f.srcY, f.width, f.height),
                std::make_tuple(frames[i].x, frames[i].y, frames[i].w, frames[i].h))
         << "frame " << i;
   }
}

// ---- CELL ----

TEST_F(ImageMapPacking, CellGridRowByRowOrColumnByColumn)
{
   writeGradient("grid.png", 128, 64);
   // No counts are given, so they follow from the image: 128 / 32 = 4 across and 64 / 32 = 2 down.
   zypImageMapDatablock* rows = build("Rows", cells("grid.png", 32, 32));
   ASSERT_TRUE(rows);
   expectFrames(rows, {{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 32}, {96, 0, 32, 32},
                       {0, 32, 32, 32}, {32, 32, 32, 32}, {64, 32, 32, 32}, {96, 32, 32, 32}});
   EXPECT_TRUE(rows->isValid());
   EXPECT_EQ(method(rows, "getSrcBitmapSize"), "128 64");

   zypImageMapDatablock* columns = build("Columns", with(cells("grid.png", 32, 32), {{"cellRowOrder", "0"}}));
   ASSERT_TRUE(columns);
   ASSERT_EQ(columns->getFrameCount(), 8u);
   // In column order index 1 is the cell below the first, and index 2 starts the next column, as
   // there are two rows.
   EXPECT_EQ(columns->getFrame(1).srcX, 0);
   EXPECT_EQ(columns->getFrame(1).srcY, 32);
   EXPECT_EQ(columns->getFrame(2).srcX, 32);
}

TEST_F(ImageMapPacking, CellNegativeStrideWalksLeft)
{
   writeGradient("strip.png", 128, 32);
   // From offset 96 in steps of -32 the cells start at 96, 64, 32 and 0, so the count worked out
   // from the image is four.
   zypImageMapDatablock* map =
      build("Left", with(cells("strip.png", 32, 32), {{"cellStrideX", "-32"}, {"cellOffsetX", "96"}}));
   ASSERT_TRUE(map);
   expectFrames(map, {{96, 0, 32, 32}, {64, 0, 32, 32}, {32, 0, 32, 32}, {0, 0, 32, 32}});
}

TEST_F(ImageMapPacking, CellRefusals)
{
   writeGradient("grid.png", 128, 64);
   const std::string p = "zypImageMapDatablock::calculateCellImageMap() - ";
   struct Case
   {
      MapFields fields;
      S32 error;
      std::string warning;
   };
   // Each case changes an otherwise valid 4 x 2 grid. Errors 13 and 14 stand for a bad X or Y
   // offset, 15 for a bad cell size, 16 for a bad count and 17 for cells that leave the bitmap. In
   // the left-hand case the cells start at 40, 8 and -24, so the third is outside. Offset 100 with
   // the normal stride leaves 28 pixels, less than one cell, hence a count of 0.
   const std::vector<Case> cases = {
      {{{"cellCountX", "5"}}, 17, p + "Invalid Cell OffsetX(0)/Width(32)/CountX(5); off bitmap right-hand-side."},
      {{{"cellCountY", "3"}}, 17, p + "Invalid Cell OffsetY(0)/Height(32)/CountY(3); off bitmap bottom-side."},
      {{{"cellOffsetX", "40"}, {"cellStrideX", "-32"}, {"cellCountX", "3"}},
       17,
       p + "Invalid Cell OffsetX(40)/Width(32)/CountX(3); off bitmap left-hand-side."},
      {{{"cellStrideY", "-32"}, {"cellCountY", "2"}},
       17,
       p + "Invalid Cell OffsetY(0)/Height(32)/CountY(2); off bitmap top-side."},
      // Every cell is checked, not only the reach: a stride shorter than the cell
      // (the last cell at 112..143) and a first cell past the edge (100..131).
      {{{"cellStrideX", "16"}}, 17, p + "Invalid Cell OffsetX(0)/Width(32)/CountX(8); off bitmap right-hand-side."},
      {{{"cellOffsetX", "100"}, {"cellStrideX", "-32"}},
       17,
       p + "Invalid Cell OffsetX(100)/Width(32)/CountX(4); off bitmap right-hand-side."},
      {{{"cellWidth", "0"}}, 15, p + "Invalid Cell Width of 0."},
      {{{"cellWidth", "129"}}, 15, p + "Invalid Cell Width of 129."},
      {{{"cellHeight", "65"}}, 15, p + "Invalid Cell Height of 65."},
      {{{"cellOffsetX", "128"}}, 13, p + "Invalid Cell OffsetX of 128."},
      {{{"cellOffsetY", "-1"}}, 14, p + "Invalid Cell OffsetY of -1."},
      {{{"cellCountX", "0"}}, 16, p + "Invalid Cell CountX/Y of (0,2)."},
      {{{"cellOffsetX", "100"}}, 16, p + "Invalid Cell CountX/Y of (0,2)."},
   };
   for (const Case& c : cases)
   {
      // Drops the lines of the previous case, so that printed() can only match this build.
      lines().clear();
      // with() appends, and fields are set in order, so a cellWidth of 0 replaces the 32 set
      // before it.
      EXPECT_FALSE(build("Refused", with(cells("grid.png", 32, 32), c.fields))) << c.warning;
      EXPECT_EQ(zypImageMapDatablock::getLastError(), c.error) << c.warning;
      EXPECT_TRUE(printed(c.warning)) << c.warning;
      // build() deletes a map that fails to register, so its name is free again for the next case.
      EXPECT_FALSE(Sim::findObject("Refused"));
   }
}

// ---- FULL and KEY ----

TEST_F(ImageMapPacking, FullPadsOnlyOddSizes)
{
   writeGradient("even.png", 256, 128);
   // Odd here means a side that is not a power of two, so 100 counts as odd. Neither map sets
   // filterPad; the field read back shows the choice made for it. At this limit a border would
   // make the 256 wide image 258 wide, too large for a page.
   zypImageMapDatablock* even = build("Even", {{"imageName", "even.png"}, {"imageMode", "FULL"}});
   ASSERT_TRUE(even);
   EXPECT_EQ(field(even, "filterPad"), "0");
   const zypImageMapDatablock::cFrameRecord& whole = even->getFrame(0);
   EXPECT_EQ(std::make_tuple(whole.pageX, whole.pageY, whole.pageWidth, whole.pageHeight),
             std::make_tuple(0, 0, 256, 128));
   EXPECT_EQ(method(even, "getTexturePageSize", {"0"}), "256 128");

   writeGradient("odd.png", 100, 100);
   zypImageMapDatablock* odd = build("Odd", {{"imageName", "odd.png"}, {"imageMode", "FULL"}});
   ASSERT_TRUE(odd);
   EXPECT_EQ(field(odd, "filterPad"), "1");
   // The one pixel border makes the frame 102 x 102, which needs a 128 x 128 page, and moves the
   // image itself to (1,1). Texture coordinates leave the border out, so uMin is 1/128.
   const zypImageMapDatablock::cFrameRecord& padded = odd->getFrame(0);
   EXPECT_EQ(std::make_tuple(padded.pageX, padded.pageY, padded.pageWidth, padded.pageHeight),
             std::make_tuple(1, 1, 100, 100));
   EXPECT_EQ(method(odd, "getTexturePageSize", {"0"}), "128 128");
   EXPECT_FLOAT_EQ(padded.texCoords.uMin, 1.0f / 128.0f);
}

TEST_F(ImageMapPacking, SingleUnpaddedFrameOnTheSmallestPage)
{
   writeGradient("odd.png", 100, 100);
   // An explicit filterPad of 0 holds even for a size that would otherwise be padded.
   zypImageMapDatablock* map =
      build("Single", {{"imageName", "odd.png"}, {"imageMode", "FULL"}, {"filterPad", "0"}});
   ASSERT_TRUE(map);
   ASSERT_EQ(map->getTexturePageCount(), 1u);
   EXPECT_EQ(map->getTexturePage(0).width, 128u);
   EXPECT_EQ(map->getTexturePage(0).height, 128u);
   const zypImageMapDatablock::cFrameRecord& f = map->getFrame(0);
   EXPECT_EQ(std::make_tuple(f.pageX, f.pageY), std::make_tuple(0, 0));
   // The coordinates end at the image and not at the page: 100 / 128 = 0.78125.
   EXPECT_FLOAT_EQ(f.texCoords.uMax, 100.0f / 128.0f);
   EXPECT_FLOAT_EQ(f.texCoords.vMax, 100.0f / 128.0f);
   EXPECT_EQ(map->getTotalTexels(), 128u * 128u);
   // 16384 texels in the page less 10000 in the frame leaves 6384 unused.
   EXPECT_EQ(map->getUnusedTexels(), 128u * 128u - 100u * 100u);
}

TEST_F(ImageMapPacking, KeyBandsStartWhereTheFirstColumnLeavesTheKey)
{
   // Key magenta; band rows 2-5: a 4 x 4 frame at x 0 and a 4 x 3 frame at x 6;
   // band rows 8-10: one frame across the whole width.
   auto colour = [](S32 x, S32 y) {
      const bool inA = x < 4 && y >= 2 && y <= 5;
      const bool inB = x >= 6 && x <= 9 && y >= 2 && y <= 4;
      const bool inC = y >= 8 && y <= 10;
      // Frame colours have blue 0 and the key has blue 255, so no frame pixel can be mistaken for
      // the key.
      return inA || inB || inC ? ColorI(U8(10 + x), U8(10 + y), 0, 255) : ColorI(255, 0, 255, 255);
   };
   writePng("key.png", 16, 12, colour);
   zypImageMapDatablock* map = build("Keyed", {{"imageName", "key.png"}, {"imageMode", "KEY"}});
   ASSERT_TRUE(map);
   // The band comes from the first column, but each frame has its own height: the second ends at
   // row 4 although its band runs to row 5.
   expectFrames(map, {{0, 2, 4, 4}, {6, 2, 4, 3}, {0, 8, 16, 3}});

   // A first column entirely of the key colour starts no band.
   writePng("blank.png", 8, 8, [](S32 x, S32) { return x ? ColorI(1, 2, 3, 255) : ColorI(255, 0, 255, 255); });
   // Columns 1 to 7 are coloured, yet no frame is found, because bands are looked for in column 0
   // alone.
   EXPECT_FALSE(build("Blank", {{"imageName", "blank.png"}, {"imageMode", "KEY"}}));
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 19);
}

// ---- Limits and counts ----

TEST_F(ImageMapPacking, FrameCountMustMatch)
{
   writeGradient("grid.png", 128, 64);
   // frameCount only checks the result; it does not cut the grid down to five of its eight cells.
   EXPECT_FALSE(build("Five", with(cells("grid.png", 32, 32), {{"frameCount", "5"}})));
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 20);
   EXPECT_TRUE(printed("zypImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap "
                       "frames! (Expected:5 / Found:8)"));
   EXPECT_TRUE(build("Eight", with(cells("grid.png", 32, 32), {{"frameCount", "8"}})));
}

TEST_F(ImageMapPacking, FixedLimitAboveTheHardwareLimit)
{
   writeGradient("grid.png", 128, 64);
   Con::setVariable("$pref::ZYP::imageMapFixedMaxTextureSize", "512");
   // With the error preference left empty, a fixed limit of 512 over a hardware limit of 256
   // refuses the map.
   EXPECT_FALSE(build("TooLarge", cells("grid.png", 32, 32)));
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 12);

   // "true" reads as 0 too.
   for (const char* allow : {"0", "true"})
   {
      lines().clear();
      Con::setVariable("$pref::ZYP::imageMapFixedMaxTextureError", allow);
      // The map of the first round stays registered, so the second needs a name of its own.
      const std::string name = std::string("Fallback") + (allow[0] == '0' ? "Zero" : "True");
      zypImageMapDatablock* map = build(name.c_str(), cells("grid.png", 32, 32));
      ASSERT_TRUE(map) << allow;
      // The limit in use is the hardware's, not the 512 asked for.
      EXPECT_EQ(map->getMaxTextureSize(), 256);
      EXPECT_TRUE(printed("zypImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than "
                          "current hardware limit! (" +
                          name + ")"));
      EXPECT_TRUE(printed("Using Hardware Size Limit of 256 instead of specified size: 512"));
   }

   // A fixed limit below the hardware's is used as it is.
   Con::setVariable("$pref::ZYP::imageMapFixedMaxTextureSize", "64");
   zypImageMapDatablock* small = build("Small", cells("grid.png", 32, 32));
   ASSERT_TRUE(small);
   // A 64 x 64 page takes four unpadded 32 x 32 cells, so eight cells need two pages.
   EXPECT_EQ(small->getTexturePageCount(), 2u);
}

TEST_F(ImageMapPacking, FramesBeyondOnePageGoToFurtherPages)
{
   // Must come before build(), as the page size is settled while the map registers.
   setLimit(64);
   writeGradient("grid.png", 128, 64);
   zypImageMapDatablock* map = build("Overflow", cells("grid.png", 32, 32));
   ASSERT_TRUE(map);
   ASSERT_EQ(map->getTexturePageCount(), 2u);
   U32 placed = 0;
   for (U32 p = 0; p < 2; p++)
   {
      const zypImageMapDatablock::cPageRecord& page = map->getTexturePage(p);
      EXPECT_EQ(page.pageIndex, p);
      EXPECT_EQ(page.width, 64u);
      EXPECT_EQ(page.height, 64u);
      // Four cells of 32 x 32 fill a 64 x 64 page completely, so any gap or overlap would push a
      // frame to a third page.
      EXPECT_EQ(page.frameCount, 4u);
      placed += page.frameCount;
   }
   EXPECT_EQ(placed, 8u);
   // Each page holds its frames without overlap, and frames stay in index order.
   std::map<U32, std::vector<RectI>> byPage;
   for (U32 i = 0; i < map->getFrameCount(); i++)
   {
      const zypImageMapDatablock::cFrameRecord& f = map->getFrame(i);
      EXPECT_EQ(f.frameIndex, i);
      const RectI rect(f.pageX, f.pageY, f.pageWidth, f.pageHeight);
      // The rectangle is taken by copy, so whatever intersect() does to it leaves the stored one
      // unchanged for later frames.
      for (RectI other : byPage[f.texturePage])
         EXPECT_FALSE(other.intersect(rect)) << i;
      // Lack of overlap alone would not catch a frame that reaches past the page edge.
      EXPECT_LE(f.pageX + f.pageWidth, 64);
      EXPECT_LE(f.pageY + f.pageHeight, 64);
      byPage[f.texturePage].push_back(rect);
   }
   EXPECT_EQ(method(map, "getTexturePageFrameCount", {"1"}), "4");
}

TEST_F(ImageMapPacking, SamePagesOnEveryLimitLargeEnough)
{
   // Cells of one size, and KEY frames of mixed sizes with padding.
   writeGradient("grid.png", 120, 70);
   auto colour = [](S32 x, S32 y) {
      // Shapes 24 pixels wide repeat every 30 columns and 20 rows. Their height grows with x, from
      // 3 rows at the left edge to 10 at the right.
      const bool frame = (y % 20) > 1 && (y % 20) < 2 + (x % 30) / 3 + 3 && (x % 30) < 24;
      return frame ? ColorI(U8(x), U8(y), 7, 255) : ColorI(0, 0, 0, 0);
   };
   // Column 0 is made solid in rows 2 to 5 of every 20, which fixes where the KEY bands start and
   // end: at rows 2, 22 and 42, four rows each.
   writePng("mixed.png", 120, 60, [&](S32 x, S32 y) { return x == 0 && (y % 20) > 1 && (y % 20) < 6
                                                                  ? ColorI(1, 1, 1, 255)
                                                                  : colour(x, y); });
   // Holds two kinds of entry: first index, width and height for each page, then page, x and y for
   // each frame. One comparison thus covers both page sizes and placement.
   typedef std::vector<std::tuple<U32, U32, U32>> Layout;
   auto layout = [](const zypImageMapDatablock* map) {
      Layout result;
      for (U32 p = 0; p < map->getTexturePageCount(); p++)
         result.emplace_back(p, map->getTexturePage(p).width, map->getTexturePage(p).height);
      for (U32 i = 0; i < map->getFrameCount(); i++)
      {
         const zypImageMapDatablock::cFrameRecord& f = map->getFrame(i);
         result.emplace_back(f.texturePage, U32(f.pageX), U32(f.pageY));
      }
      return result;
   };
   for (const MapFields& fields :
        {cells("grid.png", 12, 7, true), MapFields{{"imageName", "mixed.png"}, {"imageMode", "KEY"}}})
   {
      Layout first;
      // The layout at 256 is the reference; larger limits must neither enlarge the pages nor move
      // a frame.
      for (S32 limit : {256, 512, 1024, 4096})
      {
         setLimit(limit);
         // Built without a name, so the repeated maps cannot clash.
         zypImageMapDatablock* map = build(nullptr, fields);
         ASSERT_TRUE(map) << limit;
         // Guards against a layout that agrees only because there is hardly anything to pack.
         EXPECT_GT(map->getFrameCount(), 3u);
         if (first.empty())
            first = layout(map);
         else
            EXPECT_EQ(layout(map), first) << limit;
         // Deleted each round, so no earlier map remains when the limit changes.
         map->deleteObject();
      }
   }
}

// ---- LINK ----

TEST_F(ImageMapPacking, LinkPagesFollowEachOther)
{
   setLimit(64);
   writeGradient("two.png", 128, 64);
   writeGradient("three.png", 192, 64);
   // At a limit of 64 each 64 x 64 cell fills a page, so the page count equals the cell count: 128
   // / 64 = 2 here and 192 / 64 = 3 for the next map.
   ASSERT_TRUE(build("TwoPages", cells("two.png", 64, 64)));
   ASSERT_TRUE(build("ThreePages", cells("three.png", 64, 64)));
   EXPECT_EQ(Con::evaluate("return TwoPages.getTexturePageCount() SPC ThreePages.getTexturePageCount();"),
             std::string("2 3"));

   zypImageMapDatablock* link =
      build("Linked", {{"imageMode", "LINK"}, {"linkImageMaps", "TwoPages\tThreePages"}});
   ASSERT_TRUE(link);
   EXPECT_EQ(link->getTexturePageCount(), 5u);
   ASSERT_EQ(link->getFrameCount(), 5u);
   // The first map's frames on pages 0 and 1, the second's on pages 2 to 4.
   std::set<U32> first, second;
   for (U32 i = 0; i < 5; i++)
   {
      // Frames keep the index they had in their own map, giving 0, 1, 0, 1, 2, while pages are
      // renumbered through the whole link map.
      EXPECT_EQ(link->getFrame(i).frameIndex, i < 2 ? i : i - 2);
      (i < 2 ? first : second).insert(link->getFrame(i).texturePage);
      EXPECT_EQ(link->getTexturePage(i).pageIndex, i);
      EXPECT_EQ(link->getTexturePage(i).frameCount, 1u);
   }
   EXPECT_EQ(first, (std::set<U32>{0, 1}));
   EXPECT_EQ(second, (std::set<U32>{2, 3, 4}));
   EXPECT_EQ(link->getLinkedMaps().size(), 2u);

   lines().clear();
   zypImageMapDatablock* twice =
      build("Twice", {{"imageMode", "LINK"}, {"linkImageMaps", "TwoPages TwoPages ThreePages"}});
   ASSERT_TRUE(twice);
   // The repeated name is skipped with a warning and adds no pages, so the total is still 2 + 3.
   EXPECT_EQ(twice->getTexturePageCount(), 5u);
   EXPECT_TRUE(printed("zypImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap 'TwoPages' "
                       "(index 1) in imageMap 'Twice'."));

   // In LINK mode frameCount is compared with the sum over all linked maps, 5 here.
   EXPECT_FALSE(build("Counted", {{"imageMode", "LINK"}, {"linkImageMaps", "TwoPages ThreePages"},
                                  {"frameCount", "4"}}));
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 20);
   EXPECT_TRUE(printed("zypImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of "
                       "imageMap frames in LINK mode imageMap! (Expected:4 / Found:5 / ImageMaps:2"));

   // Once the duplicate is dropped a single map remains, and a link needs at least two.
   EXPECT_FALSE(build("OnlyOne", {{"imageMode", "LINK"}, {"linkImageMaps", "TwoPages TwoPages"}}));
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 22);
   // A map cannot link itself (recompiling would read the lists it fills).
   link->setDataField(StringTable->insert("linkImageMaps"), nullptr, "Linked TwoPages");
   // The map is already registered, so its own name can be found; only recompiling reaches this
   // case.
   EXPECT_EQ(method(link, "compile"), "0");
   EXPECT_EQ(zypImageMapDatablock::getLastError(), 23);
   EXPECT_FALSE(link->isValid());
   // A failed compile also drops the frames of the earlier good one, so no stale frame can be
   // read.
   EXPECT_EQ(link->getFrameCount(), 0u);
}

// ---- Fuzz and dumps ----

TEST_F(ImageMapPacking, CellFuzzFailsOnlyWithCellErrors)
{
   writeGradient("small.png", 16, 12);
   Con::setVariable("$pref::ZYP::imageMapEchoErrors", "0");
   // The fixed seed makes a failure repeatable; the run number in the messages then points to the
   // same field values.
   std::mt19937 random(1234);
   // Now and then a value at either end of the S32 range.
   auto pick = [&](S32 lo, S32 hi) {
      // Two of the 41 rolls give an extreme value, which would expose offset, stride and count
      // sums that overflow.
      const S32 roll = std::uniform_int_distribution<S32>(0, 40)(random);
      if (roll == 0)
         return std::numeric_limits<S32>::min();
      if (roll == 1)
         return std::numeric_limits<S32>::max();
      return std::uniform_int_distribution<S32>(lo, hi)(random);
   };
   U32 compiled = 0;
   for (U32 run = 0; run < 1500; run++)
   {
      MapFields fields = {{"imageName", "small.png"},
                          {"imageMode", "CELL"},
                          {"filterPad", run % 2 ? "1" : "0"},
                          {"cellRowOrder", run % 3 ? "1" : "0"},
                          {"cellWidth", std::to_string(pick(-2, 18))},
                          {"cellHeight", std::to_string(pick(-2, 14))},
                          {"cellOffsetX", std::to_string(pick(-2, 17))},
                          {"cellOffsetY", std::to_string(pick(-2, 13))},
                          {"cellStrideX", std::to_string(pick(0, 1) ? 0 : pick(-20, 20))},
                          {"cellStrideY", std::to_string(pick(0, 1) ? 0 : pick(-20, 20))},
                          {"cellCountX", std::to_string(pick(0, 1) ? -1 : pick(-1, 6))},
                          {"cellCountY", std::to_string(pick(0, 1) ? -1 : pick(-1, 6))}};
      zypImageMapDatablock* map = build(nullptr, fields);
      if (!map)
      {
         const S32 error = zypImageMapDatablock::getLastError();
         // Errors 13 to 17 are the cell refusals; any other code means that bad cell fields got
         // through to a later stage.
         EXPECT_TRUE(error >= 13 && error <= 17) << run << " error " << error;
         continue;
      }
      compiled++;
      for (U32 i = 0; i < map->getFrameCount(); i++)
      {
         const zypImageMapDatablock::cFrameRecord& f = map->getFrame(i);
         // Whatever the fields were, an accepted frame must lie wholly inside the 16 x 12 image.
         EXPECT_TRUE(f.srcX >= 0 && f.srcY >= 0 && f.srcX + f.width <= 16 && f.srcY + f.height <= 12) << run;
      }
      map->deleteObject();
   }
   // Without this the test would also pass if every run were refused.
   EXPECT_GT(compiled, 10u);
}

TEST_F(ImageMapPacking, PagesDumpAsPngWithTheirBorders)
{
   writeGradient("cells.png", 6, 3);
   // Has to be set before build(), since the dump is written while the map is built.
   Con::setVariable("$pref::ZYP::imageMapDumpTextures", "true");
   zypImageMapDatablock* map = build("Dumped", cells("cells.png", 3, 3, true));
   ASSERT_TRUE(map);
   ASSERT_EQ(map->getTexturePageCount(), 1u);
   ASSERT_TRUE(std::filesystem::exists(dir / "imageMapDump" / "Dumped_Page_0.png"));

   FileStream in;
   ASSERT_TRUE(in.open("imageMapDump/Dumped_Page_0.png", File::Read));
   GBitmap page;
   ASSERT_TRUE(GBitmap::readPng(in, page));
   EXPECT_EQ(page.getWidth(), map->getTexturePage(0).width);
   EXPECT_EQ(page.getHeight(), map->getTexturePage(0).height);
   // Red holds the source x and green the source y, so the pair read from a page pixel names the
   // source pixel it came from.
   auto at = [&](S32 x, S32 y) {
      ColorI c;
      EXPECT_TRUE(page.getColor(U32(x), U32(y), c));
      return std::make_tuple(S32(c.red), S32(c.green));
   };
   for (U32 i = 0; i < 2; i++)
   {
      const zypImageMapDatablock::cFrameRecord& f = map->getFrame(i);
      // Inside: the source pixels; the border repeats the nearest edge pixel.
      for (S32 y = -1; y <= f.height; y++)
         for (S32 x = -1; x <= f.width; x++)
         {
            // Clamping stays within the frame's own cell. For frame 1, which starts at source x 3,
            // the border at x = -1 must repeat column 3 and not show column 2 of its neighbour.
            const S32 sx = f.srcX + std::clamp(x, 0, f.width - 1);
            const S32 sy = f.srcY + std::clamp(y, 0, f.height - 1);
            EXPECT_EQ(at(f.pageX + x, f.pageY + y), std::make_tuple(sx, sy)) << i << " " << x << "," << y;
         }
   }
   // Without the preference nothing is written.
   Con::setVariable("$pref::ZYP::imageMapDumpTextures", "");
   ASSERT_TRUE(build("NotDumped", cells("cells.png", 3, 3, true)));
   EXPECT_FALSE(std::filesystem::exists(dir / "imageMapDump" / "NotDumped_Page_0.png"));
}

TEST_F(ImageMapPacking, PackingLog)
{
   writeGradient("grid.png", 64, 32);
   Con::setVariable("$pref::ZYP::imageMapShowPacking", "1");
   // Padding adds a pixel on each side, so the log must give 34 x 34 for a 32 x 32 cell.
   zypImageMapDatablock* map = build("Logged", cells("grid.png", 32, 32, true));
   ASSERT_TRUE(map);
   EXPECT_TRUE(printed("\n********* Packing ImageMap: 'Logged' *********"));
   EXPECT_TRUE(printed("Frame Input: 0001 at (0032,0000) sized 0032(w) x 0032(h) padded to size 0034(w) x 0034(h)"));
   // The target position is the packer's choice, so the expected line is made from the frame
   // record instead of fixed numbers.
   const zypImageMapDatablock::cFrameRecord& f = map->getFrame(1);
   char line[256];
   std::snprintf(line, sizeof(line),
                 "Frame Output: 0001 is 0032(w) x 0032(h) - Relocated Src:(0032,0000) to Dst:(%.4d,%.4d) on Page "
                 "0000)",
                 f.pageX, f.pageY);
   EXPECT_TRUE(printed(line));
   // %.4d fills with zeros to four digits, as the log does: 64 is printed as 0064.
   std::snprintf(line, sizeof(line), "Texture Page: 0000 is %.4d(w) x %.4d(h) and contains 0002 frames",
                 S32(map->getTexturePage(0).width), S32(map->getTexturePage(0).height));
   EXPECT_TRUE(printed(line));
   std::snprintf(line, sizeof(line),
                 "Fitted in 0001 texture(s) in %.4d iteration(s) occupying %d texel(s) with %d unused texel(s).",
                 S32(map->getIterations()), S32(map->getTotalTexels()), S32(map->getUnusedTexels()));
   EXPECT_TRUE(printed(line));
}

}  // namespace

/*
 * Turns an object file held in memory into the arrays of an Entity. LWO::Load resolves the name,
 * reads the bytes and hands them to an ObjectReader, which walks the chunks: points and surface
 * names are taken as they come, while the polygon chunk is remembered and read last, since its
 * checks depend on both. Polygons first carry a surface index; Load turns it into a Surface
 * pointer through the reader's table, and then computes normals, faces before corners, because
 * corner normals are averages of face normals.
 */
#include "content/object_loader.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "archive/data_archive.h"
#include "content/entity.h"
#include "content/scene.h"
#include "content/surface_reader.h"
#include "content/texture_stage.h"
#include "images/byte_view.h"
#include "platform/message_box.h"  // a headless seam (no SDL): the player installs the real box

namespace {
constexpr uint32_t FORM_HEADER = 12;  // "FORM", size, form type
constexpr uint32_t CHUNK_HEADER = 8;  // identifier, size
constexpr uint32_t POINT_BYTES = 12;
// 65535 - 8 = 65527 points from the file, so that the count with the box corners added still fits
// the 16-bit entity.pointCount.
constexpr uint32_t MAX_FILE_POINTS = MAX_OBJECT_POINTS - BOX_CORNERS;
constexpr uint32_t ADJACENT_SLOTS = 8;  // polygons remembered per point for smoothing
constexpr int32_t NO_POLYGON = -1;

// A cubic stage (image maps and procedural types alike) chooses each polygon's axis from its normal.
// The surface may have been read by an earlier object: its stages say what this one needs.
bool PicksAxesPerPolygon(const Surface& surface) {
  for (int32_t stage : {STAGE_COLOUR, STAGE_BUMP, STAGE_TRANSPARENCY})
    if (surface.stageEnabled[stage] && surface.projection[stage] == PROJECTION_CUBIC) return true;
  return false;
}

// Compares exactly four bytes without looking for a terminator, so the caller must know that four
// bytes are readable at `at`.
bool IsChunk(const uint8_t* at, const char* id) {
  return std::memcmp(at, id, 4) == 0;
}

float BeFloat(const ByteView& view, uint32_t offset) {
  return std::bit_cast<float>(view.Be32(offset));
}

// The polygons of a POLS chunk one after another; `valid` says whether the last one read lies inside the
// chunk. Detail polygons follow their polygon and are stepped over with it.
struct PolygonWalk {
  const ByteView& view;
  // `at` is the offset of the next unread record and `end` the first offset past the chunk; both
  // count from the start of the file, not of the chunk.
  uint32_t at, end;
  uint16_t vertexCount = 0;
  uint32_t indices = 0;  // offset of the first point index
  int16_t surfaceNumber = 0;

  bool Next() {
    if (!ReadOne()) return false;
    // A negative surface number means that a 16-bit count of detail polygons follows. ReadOne
    // overwrites the fields for each detail, so the main polygon's values are saved before the
    // loop and put back after it; without that the caller would see the last detail instead.
    if (surfaceNumber < 0) {
      if (!view.Has(at, 2) || at + 2 > end) return false;
      uint32_t details = view.Be16(at);
      at += 2;
      const uint16_t count = vertexCount;
      const uint32_t first = indices;
      const int16_t number = surfaceNumber;
      for (uint32_t d = 0; d < details; ++d)
        if (!ReadOne()) return false;
      vertexCount = count, indices = first, surfaceNumber = number;
    }
    return true;
  }

 private:
  bool ReadOne() {
    if (at + 2 > end) return false;
    vertexCount = view.Be16(at);
    indices = at + 2;
    // A record is a vertex count, that many point indices and a surface number, 16 bits each. With
    // at = 100 and 4 vertices, the indices start at 102, the surface number is at 110 and the next
    // record at 112. The end is checked before the surface number is read, and `at` moves only
    // when the whole record fits.
    const uint32_t next = indices + 2u * vertexCount + 2;
    if (next > end) return false;
    surfaceNumber = static_cast<int16_t>(view.Be16(next - 2));
    at = next;
    return true;
  }
};

struct ObjectReader {
  Scene& scene;
  Entity& entity;
  LoadOptions options;
  ObjectSurfaces table;
  ByteView view;
  const char* name;
  // Points taken from the file, without the box corners. Polygon indices are checked against this
  // and not against entity.pointCount, so a polygon can't use a box corner as a vertex.
  uint32_t filePoints = 0;
  // An end of 0 means that no polygon chunk was found; a real one ends past the file header.
  uint32_t polygonChunk = 0, polygonChunkEnd = 0;
  bool warnedSurfaces = false;
  // LightWave 6 and later (LWO2, and modo's LXOB) keep points as this loader reads them, but their
  // polygons, surface tags and surfaces are laid out otherwise: only the points are taken.
  bool laterFormat = false;

  // ReadPolygons asks this once while counting and once while filling, so the answer must depend
  // on nothing that changes between the two passes: the arrays are sized exactly from the first.
  bool PolygonKept(const PolygonWalk& walk) const {
    if (walk.vertexCount < MIN_POLYGON_VERTICES || walk.vertexCount > MAX_POLYGON_VERTICES) return false;
    for (uint32_t v = 0; v < walk.vertexCount; ++v)
      if (view.Be16(walk.indices + 2 * v) >= filePoints) return false;
    // Without surface chunks (Morph Gizmo targets) the object they stand in for has the names: its
    // rule drops the same polygons, so the two stay alike.
    if (!options.readSurfaces && !options.surfaceSource) return true;
    const uint32_t names = options.readSurfaces ? table.count : options.surfaceSource->surfaceCount;
    // Surface numbers count from 1 and the sign only marks details, so 3 and -3 both give index 2.
    // Number 0 gives -1 and the polygon is dropped.
    const int32_t index = std::abs(static_cast<int32_t>(walk.surfaceNumber)) - 1;
    return index >= 0 && static_cast<uint32_t>(index) < names;
  }

  void ReadPoints(uint32_t at, uint32_t end) {
    // The division drops an incomplete last point: 30 bytes hold 2 points and the remaining 6
    // bytes are ignored.
    uint32_t count = (end - at) / POINT_BYTES;
    if (count > MAX_FILE_POINTS) {
      char message[400];
      std::snprintf(message, sizeof message,
                    "Object '%s' has more than %u points: the others are not loaded.", name, MAX_FILE_POINTS);
      ShowMessageBox(message, "LWO::Load() (warning)");
      count = MAX_FILE_POINTS;
    }
    // Freeing first lets a second point chunk replace the first one without leaking its arrays.
    delete[] entity.points;
    delete[] entity.pointWork;
    const uint32_t floats = (count + BOX_CORNERS) * 3;
    entity.points = new float[floats]();
    entity.pointWork = new float[floats]();
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    const float scale = scene.worldScale;
    for (uint32_t p = 0; p < count; ++p) {
      const uint32_t offset = at + p * POINT_BYTES;
      // Y changes sign on the way in, and the scene's scale is applied here, so the bounds
      // gathered below are already in scene units.
      const float point[3] = {BeFloat(view, offset) * scale, -BeFloat(view, offset + 4) * scale,
                              BeFloat(view, offset + 8) * scale};
      for (int axis = 0; axis < 3; ++axis) {
        entity.points[p * 3 + axis] = point[axis];
        if (point[axis] < low[axis]) low[axis] = point[axis];
        if (point[axis] > high[axis]) high[axis] = point[axis];
      }
    }
    // An object without points gets a box of zero size rather than one spanning the float range.
    for (int axis = 0; axis < 3; ++axis)
      if (low[axis] > high[axis]) low[axis] = high[axis] = 0.0f;
    float* box = entity.points + count * 3;
    // The bits of the corner number choose low or high for x, y and z: corner 5 (binary 101) is
    // high x, low y, high z. The box sits directly after the file's points in the same array.
    for (uint32_t corner = 0; corner < BOX_CORNERS; ++corner) {
      box[corner * 3 + 0] = (corner & 1) ? high[0] : low[0];
      box[corner * 3 + 1] = (corner & 2) ? high[1] : low[1];
      box[corner * 3 + 2] = (corner & 4) ? high[2] : low[2];
    }
    filePoints = count;
    entity.pointCount = static_cast<uint16_t>(count + BOX_CORNERS);
  }

  void ReadSurfaceNames(uint32_t at, uint32_t end) {
    while (at < end) {
      const uint8_t* start = view.bytes + at;
      const void* nul = std::memchr(start, 0, end - at);
      // The last name may lack its terminator; it then runs to the end of the chunk. Any run of
      // zero bytes after a name is skipped, which covers padding as well.
      const uint32_t length =
          nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - start) : end - at;
      at += length;
      while (at < end && view.bytes[at] == 0) ++at;
      if (table.count == MAX_OBJECT_SURFACES) {
        if (!warnedSurfaces) {
          char message[400];
          std::snprintf(message, sizeof message,
                        "Object '%s' names more than %u surfaces: polygons of the others are not loaded.",
                        name, MAX_OBJECT_SURFACES);
          ShowMessageBox(message, "LWO::Load() (warning)");
          warnedSurfaces = true;
        }
        continue;
      }
      // The name is cut before the search, so long names that agree in their first 255 characters
      // share one Surface.
      const uint32_t kept = length < MAX_NAME_LENGTH ? length : MAX_NAME_LENGTH;
      char* copy = new char[kept + 1];
      std::memcpy(copy, start, kept);
      copy[kept] = '\0';
      Surface* surface = scene.surfaceList;
      while (surface && std::strcmp(surface->name, copy) != 0) surface = surface->next;
      // A surface already in the scene is shared, and the normals it is known to need are added to
      // this entity's needs. A name repeated within one file also lands here: it still takes its
      // own table slot, which keeps the later surface numbers aligned.
      if (surface) {
        entity.normalNeeds |= surface->normalNeeds;
      } else {
        surface = new Surface();
        surface->name = new char[kept + 1];
        std::memcpy(surface->name, copy, kept + 1);
        surface->next = scene.surfaceList;
        scene.surfaceList = surface;
        ++scene.surfaceCount;
      }
      // The table owns this copy of the name, while the Surface has a separate one and stays with
      // the scene after the load.
      table.names[table.count] = copy;
      table.surfaces[table.count] = surface;
      ++table.count;
      ++entity.surfaceCount;
    }
  }

  // Two passes over the same bytes: the first counts what is kept, the second fills arrays of
  // exactly that size.
  void ReadPolygons(uint32_t at, uint32_t end) {
    uint32_t polygons = 0, corners = 0;
    for (PolygonWalk walk{view, at, end}; walk.Next();) {
      if (!PolygonKept(walk)) continue;
      ++polygons;
      corners += walk.vertexCount;
    }
    delete[] entity.polygons;
    delete[] entity.corners;
    entity.polygons = new MeshPolygon[polygons];
    entity.corners = new uint32_t[corners];
    entity.polygonCount = polygons;
    entity.cornerCount = corners;
    MeshPolygon* polygon = entity.polygons;
    uint32_t* corner = entity.corners;
    for (PolygonWalk walk{view, at, end}; walk.Next();) {
      if (!PolygonKept(walk)) continue;
      polygon->vertexCount = walk.vertexCount;
      // Each polygon points into the shared corner array, so entity.corners must live as long as
      // the polygons do and can't be reallocated on its own.
      polygon->corners = corner;
      const int32_t number = walk.surfaceNumber;
      // When names aren't checked, number 0 can get here; 0 - 1 becomes 65535 in 16 bits, which is
      // beyond the table, so Load gives that polygon no surface.
      polygon->surfaceIndex = static_cast<uint16_t>((number > 0 ? number : -number) - 1);
      // Corners hold offsets into the float array, not point numbers: point 5 is stored as 15, so
      // entity.points + 15 is its x. Code that needs the point number divides by 3.
      for (uint32_t v = 0; v < walk.vertexCount; ++v) *corner++ = view.Be16(walk.indices + 2 * v) * 3u;
      ++polygon;
    }
  }

  // Surfaces of a load without surface chunks: those of the source object's polygons, by index.
  void BorrowSurfaces() {
    // With no source the table is left as it is. If several source polygons share an index, the
    // last one's surface stays.
    const Entity* source = options.surfaceSource;
    if (!source) return;
    for (uint32_t p = 0; p < source->polygonCount; ++p) {
      const MeshPolygon& polygon = source->polygons[p];
      if (polygon.surfaceIndex < MAX_OBJECT_SURFACES) table.surfaces[polygon.surfaceIndex] = polygon.surface;
    }
  }

  void ReadChunks() {
    // Chunks end at the form's declared size or at the end of the file, whichever comes first. A
    // file too short for a form header gives a limit of at most 8, and the loop below doesn't run.
    const uint32_t formEnd = static_cast<uint32_t>(std::min<uint64_t>(
        view.size, CHUNK_HEADER + static_cast<uint64_t>(view.Has(0, 8) ? view.Be32(4) : 0)));
    laterFormat = view.Has(8, 4) && (IsChunk(view.bytes + 8, "LWO2") || IsChunk(view.bytes + 8, "LXOB"));
    const bool readSurfaces = options.readSurfaces && !laterFormat;
    uint64_t at = FORM_HEADER;
    while (at + CHUNK_HEADER <= formEnd) {
      const uint32_t chunk = static_cast<uint32_t>(at);
      // The sum is kept in 64 bits because a declared size can be close to 4 GB. At offset 12, a
      // size of 0xFFFFFFFF would wrap to 19 in 32 bits and send the walk back over bytes near the
      // start; here it passes formEnd and ends the loop. Reading uses the clamped `end`.
      const uint64_t declaredEnd = at + CHUNK_HEADER + view.Be32(chunk + 4);
      const uint32_t data = chunk + CHUNK_HEADER;
      const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(declaredEnd, formEnd));
      const uint8_t* id = view.bytes + chunk;
      if (readSurfaces && IsChunk(id, "SURF"))
        ReadSurfaceChunk(scene, entity, table, view.bytes + data, view.bytes + end);
      else if (readSurfaces && IsChunk(id, "SRFS"))
        ReadSurfaceNames(data, end);
      else if (IsChunk(id, "PNTS"))
        ReadPoints(data, end);
      else if (IsChunk(id, "POLS") && !laterFormat)
        polygonChunk = data, polygonChunkEnd = end;
      at = declaredEnd;
    }
    // Polygons are checked against the points and surface names of the whole file, whatever the order
    // of its chunks; a later POLS chunk replaces an earlier one.
    if (polygonChunkEnd) ReadPolygons(polygonChunk, polygonChunkEnd);
  }
};
}  // namespace

ObjectSurfaces::~ObjectSurfaces() {
  for (uint32_t n = 0; n < count; ++n) delete[] names[n];
}

void LWO::Load(Scene& scene, char* name, Entity& entity, LoadOptions options) {
  entity.normalNeeds = 0;
  char fullName[256];
  ResolveContentName(name, fullName);
  std::memcpy(name, fullName, sizeof fullName);
  const uint32_t size = dataArchive.FileSize(name);
  uint8_t* file = size ? dataArchive.LoadFile(name) : nullptr;
  if (!file) {
    ShowMessageBox("File not found!", "LWO::Load() Error");
    const FileProblem problem = dataArchive.Diagnose(name);
    char text[400];
    // Diagnose may find nothing wrong with a file that still gave no data; it is then reported as
    // unreadable.
    std::snprintf(text, sizeof text, "LWO::Load(): object '%s' is %s", name,
                  FileProblemText(problem == FILE_READABLE ? FILE_UNREADABLE : problem));
    LogWarning(text);
    return;
  }
  ObjectReader reader{scene, entity, options, {}, ByteView{file, size}, name};
  reader.ReadChunks();
  if (reader.laterFormat) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "Object '%s' is in a later LightWave format (%.4s): only its points are read, not its "
                  "polygons or surfaces.",
                  name, reinterpret_cast<const char*>(file + 8));
    ShowMessageBox(text, "LWO::Load() Error");
  }
  if (!options.readSurfaces) reader.BorrowSurfaces();
  // Pointers can be set only now, when the table has been filled by the name chunk or borrowed
  // from the source object.
  for (uint32_t p = 0; p < entity.polygonCount; ++p) {
    MeshPolygon& polygon = entity.polygons[p];
    polygon.surface =
        polygon.surfaceIndex < MAX_OBJECT_SURFACES ? reader.table.surfaces[polygon.surfaceIndex] : nullptr;
  }
  // The surfaces' own stages are looked at here; the loop stops at the first polygon that settles
  // the question.
  for (uint32_t p = 0; p < entity.polygonCount && !(entity.normalNeeds & NEED_AXIS_NORMALS); ++p)
    if (entity.polygons[p].surface && PicksAxesPerPolygon(*entity.polygons[p].surface))
      entity.normalNeeds |= NEED_AXIS_NORMALS;
  // Corner and axis normals both build on face normals, so any of the three needs brings them in.
  const uint32_t faceNeeds = NEED_FACE_NORMALS | NEED_CORNER_NORMALS | NEED_AXIS_NORMALS;
  if ((entity.normalNeeds & faceNeeds) || options.forceFaceNormals) ComputeFaceNormals(entity);
  if (options.forceCornerNormals || (entity.normalNeeds & NEED_CORNER_NORMALS)) ComputeCornerNormals(entity);
  delete[] file;
}

// Takes the cross product of the edges from corner 0 to corners 1 and 2, then divides by its
// length. Points (0,0,0), (1,0,0), (0,1,0) give (0,0,1); reversing the order of the corners flips
// the sign. Each polygon must have at least three corners.
void ComputeFaceNormals(Entity& entity) {
  delete[] entity.faceNormals;
  delete[] entity.faceNormalWork;
  entity.faceNormals = new float[entity.polygonCount * 3]();
  entity.faceNormalWork = new float[entity.polygonCount * 3]();
  for (uint32_t p = 0; p < entity.polygonCount; ++p) {
    const uint32_t* corners = entity.polygons[p].corners;
    const float* p0 = entity.points + corners[0];
    const float* p1 = entity.points + corners[1];
    const float* p2 = entity.points + corners[2];
    const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    float* out = entity.faceNormals + p * 3;
    if (length == 0.0f) continue;  // a degenerate polygon keeps (0, 0, 0)
    for (int axis = 0; axis < 3; ++axis) out[axis] = n[axis] / length;
  }
}

void ComputeCornerNormals(Entity& entity) {
  if (!entity.faceNormals) ComputeFaceNormals(entity);
  delete[] entity.cornerNormals;
  delete[] entity.cornerNormalWork;
  entity.cornerNormals = new float[entity.cornerCount * 3]();
  entity.cornerNormalWork = new float[entity.cornerCount * 3]();
  const uint32_t points = entity.pointCount;
  // One row of 8 slots per point, filled from the left with polygon numbers, so the first
  // NO_POLYGON ends a row. A ninth polygon at a point finds no free slot and doesn't contribute.
  int32_t* adjacent = new int32_t[points * ADJACENT_SLOTS];
  for (uint32_t i = 0; i < points * ADJACENT_SLOTS; ++i) adjacent[i] = NO_POLYGON;
  for (uint32_t p = 0; p < entity.polygonCount; ++p) {
    const MeshPolygon& polygon = entity.polygons[p];
    for (uint32_t v = 0; v < polygon.vertexCount; ++v) {
      int32_t* slots = adjacent + (polygon.corners[v] / 3) * ADJACENT_SLOTS;
      for (uint32_t s = 0; s < ADJACENT_SLOTS; ++s) {
        if (slots[s] == NO_POLYGON) {
          slots[s] = static_cast<int32_t>(p);
          break;
        }
      }
    }
  }
  for (uint32_t p = 0; p < entity.polygonCount; ++p) {
    const MeshPolygon& polygon = entity.polygons[p];
    // Skipped polygons keep the zeros their corner normals were allocated with.
    if (!polygon.surface || !(polygon.surface->normalNeeds & NEED_CORNER_NORMALS)) continue;
    const float* own = entity.faceNormals + p * 3;
    const float smoothCos = polygon.surface->smoothCos;
    for (uint32_t v = 0; v < polygon.vertexCount; ++v) {
      const int32_t* slots = adjacent + (polygon.corners[v] / 3) * ADJACENT_SLOTS;
      float sum[3] = {0.0f, 0.0f, 0.0f};
      uint32_t count = 0;
      for (uint32_t s = 0; s < ADJACENT_SLOTS && slots[s] != NO_POLYGON; ++s) {
        const float* other = entity.faceNormals + slots[s] * 3;
        // The dot product of two unit normals is the cosine of the angle between them, so larger
        // means closer. With smoothCos 0.5, a neighbour at 0.8 is averaged in and one at exactly
        // 0.5 is not.
        if (other[0] * own[0] + other[1] * own[1] + other[2] * own[2] <= smoothCos) continue;
        for (int axis = 0; axis < 3; ++axis) sum[axis] += other[axis];
        ++count;
      }
      // The corner's position in the shared array gives its place here: a polygon starting at
      // corner 4 has its third corner at 6, so its normal starts at float 18.
      float* out = entity.cornerNormals + (polygon.corners - entity.corners + v) * 3;
      // A count of 0 divides by 1 and leaves (0,0,0). The average isn't brought back to unit
      // length: (1,0,0) and (0,1,0) give (0.5,0.5,0).
      const float divisor = count > 1 ? static_cast<float>(count) : 1.0f;
      for (int axis = 0; axis < 3; ++axis) out[axis] = sum[axis] / divisor;
    }
  }
  delete[] adjacent;
}

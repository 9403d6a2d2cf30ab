#include "mapview/terrain.h"

#include <cstdlib>
#include <cstring>

TerrainTileCache* terrain_cache_create() {
  return static_cast<TerrainTileCache*>(std::calloc(1, sizeof(TerrainTileCache)));
}

void terrain_cache_free(TerrainTileCache* cache) { std::free(cache); }

void terrain_cache_invalidate(TerrainTileCache* cache) {
  if (cache) std::memset(cache->valid, 0, sizeof cache->valid);
}

void terrain_reset_learning(PaletteLearning* learning) {
  if (learning) std::memset(learning, 0, sizeof *learning);
}

// The process-wide FreeType face, shared by the renderer's own sources only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// The scalable face, or null in bitmap mode and before the font search.
FT_Face uitext_face();

// The one translation unit that compiles the stb single-file libraries the platform uses
// (images in, PNGs out, TrueType glyphs). Include the headers anywhere else without the
// IMPLEMENTATION macros.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

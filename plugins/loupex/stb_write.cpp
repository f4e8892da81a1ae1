// The JPEG, PNG and bitmap writer, compiled once for the plug-in.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

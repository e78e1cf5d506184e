// The one translation unit that holds stb_image's and stb_image_write's code (stb_truetype's
// lives in Font.cpp, which reaches into its packer's rectangles).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

// The glTF library's implementation, compiled once here. Image decoding goes through its
// stb_image, kept static to this file so it cannot clash with the copies other modules
// compile; the image writer is left out for the whole module (cmake/Dependencies.cmake).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>

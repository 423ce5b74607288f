/* The least a process can do to write roseplot's PNG: the 640 x 480 picture
   in 16 colours, its rows ready (two pixels a byte) in ROWS, written by
   libpng with roseplot's settings to OUT. Usage: png_only ROWS OUT */
#include <png.h>
#include <stdio.h>

static const png_color kPalette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
static png_byte rows[480][320];

int main(int argc, char** argv) {
  FILE* in = argc == 3 ? fopen(argv[1], "rb") : NULL;
  if (in == NULL || fread(rows, sizeof rows, 1, in) != 1) return 2;
  FILE* out = fopen(argv[2], "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  if (out == NULL || info == NULL || setjmp(png_jmpbuf(png))) return 1;
  png_init_io(png, out);
  png_set_IHDR(png, info, 640, 480, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, kPalette, 16);
  png_write_info(png, info);
  for (int y = 0; y < 480; ++y) png_write_row(png, rows[y]);
  png_write_end(png, NULL);
  return fclose(out) == 0 ? 0 : 1;
}

/* Prints a digest of the pixels of one rectangle of the X screen ($DISPLAY), read straight from
 * the X server: only that rectangle is fetched, so a look does not hold the server up as a
 * picture of the whole screen would. For scripts that wait for something drawn inside a window
 * the X server does not see as a window of its own (a window inside the program's frame).
 *
 *     cc -O2 -o screen_region scripts/screen_region.c -lX11
 *     screen_region X Y WIDTH HEIGHT
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "uso: screen_region X Y LARGURA ALTURA\n");
        return 2;
    }
    const int x = atoi(argv[1]);
    const int y = atoi(argv[2]);
    const unsigned width = (unsigned)atoi(argv[3]);
    const unsigned height = (unsigned)atoi(argv[4]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "sem tela X\n");
        return 1;
    }
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, width, height,
                              AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "retângulo fora da tela\n");
        XCloseDisplay(display);
        return 1;
    }
    /* FNV-1a over the rectangle's pixels, row by row. */
    uint64_t digest = 1469598103934665603ULL;
    for (unsigned row = 0; row < height; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, (int)column, (int)row);
            for (int byte = 0; byte < 4; ++byte) {
                digest ^= (pixel >> (8 * byte)) & 0xFF;
                digest *= 1099511628211ULL;
            }
        }
    }
    printf("%016llx\n", (unsigned long long)digest);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

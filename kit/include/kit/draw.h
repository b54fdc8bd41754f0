// Pictures and the software compositor (640x480 colour + depth).
#pragma once
#include "kit/types.h"

namespace kit {

ImageHandle LoadImageFile(const char* path, int flags);
// Cuts a picture into tiles numbered row by row from the top-left; writes at most count handles.
// On failure every one of the count slots is set to -1.
int LoadImageTiles(const char* path, int count, int across, int down, int tileWidth, int tileHeight,
                   ImageHandle* out);
ImageHandle CreateBlankImage(int width, int height, int alpha);
int CopyScreenToImage(int x1, int y1, int x2, int y2, ImageHandle dst, int flag);
int GetImageSize(ImageHandle image, int* width, int* height);  // -1 and 0x0 for a dead handle
int DeleteImage(ImageHandle image);
int DeleteAllImages();

// Every draw goes through the current blend mode, brightness and depth state and is clipped to
// the screen. `transparent` draws use the picture's alpha; there is no colour key, so a picture
// without alpha draws whole either way.
int DrawImage(int x, int y, ImageHandle image, int transparent);
int DrawImageMirrored(int x, int y, ImageHandle image, int transparent);
// angle in radians, positive turns clockwise on screen; the picture is centred on (x, y).
int DrawImageRotated(int x, int y, double scale, double angle, ImageHandle image, int transparent,
                     int mirror);
// The picture's point (pivotX, pivotY) lands on (x, y); mirror flips the picture first.
int DrawImageRotatedPivot(int x, int y, int pivotX, int pivotY, double scale, double angle,
                          ImageHandle image, int transparent, int mirror);
// Writes only depth, whatever was there before: 1.0 (depthFlag 1) or 0.0 (depthFlag 0) over the
// picture's shape (its pixels with alpha above 0), exactly where DrawImageRotated would draw it.
int DrawImageRotatedToDepth(int x, int y, double scale, double angle, ImageHandle image,
                            int depthFlag, int mirror);
// Picture corners top-left, top-right, bottom-right, bottom-left go to the four points.
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, ImageHandle image,
                  int transparent);
// Writes only depth: 1.0 (depthFlag 1) or 0.0 (depthFlag 0) over the box or its outline.
int DrawBoxToDepth(int x1, int y1, int x2, int y2, int filled, int depthFlag);
int DrawRectangle(int x1, int y1, int x2, int y2, Color color, int filled);  // x2, y2 exclusive
int DrawLineSegment(int x1, int y1, int x2, int y2, Color color, int thickness = 1);

Color MakeColor(int r, int g, int b);
int SetBlendMode(int mode, int param);  // param clamped to 0..255; -1 (and none) for other modes
int SetBrightness(int r, int g, int b);
int SetDepthTest(int on);
int SetDepthWrite(int on);
int SetDepthValue(float value);

}  // namespace kit

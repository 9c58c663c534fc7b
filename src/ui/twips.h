#pragma once

#include <QRect>
#include <QSize>

namespace mantivo::ui {

// Window and control sizes are given in twips: 1440 to a logical inch of the
// screen, so 15 to a pixel at 96 dots per inch and 10 at 144. Every size of
// the windows goes through these functions, so that a screen of more dots
// per inch, or a desktop face larger than the windows were drawn for, grows
// every window in proportion. On a usual desktop (96 dots per inch, a face of
// up to 9 points) the windows come out exactly as drawn.
inline constexpr double kTwipsPerInch = 1440;
inline constexpr double kDrawnDotsPerInch = 96;
// The windows are drawn for the toolkit's usual 9-point face, in which the
// older program's 8-point texts take their room.
inline constexpr double kDrawnFacePoints = 9;

// How much larger than drawn the windows are on this desktop: the screen's
// logical dots per inch over 96, times the desktop face's share below.
double size_scale();
// The desktop face's size over 9 points, where it is larger; else 1.
double face_scale();

int twips_to_px(double twips);
double px_to_twips(int px);
QSize twips_size(double width, double height);
QRect twips_rect(double left, double top, double width, double height);

// A size drawn in pixels of a usual desktop, on this one.
int scaled_px(int px);
// A text size given in points, grown with the desktop face (the screen's
// dots per inch already apply to points).
double scaled_points(double points);

}  // namespace mantivo::ui

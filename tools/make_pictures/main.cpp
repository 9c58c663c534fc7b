// Draws the program's own pictures: the ten status pictures of the service
// notice, the splash picture and the small car icon. Run at build time with
// the output folder as its only argument; writes every file into it.
//
// Each picture is drawn four times larger than it is saved and scaled down
// smoothly, which gives clean edges at the small sizes the screens show.
// Drawing code works in a logical space whose shorter side is 100 units.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace {

// Each picture is painted this many times larger than its saved size, then scaled down in
// render().
constexpr int kSuperSample = 4;

// The colour of a window face, so the .bmp pictures (no transparency) blend
// into the frame they are shown in.
const QColor kFace(0xF0, 0xF0, 0xF0);

// Lamp and sign colours used by more than one drawing.
const QColor kRed(0xE5, 0x1C, 0x1C);
const QColor kAmber(0xFF, 0x91, 0x00);
const QColor kYellow(0xFF, 0xD2, 0x00);
const QColor kGreen(0x1E, 0xC8, 0x3C);

using DrawFn = std::function<void(QPainter&, const QSizeF&)>;

// One output file: name gives the format (.bmp is written opaque as BMP, anything else as ICO with
// transparency), width and height are the saved pixel size, and draw paints in logical units.
struct Picture {
    QString name;
    int width;
    int height;
    DrawFn draw;
};

// The pixel size is rounded and kept at 1 or more, because QFont takes no pixel size below 1.
QFont bold_font(double pixel_size) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(qMax(1, qRound(pixel_size)));
    return font;
}

// Writes text centred on a point, scaled to the wanted width in logical units.
void centred_text(QPainter& p, const QPointF& centre, const QString& text, double width,
                  const QColor& colour, double letter_height) {
    // Work in a fine pixel size and scale down, so small text keeps its shape.
    const double fine = 200.0;
    const QFont font = bold_font(fine);
    QPainterPath path;
    // The text becomes an outline path with its baseline on y = 0, so its bounding box can be
    // measured before anything is drawn.
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    // The smaller ratio wins, so the text fits both the width and the letter height without
    // stretching; for SLOW with r = 48 that is a width of 56.64 against a height of 26, and the
    // tighter of the two sets the scale.
    const double scale = qMin(width / box.width(), letter_height / box.height());
    p.save();
    // The transforms apply last-first: the box centre moves to the origin, then the path is
    // scaled, then it is placed on centre.
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

// A lamp of a traffic light: lit lamps glow, dark ones show a dim lens.
void lamp(QPainter& p, const QPointF& c, double r, const QColor& colour, bool lit) {
    // save and restore hand the caller back its own pen and brush.
    p.save();
    p.setPen(Qt::NoPen);
    if (lit) {
        // The halo reaches 1.9 r and fades from alpha 150 at 45% of that radius to clear at the
        // edge; it is drawn first so the lens covers its middle.
        QRadialGradient glow(c, r * 1.9);
        QColor halo = colour;
        halo.setAlpha(150);
        glow.setColorAt(0.45, halo);
        halo.setAlpha(0);
        glow.setColorAt(1.0, halo);
        p.setBrush(glow);
        p.drawEllipse(c, r * 1.9, r * 1.9);

        // The gradient centre sits up and left of the lamp centre, which puts the bright spot
        // there.
        QRadialGradient lens(c - QPointF(r * 0.3, r * 0.35), r * 1.2);
        lens.setColorAt(0.0, colour.lighter(175));
        lens.setColorAt(0.55, colour);
        lens.setColorAt(1.0, colour.darker(125));
        p.setBrush(lens);
    } else {
        // A dark lens uses two much darker shades of the same colour, so an unlit lamp still shows
        // which one it is.
        QRadialGradient lens(c - QPointF(r * 0.3, r * 0.35), r * 1.2);
        lens.setColorAt(0.0, colour.darker(260));
        lens.setColorAt(1.0, colour.darker(520));
        p.setBrush(lens);
    }
    // The lens disc comes last, with whichever brush the branch chose.
    p.drawEllipse(c, r, r);
    p.restore();
}

// The shading runs from left to right, under a 2.5-unit dark outline.
void housing(QPainter& p, const QRectF& box, double radius) {
    p.save();
    QLinearGradient shade(box.topLeft(), box.topRight());
    shade.setColorAt(0.0, QColor(0x4A, 0x4A, 0x4A));
    shade.setColorAt(0.5, QColor(0x2A, 0x2A, 0x2A));
    shade.setColorAt(1.0, QColor(0x18, 0x18, 0x18));
    p.setBrush(shade);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2.5));
    p.drawRoundedRect(box, radius, radius);
    p.restore();
}

// A traffic light standing upright; lit says which of red, amber/yellow and
// green shine.
void upright_light(QPainter& p, const QSizeF& area, bool red, bool middle, bool green,
                   const QColor& middle_colour = kAmber) {
    // The housing runs from y 3 to 97 and the lamps sit at 21, 50 and 79, all inside the 100-unit
    // shorter side; cx centres the light when the area is wider than 100.
    const double cx = area.width() / 2;
    housing(p, QRectF(cx - 22, 3, 44, 94), 10);
    lamp(p, QPointF(cx, 21), 12.5, kRed, red);
    lamp(p, QPointF(cx, 50), 12.5, middle_colour, middle);
    lamp(p, QPointF(cx, 79), 12.5, kGreen, green);
}

void draw_stop_light(QPainter& p, const QSizeF& area) {
    upright_light(p, area, true, false, false);
}

void draw_red_amber_light(QPainter& p, const QSizeF& area) {
    upright_light(p, area, true, true, false);
}

// The only light that passes kYellow; the others use the default amber for the middle lamp.
void draw_yellow_light(QPainter& p, const QSizeF& area) {
    upright_light(p, area, false, true, false, kYellow);
}

void draw_green_light(QPainter& p, const QSizeF& area) {
    upright_light(p, area, false, false, true);
}

// A signal head lying across, its amber lamp lit.
void draw_crosswise_light(QPainter& p, const QSizeF& area) {
    // The upright layout turned on its side; the fixed x values 21, 50 and 79 fit because the
    // width is at least 100 units.
    const double cy = area.height() / 2;
    housing(p, QRectF(3, cy - 21, 94, 42), 10);
    lamp(p, QPointF(21, cy), 12.5, kRed, false);
    lamp(p, QPointF(50, cy), 12.5, kAmber, true);
    lamp(p, QPointF(79, cy), 12.5, kGreen, false);
}

// The road sign that warns of traffic lights ahead.
void draw_signals_ahead(QPainter& p, const QSizeF&) {
    // The 10-unit pen is half outside the path, so the corners at 6 and 94 keep 1 unit from the
    // sides and the apex keeps 4 units from the top.
    QPainterPath triangle;
    triangle.moveTo(50, 9);
    triangle.lineTo(94, 87);
    triangle.lineTo(6, 87);
    triangle.closeSubpath();
    p.setPen(QPen(kRed, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(triangle);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    // A small signal head inside the sign, with three dots spaced 14.5 units apart.
    p.drawRoundedRect(QRectF(41, 33, 18, 47), 5, 5);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(50, 42), 5.5, 5.5);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(50, 56.5), 5.5, 5.5);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(50, 71), 5.5, 5.5);
}

void spark(QPainter& p, const QPointF& c, double r) {
    QPainterPath star;
    const int points = 9;
    // The 18 vertices alternate between the outer radius r and the inner radius 0.42 r, each π/9
    // (20°) apart, starting straight up at -π/2.
    for (int i = 0; i < points * 2; ++i) {
        const double angle = M_PI * i / points - M_PI / 2;
        const double radius = i % 2 == 0 ? r : r * 0.42;
        const QPointF pt(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        // The first vertex starts the path and every later one extends it.
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x6A, 0x00));
    p.drawPath(star);
    p.save();
    // The star is drawn again at 60% of its size: translating to c, scaling, then translating back
    // makes the scaling pivot on c and not on the origin.
    p.translate(c);
    p.scale(0.6, 0.6);
    p.translate(-c);
    p.setBrush(kYellow);
    p.drawPath(star);
    p.restore();
    p.setBrush(Qt::white);
    p.drawEllipse(c, r * 0.15, r * 0.15);
}

void draw_bomb(QPainter& p, const QSizeF& area) {
    // The centre is shifted 8 units left to leave room on the right; for a 49 by 47 picture the
    // spark's outer points reach about x 98 of the 104-unit width and y 6.
    const QPointF centre(area.width() / 2 - 8, 62);
    const double r = 31;
    // Fuse: from the cap up and over to the spark.
    p.setPen(QPen(QColor(0x8B, 0x6B, 0x3D), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath fuse;
    // The fuse ends at centre + (42, -44), the same point spark() is given, so the two must change
    // together.
    fuse.moveTo(centre + QPointF(22, -24));
    fuse.cubicTo(centre + QPointF(32, -38), centre + QPointF(30, -48), centre + QPointF(42, -44));
    p.drawPath(fuse);

    // Cap where the fuse enters, tilted with the bomb's shoulder.
    p.save();
    // The cap is drawn after the fuse and before the body, so the body covers the fuse's start and
    // part of the cap.
    p.translate(centre + QPointF(20, -21));
    p.rotate(45);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0x55, 0x55, 0x60));
    p.drawRoundedRect(QRectF(-9, -8, 18, 12), 2, 2);
    p.restore();

    QRadialGradient body(centre - QPointF(r * 0.35, r * 0.4), r * 1.3);
    body.setColorAt(0.0, QColor(0x70, 0x70, 0x80));
    body.setColorAt(0.35, QColor(0x28, 0x28, 0x30));
    body.setColorAt(1.0, QColor(0x05, 0x05, 0x08));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(centre, r, r);
    // A small translucent white oval painted on top of the body.
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(centre - QPointF(r * 0.42, r * 0.45), r * 0.16, r * 0.11);

    spark(p, centre + QPointF(42, -44), 12);
}

// A closed outline of five cubic curves that starts and ends at (cx, bottom); w and h scale it,
// and the tip at bottom - h lies 0.02 w right of cx.
QPainterPath flame_path(double cx, double bottom, double w, double h) {
    QPainterPath f;
    f.moveTo(cx, bottom);
    f.cubicTo(cx - w * 0.62, bottom, cx - w * 0.62, bottom - h * 0.42, cx - w * 0.3,
              bottom - h * 0.66);
    f.cubicTo(cx - w * 0.12, bottom - h * 0.8, cx - w * 0.08, bottom - h * 0.9, cx + w * 0.02,
              bottom - h);
    f.cubicTo(cx + w * 0.1, bottom - h * 0.82, cx + w * 0.3, bottom - h * 0.72, cx + w * 0.4,
              bottom - h * 0.55);
    f.cubicTo(cx + w * 0.52, bottom - h * 0.72, cx + w * 0.5, bottom - h * 0.8, cx + w * 0.46,
              bottom - h * 0.86);
    f.cubicTo(cx + w * 0.72, bottom - h * 0.6, cx + w * 0.66, bottom, cx, bottom);
    f.closeSubpath();
    return f;
}

void draw_fire(QPainter& p, const QSizeF& area) {
    const double cx = area.width() / 2;
    p.setPen(Qt::NoPen);
    // Gradient ends are in logical units; the outer one spans the full 0 to 100 height.
    QLinearGradient outer(0, 0, 0, 100);
    outer.setColorAt(0.0, QColor(0xFF, 0x30, 0x00));
    outer.setColorAt(1.0, QColor(0xB0, 0x00, 0x00));
    p.setBrush(outer);
    // Three nested flames, largest first; each smaller one is shifted slightly right and starts
    // higher, so the layers show as bands.
    p.drawPath(flame_path(cx, 97, 78, 95));
    QLinearGradient middle(0, 20, 0, 100);
    middle.setColorAt(0.0, QColor(0xFF, 0xA0, 0x00));
    middle.setColorAt(1.0, QColor(0xFF, 0x55, 0x00));
    p.setBrush(middle);
    p.drawPath(flame_path(cx + 2, 95, 54, 68));
    QLinearGradient inner(0, 50, 0, 100);
    inner.setColorAt(0.0, QColor(0xFF, 0xF0, 0x60));
    inner.setColorAt(1.0, QColor(0xFF, 0xC8, 0x00));
    p.setBrush(inner);
    p.drawPath(flame_path(cx + 3, 93, 30, 40));
}

// A yellow diamond road sign reading SLOW.
void draw_slow(QPainter& p, const QSizeF& area) {
    const QPointF c(area.width() / 2, area.height() / 2);
    // r is half the shorter side less 2, so the 4-unit outline, half of which lies outside the
    // diamond, stays inside the picture; for 49 by 47 this gives r = 48.
    const double r = qMin(area.width(), area.height()) / 2 - 2;
    QPolygonF diamond{c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)};
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xFF, 0xC8, 0x00));
    p.drawPolygon(diamond);
    // The inner border line sits 8 units inside the outer edge.
    const double inner = r - 8;
    QPolygonF border{c + QPointF(0, -inner), c + QPointF(inner, 0), c + QPointF(0, inner),
                     c + QPointF(-inner, 0)};
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(border);
    // The text gets 1.18 r of width (56.64 at r = 48) and a letter height of at most 26 units.
    centred_text(p, c, QStringLiteral("SLOW"), r * 1.18, QColor(0x10, 0x10, 0x10), 26);
}

// A green sign reading GO!
void draw_go(QPainter& p, const QSizeF& area) {
    // Inset 3 units at the sides and 12 at the top and bottom; for 49 by 47 the area is about
    // 104.26 by 100, giving a box of about 98.26 by 76.
    const QRectF box(3, 12, area.width() - 6, area.height() - 24);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, QColor(0x3C, 0xD0, 0x50));
    fill.setColorAt(1.0, QColor(0x10, 0x90, 0x28));
    p.setPen(QPen(QColor(0x0A, 0x5A, 0x18), 3));
    p.setBrush(fill);
    p.drawRoundedRect(box, 14, 14);
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(5, 5, -5, -5), 10, 10);
    // The text fits inside the white inner line, with 13 units spare on each side and letters at
    // most 40 units tall.
    centred_text(p, box.center(), QStringLiteral("GO!"), box.width() - 26, Qt::white, 40);
}

// A friendly little car seen from the side, its front to the right, standing
// on the line y = ground, between x = left and x = left + length.
void car(QPainter& p, double left, double ground, double length, const QColor& paint) {
    // s turns the 100-unit car length into logical units, and at() flips y so that car heights
    // count upwards from the ground line.
    const double s = length / 100.0;
    auto at = [&](double x, double y) { return QPointF(left + x * s, ground - y * s); };

    QPainterPath body;
    // The outline stays within x 2 to 99 and y 10 to 58; the wheels centred at height 10 with
    // radius 11 reach 1 car unit below the ground line.
    body.moveTo(at(4, 12));
    body.cubicTo(at(2, 24), at(4, 32), at(14, 34));
    body.lineTo(at(28, 36));
    body.cubicTo(at(34, 54), at(40, 58), at(50, 58));
    body.lineTo(at(64, 58));
    body.cubicTo(at(72, 58), at(76, 50), at(82, 38));
    body.cubicTo(at(94, 36), at(99, 30), at(98, 18));
    body.cubicTo(at(98, 12), at(96, 10), at(92, 10));
    body.lineTo(at(8, 10));
    body.cubicTo(at(5, 10), at(4, 11), at(4, 12));
    body.closeSubpath();

    // The gradient runs from roof height down to the sill, lighter at the top.
    QLinearGradient shine(at(0, 58), at(0, 10));
    shine.setColorAt(0.0, paint.lighter(135));
    shine.setColorAt(1.0, paint.darker(130));
    // Pen widths are multiplied by s so the lines keep their proportion at any length.
    p.setPen(QPen(paint.darker(220), 1.6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shine);
    p.drawPath(body);

    // Windows.
    QPainterPath back_window;
    back_window.moveTo(at(33, 38));
    back_window.cubicTo(at(37, 50), at(41, 53), at(48, 53));
    back_window.lineTo(at(54, 53));
    back_window.lineTo(at(54, 38));
    back_window.closeSubpath();
    QPainterPath front_window;
    front_window.moveTo(at(58, 38));
    front_window.lineTo(at(58, 53));
    front_window.lineTo(at(63, 53));
    front_window.cubicTo(at(69, 53), at(72, 46), at(76, 38));
    front_window.closeSubpath();
    QLinearGradient glass(at(0, 53), at(0, 38));
    glass.setColorAt(0.0, QColor(0xD8, 0xF0, 0xFF));
    glass.setColorAt(1.0, QColor(0x70, 0xB0, 0xE0));
    p.setPen(QPen(paint.darker(220), 1.2 * s));
    p.setBrush(glass);
    p.drawPath(back_window);
    p.drawPath(front_window);

    // Headlight and tail light, door line.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF4, 0xB0));
    p.drawEllipse(at(93, 27), 4 * s, 3.5 * s);
    p.setBrush(QColor(0xFF, 0x50, 0x40));
    // A rectangle built from two corners; because at() flips y, at(3, 29) is its top left.
    p.drawRoundedRect(QRectF(at(3, 29), at(7, 22)), 1.5 * s, 1.5 * s);
    p.setPen(QPen(paint.darker(200), 1.0 * s));
    p.drawLine(at(56, 36), at(56, 16));

    // Wheels.
    for (double x : {24.0, 78.0}) {
        // Each wheel is a dark tyre of radius 11 with a 5.5-radius hub whose highlight is offset
        // up and left.
        const QPointF c = at(x, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x22, 0x22, 0x22));
        p.drawEllipse(c, 11 * s, 11 * s);
        QRadialGradient hub(c - QPointF(1.5 * s, 1.5 * s), 6 * s);
        hub.setColorAt(0.0, QColor(0xF5, 0xF5, 0xF5));
        hub.setColorAt(1.0, QColor(0x90, 0x90, 0x98));
        p.setBrush(hub);
        p.drawEllipse(c, 5.5 * s, 5.5 * s);
    }
}

// A wrench lying along a line from its open jaw to its ring end.
void wrench(QPainter& p, const QPointF& jaw, const QPointF& ring, double thickness) {
    const QLineF axis(jaw, ring);
    p.save();
    p.translate(jaw);
    // QLineF::angle counts anticlockwise with y pointing up, while rotate() turns clockwise on
    // screen, so negating lays the x axis along the jaw-to-ring line; after this the handle runs
    // along +x from 0 to len.
    p.rotate(-axis.angle());
    const double len = axis.length();
    const double t = thickness;

    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, -t / 2, len, t), t / 2, t / 2);
    // Handle plus a 1.25 t disc at the jaw and a 0.95 t disc at the ring; winding fill and
    // simplified() merge the overlapping parts into one outline, so the stroke shows no seams
    // inside.
    shape.addEllipse(QPointF(0, 0), t * 1.25, t * 1.25);
    shape.addEllipse(QPointF(len, 0), t * 0.95, t * 0.95);
    shape.setFillRule(Qt::WindingFill);
    QPainterPath solid = shape.simplified();

    QPainterPath jaw_gap;
    // The gap reaches from -1.5 t to 0, cutting an opening through the jaw disc on the side away
    // from the ring.
    jaw_gap.addRect(QRectF(-t * 1.5, -t * 0.42, t * 1.5, t * 0.84));
    QPainterPath ring_hole;
    ring_hole.addEllipse(QPointF(len, 0), t * 0.48, t * 0.48);
    solid = solid.subtracted(jaw_gap).subtracted(ring_hole);

    // The steel shading runs across the thickness, since the painter is now turned along the
    // handle.
    QLinearGradient steel(0, -t * 1.3, 0, t * 1.3);
    steel.setColorAt(0.0, QColor(0xF2, 0xF4, 0xF8));
    steel.setColorAt(0.5, QColor(0xB8, 0xBE, 0xC8));
    steel.setColorAt(1.0, QColor(0x78, 0x80, 0x8C));
    p.setPen(QPen(QColor(0x4A, 0x50, 0x5A), t * 0.12));
    p.setBrush(steel);
    p.drawPath(solid);
    p.restore();
}

// Splash: a red car on a sunny road with a big friendly wrench.
void draw_splash(QPainter& p, const QSizeF& area) {
    // For the 300 by 150 splash the shorter side is 600 pixels on the canvas, so the area arrives
    // as 200 by 100 logical units.
    const double w = area.width();
    const double h = area.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(0x7E, 0xC4, 0xF2));
    sky.setColorAt(0.7, QColor(0xD6, 0xEE, 0xFC));
    p.fillRect(QRectF(0, 0, w, h), sky);

    p.setPen(Qt::NoPen);
    const QPointF sun_centre(26, 20);
    QRadialGradient sun(sun_centre, 16);
    sun.setColorAt(0.0, QColor(0xFF, 0xF6, 0xA0));
    sun.setColorAt(0.6, QColor(0xFF, 0xD8, 0x40));
    sun.setColorAt(1.0, QColor(0xFF, 0xD8, 0x40, 0));
    p.setBrush(sun);
    p.drawEllipse(sun_centre, 16, 16);

    QPainterPath hills;
    hills.moveTo(0, 70);
    hills.cubicTo(40, 52, 70, 58, 100, 66);
    // The second hill curve ends at the full width w, so the hills span any area width.
    hills.cubicTo(130, 56, 170, 54, w, 64);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    hills.closeSubpath();
    p.setBrush(QColor(0x7C, 0xC5, 0x5A));
    p.drawPath(hills);

    p.setBrush(QColor(0x55, 0x5A, 0x62));
    // The road covers everything from y 80 down, painting over the lower part of the hills.
    p.drawRect(QRectF(0, 80, w, h - 80));
    p.setBrush(QColor(0xF5, 0xF5, 0xF5));
    // A dash every 26 units from x 6 while x < w; for w = 200 that gives 8 dashes, the last at
    // 188.
    for (double x = 6; x < w; x += 26) {
        p.drawRoundedRect(QRectF(x, 90, 13, 2.2), 1, 1);
    }

    // The wrench is drawn before the car, so the car paints over any place where the two meet.
    wrench(p, QPointF(w - 18, 14), QPointF(w - 58, 68), 8.5);
    // The car spans x 24 to 134 and stands at y 86, on the road between its top edge and the
    // dashes.
    car(p, 24, 86, 110, QColor(0xD8, 0x2A, 0x2A));
}

// Small icon: the car alone, large enough to read at 32 by 32.
void draw_car_icon(QPainter& p, const QSizeF&) {
    // In the 100 by 100 area of a 32 by 32 icon, the car spans x 2 to 98 with its ground at y 74.
    car(p, 2, 74, 96, QColor(0xD8, 0x2A, 0x2A));
}

QImage render(const Picture& picture, bool opaque) {
    // e.g. a 49 by 47 picture is painted on a 196 by 188 canvas.
    const int w = picture.width * kSuperSample;
    const int h = picture.height * kSuperSample;
    QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    // Opaque pictures start on kFace because BMP keeps no alpha; the others start transparent.
    canvas.fill(opaque ? kFace : QColor(Qt::transparent));
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        // One logical unit is a hundredth of the shorter side, e.g. 188 / 100 = 1.88, so the area
        // handed to draw is 104.26 by 100 and the longer side carries the extra units.
        const double scale = qMin(w, h) / 100.0;
        p.scale(scale, scale);
        // The painter's scope ends here, so painting is complete before the canvas is scaled.
        picture.draw(p, QSizeF(w / scale, h / scale));
    }
    // The canvas is exactly kSuperSample times the target on both sides, so ignoring the aspect
    // ratio changes no proportions.
    QImage small = canvas.scaled(picture.width, picture.height, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    // RGB32 drops the alpha channel for BMP files; the others are converted to plain ARGB32.
    return opaque ? small.convertToFormat(QImage::Format_RGB32)
                  : small.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Drawing text needs the font database of a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: mantivo_pictures <output folder>\n";
        return 2;
    }
    const QDir out(args.at(1));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(out.path())) {
        err << "cannot make the folder " << out.path() << "\n";
        return 1;
    }

    const QList<Picture> pictures{
        // Overdue.
        {QStringLiteral("mybomb.bmp"), 49, 47, draw_bomb},
        {QStringLiteral("fire.ico"), 48, 48, draw_fire},
        {QStringLiteral("trffc16.ico"), 48, 48, draw_stop_light},
        // Due.
        {QStringLiteral("trffc14.ico"), 48, 48, draw_red_amber_light},
        {QStringLiteral("trffc10c.ico"), 48, 48, draw_signals_ahead},
        {QStringLiteral("trffc19b.ico"), 48, 48, draw_crosswise_light},
        // Due soon.
        {QStringLiteral("slow.bmp"), 49, 47, draw_slow},
        {QStringLiteral("trffc10b.ico"), 48, 48, draw_yellow_light},
        // Nothing due.
        {QStringLiteral("go!.bmp"), 49, 47, draw_go},
        {QStringLiteral("trffc10a.ico"), 48, 48, draw_green_light},
        // Decorations of the other screens.
        {QStringLiteral("mantivo_splash.bmp"), 300, 150, draw_splash},
        {QStringLiteral("mantivo_car.ico"), 32, 32, draw_car_icon},
    };

    int failures = 0;
    for (const Picture& picture : pictures) {
        // The suffix decides both the writer format and whether render() paints on the opaque face
        // colour.
        const bool bmp = picture.name.endsWith(QLatin1String(".bmp"));
        QImageWriter writer(out.filePath(picture.name), bmp ? "BMP" : "ICO");
        // A failed file is reported with the writer's error and counted, and the remaining
        // pictures are still written.
        if (!writer.write(render(picture, bmp))) {
            err << "cannot write " << out.filePath(picture.name) << ": " << writer.errorString()
                << "\n";
            ++failures;
        }
    }
    // Returns 1 if any picture failed, 0 otherwise.
    return failures == 0 ? 0 : 1;
}

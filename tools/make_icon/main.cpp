// Draws the application icon as PNG files of the hicolor sizes, from the
// same shapes as packaging/org.mantivo.Mantivo.svg (a 128-unit square).
// Run at build time with the output folder as its only argument; writes
// <size>x<size>/org.mantivo.Mantivo.png for every size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTextStream>

namespace {

// Fills a shape with no outline; the point list is copied into a QList because QPolygonF is built
// from a list of points.
void polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// Fills a circle of radius r centred on (x, y), again with no outline.
void circle(QPainter& p, double x, double y, double r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(x, y), r, r);
}

// Works in the 128-unit space the caller has scaled to, and paints in order so each shape covers
// the ones before it, e.g. the 5-radius circles sit on top of the 12-radius ones.
void draw_icon(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
    polygon(p, {{36, 62}, {48, 40}, {80, 40}, {94, 62}}, Qt::white);
    polygon(p, {{44, 60}, {52, 46}, {62, 46}, {62, 60}}, QColor(0x9c, 0xc3, 0xec));
    polygon(p, {{68, 60}, {68, 46}, {77, 46}, {86, 60}}, QColor(0x9c, 0xc3, 0xec));
    // polygon() left the pen off, so only the brush has to be reset here.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(18, 60, 92, 28), 10, 10);
    for (double x : {40.0, 88.0}) {
        circle(p, x, 88, 12, QColor(0x1f, 0x29, 0x33));
        circle(p, x, 88, 5, QColor(0xc0, 0xc8, 0xd0));
    }
    circle(p, 100, 30, 17, QColor(0x1e, 0xc8, 0x3c));
    // The last mark is stroked, not filled: a 5-unit pen with round caps and joins, and the brush
    // cleared.
    QPen tick(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(QList<QPointF>{{91, 30}, {98, 37}, {109, 23}}));
}

}  // namespace

int main(int argc, char* argv[]) {
    // The offscreen platform is forced only when the caller has chosen none, so the tool runs
    // without a display; it must be set before QGuiApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The list holds the program name too, so one argument gives a size of 2.
    if (args.size() != 2) {
        err << "usage: mantivo_icon <output folder>\n";
        return 2;
    }
    int failures = 0;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2").arg(args.at(1)).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A transparent fill keeps the area outside the rounded square see-through.
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // Maps 128 units onto the image, e.g. 16 / 128 = 0.125 for the smallest size.
            p.scale(size / 128.0, size / 128.0);
            draw_icon(p);
        }
        const QString file = folder + QStringLiteral("/org.mantivo.Mantivo.png");
        // mkpath also succeeds when the folder already exists; a failure at one size is counted,
        // and the loop goes on to the next size.
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            err << "cannot write " << file << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

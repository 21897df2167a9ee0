/*
 * Paints the 16-by-16 icons for toolbar entries and for object kinds. Each icon is a Drawing, a
 * callable that paints into a 16-unit square with QPainter. Small helpers draw lines, arrows,
 * boxes, lenses, slabs and suns; each sets its own pen and brush and puts the brush back to none,
 * so the next shape starts unfilled. toolDrawings maps entry paths to drawings, and objectDrawing
 * maps an object picture index to one, falling back to a dashed circle. render paints a drawing
 * into a transparent pixmap and wraps it in an icon, and the public functions look up and render
 * anew on every call.
 */
#include "ui/qt/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using Drawing = std::function<void(QPainter&)>;

const QColor kInk(0, 0, 0);
const QColor kGlass(120, 200, 230);
const QColor kMetal(150, 150, 160);
const QColor kLight(255, 210, 0);
const QColor kRay(210, 0, 0);
const QColor kGo(0, 150, 0);
const QColor kPaper(255, 255, 255);
const QColor kDisk(40, 60, 150);

// Round caps and joins end short strokes in half-discs instead of square corners.
QPen pen(const QColor& c, double width = 1.0) {
    QPen p(c, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void line(QPainter& p, double x0, double y0, double x1, double y1, const QColor& c = kInk,
          double width = 1.0) {
    // Lines along the axes stay crisp (whole pixels); slanted ones are smoothed.
    const bool straight = x0 == x1 || y0 == y1;
    // Antialiasing is off only for this stroke and is then turned back on, the state render sets,
    // so a painter that had it off finds it on after the call.
    p.setRenderHint(QPainter::Antialiasing, !straight);
    p.setPen(pen(c, width));
    p.drawLine(QPointF(x0, y0), QPointF(x1, y1));
    p.setRenderHint(QPainter::Antialiasing, true);
}

// An arrow head at (x, y) pointing along (dx, dy).
void head(QPainter& p, double x, double y, double dx, double dy, const QColor& c) {
    // The direction is normalised to length one; a zero vector draws nothing.
    const double n = std::hypot(dx, dy);
    if (n == 0) return;
    dx /= n, dy /= n;
    const QPointF tip(x, y);
    // The back corners lie 3 units behind the tip and 2 to either side: a tip at (10, 5) pointing
    // along (1, 0) gives corners (7, 3) and (7, 7).
    const QPointF a(x - 3 * dx + 2 * dy, y - 3 * dy - 2 * dx), b(x - 3 * dx - 2 * dy, y - 3 * dy + 2 * dx);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({tip, a, b}));
    p.setBrush(Qt::NoBrush);
}

void arrow(QPainter& p, double x0, double y0, double x1, double y1, const QColor& c = kInk) {
    // The shaft stops 2 units short of the tip so the head covers its end, and max keeps the
    // division sound for points less than 1 apart. From (0, 0) to (10, 0) the shaft ends at (8,
    // 0).
    line(p, x0, y0, x1 - 2 * (x1 - x0) / std::max(1.0, std::hypot(x1 - x0, y1 - y0)),
         y1 - 2 * (y1 - y0) / std::max(1.0, std::hypot(x1 - x0, y1 - y0)), c, 1.2);
    head(p, x1, y1, x1 - x0, y1 - y0, c);
}

// A cubic curve from a to b.
void curve(QPainter& p, QPointF a, QPointF c1, QPointF c2, QPointF b, const QColor& c, double width) {
    QPainterPath path;
    path.moveTo(a);
    path.cubicTo(c1, c2, b);
    p.setPen(pen(c, width));
    p.drawPath(path);
}

// Most of a circle about (cx, cy) with an arrow head at its end: "again".
void loop(QPainter& p, double cx, double cy, double r, const QColor& c) {
    p.setPen(pen(c, 2.0));
    // Qt arc angles are in sixteenths of a degree: the arc starts at 60 degrees and runs 270
    // counter-clockwise, ending at 330.
    p.drawArc(QRectF(cx - r, cy - r, 2 * r, 2 * r), 60 * 16, 270 * 16);
    // This is the end angle in radians. y is subtracted because screen y grows downward, so the
    // point lands on the arc's visible end.
    const double a = (60 + 270) * M_PI / 180.0;
    head(p, cx + r * std::cos(a) + 1, cy - r * std::sin(a) + 1, 1, -1.2, c);
}

void box(QPainter& p, const QRectF& r, const QColor& fill, const QColor& edge = kInk) {
    p.setPen(pen(edge));
    p.setBrush(fill);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
}

void page(QPainter& p, double x, double y, double w, double h) {
    p.setPen(pen(kInk));
    p.setBrush(kPaper);
    // The outline cuts 3 units off the top-right corner, and the polyline below draws the fold of
    // that corner.
    p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x + w - 3, y), QPointF(x + w, y + 3),
                             QPointF(x + w, y + h), QPointF(x, y + h)}));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3)}));
}

void disk(QPainter& p) {
    box(p, QRectF(1.5, 1.5, 13, 13), kDisk);
    box(p, QRectF(4.5, 1.5, 7, 5), kPaper);
    box(p, QRectF(4.5, 9.5, 7, 5), kMetal);
}

void letter(QPainter& p, char c) {
    p.setPen(pen(kInk));
    p.setBrush(QColor(235, 235, 245));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    p.setBrush(Qt::NoBrush);
    const QColor ink(40, 40, 160);
    // 'X' and 'Y' are stroked as letters; any other character, 'Z' included, gets the
    // three-segment zigzag.
    switch (c) {
    case 'X':
        line(p, 4.5, 4.5, 11.5, 11.5, ink, 1.8), line(p, 11.5, 4.5, 4.5, 11.5, ink, 1.8);
        break;
    case 'Y':
        line(p, 4.5, 4, 8, 8, ink, 1.8), line(p, 11.5, 4, 8, 8, ink, 1.8);
        line(p, 8, 8, 8, 12, ink, 1.8);
        break;
    default:
        p.setPen(pen(ink, 1.8));
        p.drawPolyline(QPolygonF({QPointF(4.5, 4.5), QPointF(11.5, 4.5), QPointF(4.5, 11.5),
                                  QPointF(11.5, 11.5)}));
        break;
    }
}

// A biconvex lens between x0 and x1.
void lens(QPainter& p, double cx, double half, double bulge, const QColor& fill = kGlass) {
    QPainterPath path;
    // Two quadratic arcs run from top to bottom and back. A quadratic curve reaches only halfway
    // to its control point, so each side bows bulge/2 and the lens is bulge wide: lens(p, 8, 7, 9)
    // spans y 1 to 15 and x 3.5 to 12.5.
    path.moveTo(cx, 8 - half);
    path.quadTo(cx + bulge, 8, cx, 8 + half);
    path.quadTo(cx - bulge, 8, cx, 8 - half);
    p.setPen(pen(QColor(0, 90, 130)));
    p.setBrush(fill);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
}

// A glass slab between x 4 and 12 whose two long sides bow out by `bow` (in for a negative one).
void slab(QPainter& p, double bow) {
    QPainterPath path;
    path.moveTo(4, 2);
    path.lineTo(12, 2);
    // As in lens, each side reaches half its control offset, so a bow of 2.5 puts the right side's
    // middle at x 13.25.
    path.quadTo(12 + bow, 8, 12, 14);
    path.lineTo(4, 14);
    path.quadTo(4 - bow, 8, 4, 2);
    p.setPen(pen(QColor(0, 90, 130)));
    p.setBrush(kGlass);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
}

void sun(QPainter& p, double cx, double cy, double r) {
    for (int i = 0; i < 8; ++i) {
        // Eight rays 45 degrees apart, each running from r + 1 to r + 3 from the centre.
        const double a = i * M_PI / 4;
        line(p, cx + (r + 1) * std::cos(a), cy + (r + 1) * std::sin(a), cx + (r + 3) * std::cos(a),
             cy + (r + 3) * std::sin(a), QColor(230, 150, 0), 1.2);
    }
    p.setPen(pen(QColor(200, 130, 0)));
    p.setBrush(kLight);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setBrush(Qt::NoBrush);
}

void grid(QPainter& p, const QRectF& r, int n, const QColor& edge) {
    p.setPen(pen(edge));
    for (int i = 0; i <= n; ++i) {
        // n cells need n + 1 lines: with n = 3 over a 9-wide rectangle starting at 1.5, lines fall
        // at 1.5, 4.5, 7.5 and 10.5.
        const double x = r.left() + r.width() * i / n, y = r.top() + r.height() * i / n;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

QColor spectrum(double t) {
    // t is clamped to 0..1 and scaled to 0..255. The first half fades red to green and the second
    // green to blue: t = 0 gives (255, 0, 0) and t = 1 gives (0, 1, 255).
    const int k = static_cast<int>(std::clamp(t, 0.0, 1.0) * 255);
    return k < 128 ? QColor(255 - 2 * k, 2 * k, 0) : QColor(0, 511 - 2 * k, 2 * k - 255);
}

void parallelRays(QPainter& p, double x0, double x1) {
    for (double y : {4.0, 8.0, 12.0})
        arrow(p, x0, y, x1, y, kRay);
}

// The toolbar pictures, one drawing each.

void drawNew(QPainter& p) {
    page(p, 3.5, 1.5, 10, 13);
}

void drawOpen(QPainter& p) {
    box(p, QRectF(1.5, 4.5, 12, 9), QColor(230, 190, 60));
    p.setPen(pen(kInk));
    p.setBrush(QColor(250, 220, 110));
    p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15, 7.5), QPointF(13.5, 13.5),
                             QPointF(1.5, 13.5)}));
    p.setBrush(Qt::NoBrush);
}

void drawSave(QPainter& p) {
    disk(p);
}

void drawPrint(QPainter& p) {
    box(p, QRectF(4.5, 1.5, 7, 5), kPaper);
    box(p, QRectF(1.5, 6.5, 13, 6), kMetal);
    box(p, QRectF(4.5, 10.5, 7, 4), kPaper);
    line(p, 11.5, 8.5, 12.5, 8.5, kGo, 1.5);
}

void drawPrintPreview(QPainter& p) {
    page(p, 1.5, 1.5, 9, 12);
    p.setPen(pen(kInk, 1.4));
    p.setBrush(QColor(200, 230, 255, 180));
    p.drawEllipse(QPointF(9.5, 9), 3.2, 3.2);
    p.setBrush(Qt::NoBrush);
    line(p, 11.8, 11.4, 14.5, 14.2, kInk, 2);
}

void drawPerspective(QPainter& p) {
    box(p, QRectF(1.5, 5.5, 8, 8), QColor(200, 230, 255));
    p.setPen(pen(kInk));
    // The polyline and the line below add the top and side faces of a cube behind the front
    // square.
    p.drawPolyline(QPolygonF({QPointF(1.5, 5.5), QPointF(6.5, 1.5), QPointF(14.5, 1.5),
                              QPointF(14.5, 9.5), QPointF(9.5, 13.5)}));
    p.drawLine(QPointF(9.5, 5.5), QPointF(14.5, 1.5));
}

void drawOrthographic(QPainter& p) {
    box(p, QRectF(1.5, 1.5, 13, 13), kPaper);
    line(p, 8, 1.5, 8, 14.5), line(p, 1.5, 8, 14.5, 8);
    box(p, QRectF(9.5, 3, 3, 3), kGlass), box(p, QRectF(3, 9.5, 3, 3), kGlass);
    box(p, QRectF(9.5, 9.5, 3, 3), kGlass);
}

void drawTypeX(QPainter& p) {
    letter(p, 'X');
}

void drawTypeY(QPainter& p) {
    letter(p, 'Y');
}

void drawTypeZ(QPainter& p) {
    letter(p, 'Z');
}

void drawFilm(QPainter& p) {
    box(p, QRectF(1.5, 2.5, 13, 11), QColor(60, 60, 60));
    p.setPen(Qt::NoPen);
    const QPointF spots[] = {{5, 6}, {8, 8}, {10, 6}, {7, 10}, {11, 10}, {8, 5}, {5, 9}};
    for (const QPointF& s : spots) {
        p.setBrush(QColor(255, 255, 120));
        p.drawEllipse(s, 0.9, 0.9);
    }
    p.setBrush(Qt::NoBrush);
}

void drawIntensity(QPainter& p) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            p.setPen(Qt::NoPen);
            // Each cell's value is its distance from the grid centre divided by 3. The four middle
            // cells get 1/3 (k = 85, mostly green), and the corners get 1, the blue end.
            p.setBrush(spectrum((std::abs(i - 1.5) + std::abs(j - 1.5)) / 3.0));
            p.drawRect(QRectF(2 + 3 * i, 2 + 3 * j, 3, 3));
        }
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kInk));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
}

void drawEnergy(QPainter& p) {
    line(p, 2, 1.5, 2, 14), line(p, 2, 14, 15, 14);
    curve(p, {2.5, 13.5}, {6, 13.5}, {6, 3}, {14.5, 3}, kRay, 1.6);
}

void drawPolarRadiometer(QPainter& p) {
    p.setPen(pen(kMetal));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
    line(p, 8, 1.5, 8, 14.5, kMetal), line(p, 1.5, 8, 14.5, 8, kMetal);
    // The curve starts and ends at the centre, so it closes into a single lobe above it.
    curve(p, {8, 8}, {3, 1}, {13, 1}, {8, 8}, kRay, 1.4);
}

void drawAutoRedraw(QPainter& p) {
    loop(p, 8, 8, 5.5, kGo);
}

void drawAutoRetrace(QPainter& p) {
    loop(p, 8, 8, 5.5, kGo);
    arrow(p, 2, 12, 11, 5, kRay);
}

void drawUpdateAll(QPainter& p) {
    box(p, QRectF(4.5, 4.5, 7, 7), kGlass);
    loop(p, 8, 8, 6.5, kDisk);
}

void drawReRunLastMacro(QPainter& p) {
    page(p, 1.5, 1.5, 10, 13);
    line(p, 3.5, 4.5, 8.5, 4.5, kMetal), line(p, 3.5, 6.5, 8.5, 6.5, kMetal);
    p.setPen(Qt::NoPen);
    p.setBrush(kGo);
    p.drawPolygon(QPolygonF({QPointF(7, 8), QPointF(14.5, 11.5), QPointF(7, 15)}));
    p.setBrush(Qt::NoBrush);
}

void drawSelectPoint(QPainter& p) {
    line(p, 8, 1, 8, 6), line(p, 8, 10, 8, 15), line(p, 1, 8, 6, 8), line(p, 10, 8, 15, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(kRay);
    p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
    p.setBrush(Qt::NoBrush);
}

void drawSelectSizeBox(QPainter& p) {
    QPen dashed = pen(kInk);
    dashed.setDashPattern({2, 2});
    p.setPen(dashed);
    p.drawRect(QRectF(1.5, 1.5, 10, 9));
    arrow(p, 7, 6, 14.5, 14.5, kDisk);
}

void drawSelectAzEl(QPainter& p) {
    p.setPen(pen(kDisk));
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    p.drawEllipse(QRectF(2.5, 6, 11, 4));
    line(p, 8, 2.5, 8, 13.5, kDisk);
    p.setPen(pen(kRay, 1.4));
    // The arc runs from 20 to 160 degrees across the top, and the head sits at its left end.
    p.drawArc(QRectF(0.5, 0.5, 15, 15), 20 * 16, 140 * 16);
    head(p, 1.8, 5.5, -0.6, 1, kRay);
}

void drawSnugWorkbox(QPainter& p) {
    box(p, QRectF(5.5, 5.5, 5, 5), kGlass);
    arrow(p, 1, 1, 5, 5), arrow(p, 15, 1, 11, 5), arrow(p, 1, 15, 5, 11), arrow(p, 15, 15, 11, 11);
}

void drawAddRays(QPainter& p) {
    for (double y : {3.0, 7.0, 11.0})
        line(p, 1.5, y, 9, y + 2, kRay, 1.2);
    // A thick green plus sign is drawn beside the three slanted rays.
    line(p, 12, 7, 12, 15, kGo, 2), line(p, 8, 11, 16, 11, kGo, 2);
}

void drawRepeatEnergy(QPainter& p) {
    const double heights[] = {3, 7, 10, 6};
    for (int i = 0; i < 4; ++i)
        box(p, QRectF(1.5 + 3 * i, 14.5 - heights[i], 2, heights[i]), QColor(240, 160, 40));
    loop(p, 12.5, 4, 2.5, kGo);
}

void drawObjectProperties(QPainter& p) {
    box(p, QRectF(1.5, 2.5, 13, 12), kPaper);
    box(p, QRectF(1.5, 2.5, 13, 3), QColor(170, 190, 230));
    for (double y : {8.0, 10.5, 13.0}) {
        line(p, 3, y, 6, y, kMetal);
        line(p, 8, y, 13, y, kDisk);
    }
}

void drawCylindricalLens(QPainter& p) {
    slab(p, -2.5);
}

void drawAbsorption(QPainter& p) {
    QLinearGradient g(0, 0, 16, 0);
    g.setColorAt(0, QColor(210, 240, 255));
    g.setColorAt(1, QColor(20, 50, 120));
    p.setPen(pen(kInk));
    p.setBrush(g);
    p.drawRect(QRectF(3.5, 2.5, 9, 11));
    p.setBrush(Qt::NoBrush);
    arrow(p, 0.5, 8, 5, 8, kRay);
    line(p, 11, 8, 15.5, 8, QColor(120, 0, 0), 1);
}

void drawHole(QPainter& p) {
    p.setPen(pen(kInk));
    p.setBrush(kMetal);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
}

void drawSurfaceHighlight(QPainter& p) {
    const QPolygonF hex({QPointF(8, 1.5), QPointF(14, 5), QPointF(14, 11), QPointF(8, 14.5),
                         QPointF(2, 11), QPointF(2, 5)});
    p.setPen(pen(kInk));
    p.setBrush(QColor(230, 230, 230));
    p.drawPolygon(hex);
    p.setBrush(Qt::NoBrush);
    // The right edge of the hexagon is drawn again, thick and magenta.
    line(p, 14, 5, 14, 11, QColor(230, 0, 200), 2.6);
}

void drawRayHighlight(QPainter& p) {
    p.setPen(pen(kInk, 1.2));
    p.drawPolyline(QPolygonF({QPointF(1, 13), QPointF(5, 4), QPointF(10, 12), QPointF(15, 3)}));
    // The middle segment of the polyline is drawn again, thick and magenta.
    line(p, 5, 4, 10, 12, QColor(230, 0, 200), 2.6);
}

void drawGeometry(QPainter& p) {
    arrow(p, 3, 13, 14, 13, kRay);
    arrow(p, 3, 13, 3, 2, kGo);
    arrow(p, 3, 13, 10, 6, kDisk);
}

void drawRadiometerBins(QPainter& p) {
    grid(p, QRectF(1.5, 1.5, 9, 9), 3, kMetal);
    arrow(p, 8, 8, 14.5, 14.5, kRay);
}

void drawCollimatedTrace(QPainter& p) {
    box(p, QRectF(1.5, 2.5, 3, 11), kLight, QColor(200, 130, 0));
    parallelRays(p, 5.5, 15);
}

void drawCustomTrace(QPainter& p) {
    for (int i = 0; i < 8; ++i) {
        // The eight rays are turned 22.5 degrees off the axes and run from radius 3 to radius 7.
        const double a = i * M_PI / 4 + M_PI / 8;
        line(p, 8 + 3 * std::cos(a), 8 + 3 * std::sin(a), 8 + 7 * std::cos(a),
             8 + 7 * std::sin(a), kRay, 1.2);
    }
    p.setPen(pen(kInk));
    p.setBrush(QColor(200, 120, 220));
    p.drawRect(QRectF(6, 6, 4, 4));
    p.setBrush(Qt::NoBrush);
}

void drawFeet(QPainter& p) {
    box(p, QRectF(0.5, 5.5, 15, 6), kLight, QColor(150, 110, 0));
    for (int i = 0; i < 7; ++i)
        line(p, 2 + 2 * i, 5.5, 2 + 2 * i, i % 2 ? 7.5 : 9, kInk);
}

void drawRetrace(QPainter& p) {
    parallelRays(p, 1, 9);
    // Three rays are drawn first, then a loop to their right.
    loop(p, 11.5, 8, 3.5, kGo);
}

void drawPlotFile(QPainter& p) {
    disk(p);
    curve(p, {5, 6}, {7, 1}, {9, 8}, {11, 3}, kRay, 1.2);
}

void drawDefinition(QPainter& p) {
    lens(p, 6, 6.5, 7);
    line(p, 14.5, 2, 8.5, 12, QColor(190, 120, 40), 2.4);
    line(p, 8.5, 12, 7.5, 14, kInk, 1.4);
}

void drawPlacement(QPainter& p) {
    arrow(p, 8, 8, 8, 1, kDisk), arrow(p, 8, 8, 8, 15, kDisk);
    arrow(p, 8, 8, 1, 8, kDisk), arrow(p, 8, 8, 15, 8, kDisk);
    box(p, QRectF(6, 6, 4, 4), kGlass);
}
// The toolbar pictures by the paths of their entries.
const std::map<std::string, Drawing>& toolDrawings() {
    // Keys must match the callers' paths character for character, including the '&' markers and
    // doubled spaces. Entries under "#toolbar>" are keyed by descriptive text. The map is built
    // once, on the first call.
    static const std::map<std::string, Drawing> drawings = {
        {"&File>&New (Clear)", drawNew},
        {"&File>&Open...", drawOpen},
        {"&File>&Save", drawSave},
        {"&File>&Print...", drawPrint},
        {"&File>Print Pre&view", drawPrintPreview},
        {"&View>Type>Perspective (System)", drawPerspective},
        {"&View>Type>Orthographic", drawOrthographic},
        {"&View>Type>X", drawTypeX},
        {"&View>Type>Y", drawTypeY},
        {"&View>Type>Z", drawTypeZ},
        {"&View>Type>Film", drawFilm},
        {"&View>Type>Intensity (radiometer)", drawIntensity},
        {"&View>Type>Energy", drawEnergy},
        {"&View>Type>PolarRadiometer", drawPolarRadiometer},
        {"&Options>AutoRedraw", drawAutoRedraw},
        {"&Options>AutoRetrace", drawAutoRetrace},
        {"&Options>UpdateAll", drawUpdateAll},
        {"&File>ReRunLastMacro", drawReRunLastMacro},
        {"&Options>SelectorMode>Point", drawSelectPoint},
        {"&Options>SelectorMode>SizeBox", drawSelectSizeBox},
        {"&Options>SelectorMode>AzEl", drawSelectAzEl},
        {"&Window>SnugWorkbox", drawSnugWorkbox},
        {"&Options>AddRays", drawAddRays},
        {"&Analyze>&Energy>RepeatLast", drawRepeatEnergy},
        {"&Edit>ObjectProperties...", drawObjectProperties},
        {"#toolbar>Define a rectangular lens with a cylindrical front and back surface.",
         drawCylindricalLens},
        {"#toolbar>Modify volume absorbtion component of an object medium.", drawAbsorption},
        {"#toolbar>Add a hole to a single surface mirror.", drawHole},
        {"#toolbar>Highlight a particular surface or facet of an object in a users selectable color.",
         drawSurfaceHighlight},
        {"#toolbar>Display a ray segment highlighted in a user selectable color.",
         drawRayHighlight},
        {"#toolbar>Display numerical text showing object location geometry - placement and rotation",
         drawGeometry},
        {"#toolbar>Resets the number of bins in x and y in the radiometer attached to the selected part.",
         drawRadiometerBins},
        {"#toolbar>Traces a collimated  (parallel)  bundle of rays from the lightsource.",
         drawCollimatedTrace},
        {"#toolbar>Trace rays from a custom source.", drawCustomTrace},
        {"#toolbar>Set units to feet.", drawFeet},
        {"#toolbar>Retrace the last raytrace command issued.", drawRetrace},
        {"#toolbar>Save the current plot as an MERIDYN plot file.", drawPlotFile},
        {"#toolbar>View and optionally change the object definition numerically.", drawDefinition},
        {"#toolbar>Display the objects placement and adjust it numerically.", drawPlacement},
    };
    return drawings;
}

const Drawing& objectDrawing(int index) {
    // This is the fallback dashed circle, used for indices that have no picture of their own.
    static const Drawing unknown = [](QPainter& p) {
        QPen dashed = pen(kInk);
        dashed.setDashPattern({2, 2});
        p.setPen(dashed);
        p.drawEllipse(QPointF(8, 8), 6, 6);
    };
    // A drawing's position in this list is its object picture index; 16 to 18 reuse the fallback.
    static const Drawing drawings[kObjectPictureCount] = {
        // 0 lens
        [](QPainter& p) { lens(p, 8, 7, 9); },
        // 1 mirror
        [](QPainter& p) {
            p.setPen(pen(kMetal, 3));
            // The arc covers -60 to 60 degrees of a circle centred at (3, 8), a curve facing
            // right, with hatch strokes behind it.
            p.drawArc(QRectF(-4, 1, 14, 14), -60 * 16, 120 * 16);
            for (double y : {4.0, 7.0, 10.0, 13.0})
                line(p, 11, y, 13, y - 2, kInk, 1);
        },
        // 2 luminous body
        [](QPainter& p) { sun(p, 8, 8, 3.5); },
        // 3 light source
        [](QPainter& p) {
            sun(p, 8, 7, 3);
            // A small metal box is drawn under the sun.
            box(p, QRectF(6.5, 11.5, 3, 3), kMetal);
        },
        // 4 rod
        [](QPainter& p) {
            p.setPen(pen(QColor(0, 90, 130)));
            p.setBrush(kGlass);
            p.drawRect(QRectF(3, 5.5, 10, 5));
            p.drawEllipse(QRectF(1, 5.5, 4, 5));
            p.drawEllipse(QRectF(11, 5.5, 4, 5));
            p.setBrush(Qt::NoBrush);
        },
        // 5 axis
        [](QPainter& p) {
            arrow(p, 3, 13, 14, 13, kRay);
            arrow(p, 3, 13, 3, 2, kGo);
            arrow(p, 3, 13, 10, 6, kDisk);
        },
        // 6 surface
        [](QPainter& p) {
            QPainterPath sheet;
            sheet.moveTo(2, 12);
            sheet.cubicTo(5, 6, 9, 14, 14, 4);
            sheet.lineTo(14, 7);
            sheet.cubicTo(9, 17, 5, 9, 2, 15);
            sheet.closeSubpath();
            p.setPen(pen(QColor(0, 110, 110)));
            p.setBrush(QColor(140, 220, 200));
            p.drawPath(sheet);
            p.setBrush(Qt::NoBrush);
        },
        // 7 film
        [](QPainter& p) {
            box(p, QRectF(2.5, 1.5, 11, 13), QColor(70, 70, 70));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 140));
            for (const QPointF& s : {QPointF(6, 6), QPointF(9, 8), QPointF(7, 10), QPointF(10, 5)})
                p.drawEllipse(s, 0.9, 0.9);
            p.setBrush(Qt::NoBrush);
        },
        // 8 ray-trace detector
        [](QPainter& p) {
            p.setPen(pen(kRay, 1.2));
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            p.drawEllipse(QPointF(8, 8), 4, 4);
            p.setBrush(kRay);
            p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
            p.setBrush(Qt::NoBrush);
        },
        // 9 aperture
        [](QPainter& p) {
            p.setPen(pen(kInk));
            QPainterPath plate;
            plate.addRect(QRectF(1.5, 1.5, 13, 13));
            // The path's default odd-even fill leaves the circle unfilled, so the plate shows a
            // hole.
            plate.addEllipse(QPointF(8, 8), 3.5, 3.5);
            p.setBrush(QColor(90, 90, 90));
            p.drawPath(plate);
            p.setBrush(Qt::NoBrush);
        },
        // 10 cone
        [](QPainter& p) {
            p.setPen(pen(QColor(120, 60, 0)));
            p.setBrush(QColor(240, 180, 110));
            p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14, 12.5), QPointF(2, 12.5)}));
            p.drawEllipse(QRectF(2, 10.5, 12, 4));
            p.setBrush(Qt::NoBrush);
        },
        // 11 ellipsoid
        [](QPainter& p) {
            // The gradient's centre sits up and to the left of the ellipse's middle, which puts
            // the light spot there.
            QRadialGradient g(QPointF(6, 6), 9);
            g.setColorAt(0, QColor(255, 255, 255));
            g.setColorAt(1, QColor(120, 150, 220));
            p.setPen(pen(QColor(30, 50, 130)));
            p.setBrush(g);
            p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
            p.setBrush(Qt::NoBrush);
        },
        // 12 cylinder
        [](QPainter& p) {
            p.setPen(pen(QColor(30, 90, 30)));
            p.setBrush(QColor(150, 210, 150));
            p.drawRect(QRectF(3.5, 3.5, 9, 9));
            // The ellipses at the bottom and top are drawn over the body as the cylinder's ends.
            p.drawEllipse(QRectF(3.5, 10.5, 9, 4));
            p.drawEllipse(QRectF(3.5, 1.5, 9, 4));
            p.setBrush(Qt::NoBrush);
        },
        // 13 polygon net
        [](QPainter& p) {
            const QPointF a(2, 13), b(8, 2), c(14, 12), d(9, 15), e(7, 8);
            p.setPen(pen(QColor(100, 40, 140)));
            p.setBrush(QColor(210, 180, 240));
            p.drawPolygon(QPolygonF({a, b, c, d}));
            p.setBrush(Qt::NoBrush);
            // The quadrilateral's four corners are joined to the inner point e.
            p.drawLine(a, e), p.drawLine(b, e), p.drawLine(c, e), p.drawLine(d, e);
        },
        // 14 cylindric lens
        [](QPainter& p) {
            slab(p, 2.5);
            // Straight lines at x 4 and 12 are drawn over the bowed sides.
            line(p, 4, 2, 4, 14, QColor(0, 90, 130)), line(p, 12, 2, 12, 14, QColor(0, 90, 130));
        },
        // 15 the model (the tree's root)
        [](QPainter& p) {
            box(p, QRectF(1.5, 5.5, 6, 6), QColor(200, 230, 255));
            lens(p, 11, 5, 6);
            sun(p, 4, 3.5, 1.5);
            line(p, 2, 14.5, 14, 14.5, kInk, 1.2);
        },
        unknown,
        unknown,
        unknown,
        // 19 CPC
        [](QPainter& p) {
            p.setPen(pen(kMetal, 2.2));
            QPainterPath left, right;
            left.moveTo(1.5, 1.5);
            // Each wall curves inward from its top corner to x 6 or x 10 at the bottom, where a
            // base line closes the gap.
            left.quadTo(6, 8, 6, 14.5);
            right.moveTo(14.5, 1.5);
            right.quadTo(10, 8, 10, 14.5);
            p.drawPath(left);
            p.drawPath(right);
            line(p, 6, 14.5, 10, 14.5, kInk, 1.2);
        },
    };
    // Negative and too-large indices both get the fallback. The returned reference stays valid
    // because every drawing is a function-local static.
    return index >= 0 && index < kObjectPictureCount ? drawings[index] : unknown;
}

QIcon render(const Drawing& draw) {
    QPixmap pixmap(16, 16);
    // The pixmap is transparent so only the painted strokes show against whatever lies behind the
    // icon.
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    // A selected item shows the same picture (no tint), so that it reads the same everywhere.
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    icon.addPixmap(pixmap, QIcon::Active);
    return icon;
}

} // namespace

bool hasToolPicture(const std::string& path) {
    // Lets callers test for a picture without rendering one.
    return toolDrawings().count(path) != 0;
}

QIcon toolPicture(const std::string& path) {
    const auto& all = toolDrawings();
    const auto it = all.find(path);
    // A path with no drawing gives a null icon.
    return it == all.end() ? QIcon() : render(it->second);
}

QIcon objectPicture(int index) {
    // Each call paints a fresh pixmap; nothing is cached.
    return render(objectDrawing(index));
}

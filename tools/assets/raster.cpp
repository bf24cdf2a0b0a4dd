/*
 * Draws anti-aliased vector shapes into a pixel buffer. A shape pairs a signed distance function,
 * negative inside, with a bounding box; builders and combinators wrap such functions in closures,
 * so nothing is evaluated until Canvas::fill asks. fill walks the pixels of the box, turns
 * distance into coverage, asks the paint for a colour and blends it over what is there, so later
 * fills lie on top. The box must enclose all that the distance function calls inside, because
 * pixels beyond a small margin around it are not tested. toRgba finally converts the buffer to
 * 8-bit pixels.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

double length(Vec2 v) { return std::hypot(v.x, v.y); }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 lerp(Vec2 a, Vec2 b, double t) { return a + (b - a) * t; }

Color rgb(int r, int g, int b, double alpha) { return {r / 255.0, g / 255.0, b / 255.0, alpha}; }

// Alpha is mixed along with the colour. t is not clamped here, so the gradients below clamp it
// first.
Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color withAlpha(Color c, double alpha) {
    c.a = alpha;
    return c;
}

// Only the upper end is capped: a red of 238/255 scaled by 1.12 gives 1.045 and is held at 1.0.
// Alpha stays as it was.
Color scaled(Color c, double factor) {
    return {std::min(1.0, c.r * factor), std::min(1.0, c.g * factor), std::min(1.0, c.b * factor),
            c.a};
}

namespace {

constexpr double kPi = std::numbers::pi;

// Needs at least one point, since the box starts out as points[0].
Box boundsOf(const std::vector<Vec2>& points, double margin) {
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vec2& p : points) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return {b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin};
}

Box expand(Box b, double by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

double segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    double len2 = dot(ab, ab);
    // t is the foot of the perpendicular, held between the two ends. A segment of no length uses t
    // = 0, which gives the distance to a instead of dividing by zero.
    double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * t));
}

}  // namespace

Shape circle(Vec2 centre, double radius) {
    return {[=](Vec2 p) { return length(p - centre) - radius; },
            {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}};
}

Shape ellipse(Vec2 centre, double rx, double ry, double angleDeg) {
    double a = angleDeg * kPi / 180.0;
    double c = std::cos(a);
    double s = std::sin(a);
    // The larger radius on both axes makes the box hold at any angle.
    double reach = std::max(rx, ry);
    return {[=](Vec2 p) {
                Vec2 d = p - centre;
                // Turns the point into the ellipse's own axes.
                Vec2 q{d.x * c + d.y * s, -d.x * s + d.y * c};
                // k0 is 1 on the edge. With rx 4, ry 2 and a point 6 along x, k0 is 1.5 and k1 is
                // 0.375, so the result is 1.5 * 0.5 / 0.375 = 2.
                double k0 = std::hypot(q.x / rx, q.y / ry);
                double k1 = std::hypot(q.x / (rx * rx), q.y / (ry * ry));
                // k1 is zero at the centre, where the quotient below would be 0 / 0.
                if (k1 == 0) return -std::min(rx, ry);
                // Good approximation of the true distance near the edge, which is
                // all that anti-aliasing and thin outlines need.
                return k0 * (k0 - 1.0) / k1;
            },
            {centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach}};
}

// Neighbouring points, last and first included, must differ, because each edge's squared length is
// a divisor.
Shape polygon(std::vector<Vec2> points) {
    // Taken before the capture below moves the points away.
    Box bounds = boundsOf(points, 0);
    return {[pts = std::move(points)](Vec2 p) {
                double best = dot(p - pts[0], p - pts[0]);
                double sign = 1.0;
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    Vec2 e = pts[j] - pts[i];
                    Vec2 w = p - pts[i];
                    Vec2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
                    best = std::min(best, dot(b, b));
                    bool c1 = p.y >= pts[i].y;
                    bool c2 = p.y < pts[j].y;
                    bool c3 = e.x * w.y > e.y * w.x;
                    // Each edge crossed level with the point flips the sign, so an odd number of
                    // crossings means inside. Using >= for one end and < for the other keeps a
                    // shared corner from counting twice.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
                }
                return sign * std::sqrt(best);
            },
            bounds};
}

Shape capsule(Vec2 a, Vec2 b, double width) { return polyline({a, b}, width); }

// Taking the distance to the nearest segment, less half the width, rounds the ends and joints.
Shape polyline(std::vector<Vec2> points, double width) {
    double r = width / 2;
    Box bounds = boundsOf(points, r);
    return {[pts = std::move(points), r](Vec2 p) {
                double best = length(p - pts[0]);
                for (size_t i = 1; i < pts.size(); ++i)
                    best = std::min(best, segmentDistance(p, pts[i - 1], pts[i]));
                return best - r;
            },
            bounds};
}

Shape roundedRect(Box box, double radius) {
    Vec2 centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    // The straight part, shrunk by the radius, which should be at most half the shorter side. A
    // box 30 wide with radius 7 has a half of 8; a point 15 from the centre is then 7 past it, and
    // 7 - 7 = 0 puts it on the edge.
    Vec2 half{(box.x1 - box.x0) / 2 - radius, (box.y1 - box.y0) / 2 - radius};
    return {[=](Vec2 p) {
                Vec2 q{std::abs(p.x - centre.x) - half.x, std::abs(p.y - centre.y) - half.y};
                Vec2 outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
                return length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
            },
            box};
}

// base and tip must differ. Swell is 0 at both ends and 1 halfway: from (0,0) to (10,0) with width
// 4 and bend 1, the middle moves to (5,1) and the sides pass through y = 3 and y = -1.
Shape leaf(Vec2 base, Vec2 tip, double width, double bend) {
    Vec2 axis = tip - base;
    double len = length(axis);
    Vec2 normal{-axis.y / len, axis.x / len};
    constexpr int kSteps = 16;
    std::vector<Vec2> upper;
    std::vector<Vec2> lower;
    for (int i = 0; i <= kSteps; ++i) {
        double t = static_cast<double>(i) / kSteps;
        double swell = std::sin(kPi * t);
        double half = width / 2 * std::pow(swell, 0.8);
        Vec2 mid = lerp(base, tip, t) + normal * (bend * swell);
        upper.push_back(mid + normal * half);
        lower.push_back(mid - normal * half);
    }
    std::vector<Vec2> outline(upper.begin(), upper.end());
    // The lower side runs backwards to close the loop. Its two end points coincide with the upper
    // side's and are dropped, as they would make edges of practically no length; 17 + 15 points
    // remain.
    outline.insert(outline.end(), lower.rbegin() + 1, lower.rend() - 1);
    return polygon(std::move(outline));
}

Shape starGlint(Vec2 centre, double radius, double angleDeg) {
    std::vector<Vec2> points;
    for (int i = 0; i < 8; ++i) {
        double a = (angleDeg + i * 45.0) * kPi / 180.0;
        double r = (i % 2 == 0) ? radius : radius * 0.28;
        points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return polygon(std::move(points));
}

// A negative value shrinks the shape; the box then stays as it was, which still encloses it.
Shape grow(const Shape& s, double by) {
    return {[d = s.distance, by](Vec2 p) { return d(p) - by; }, expand(s.bounds, std::max(by, 0.0))};
}

Shape unite(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::min(da(p), db(p)); },
            {std::min(a.bounds.x0, b.bounds.x0), std::min(a.bounds.y0, b.bounds.y0),
             std::max(a.bounds.x1, b.bounds.x1), std::max(a.bounds.y1, b.bounds.y1)}};
}

// Boxes that do not overlap give x0 > x1 or y0 > y1, leaving fill few or no pixels to visit.
Shape intersect(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::max(da(p), db(p)); },
            {std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
             std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)}};
}

// Negating b's distance swaps its inside and outside. The result lies within a, so a's box is
// enough.
Shape subtract(const Shape& a, const Shape& b) {
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::max(da(p), -db(p)); },
            a.bounds};
}

// The band straddles the edge, half its width on either side.
Shape outlineOf(const Shape& s, double width) {
    return {[d = s.distance, half = width / 2](Vec2 p) { return std::abs(d(p)) - half; },
            expand(s.bounds, width / 2)};
}

// Scales and turns about the local origin, then moves. With y growing downwards, positive angles
// turn clockwise: (0,-10) at 200 degrees lands near (-3.4, 9.4) from the origin, so what stood
// above now hangs below.
Vec2 placePoint(Vec2 local, Vec2 origin, double angleDeg, double scale) {
    double a = angleDeg * kPi / 180.0;
    double c = std::cos(a);
    double s = std::sin(a);
    return {origin.x + scale * (local.x * c - local.y * s), origin.y + scale * (local.x * s + local.y * c)};
}

Shape place(const Shape& local, Vec2 origin, double angleDeg, double scale) {
    double a = angleDeg * kPi / 180.0;
    double c = std::cos(a);
    double s = std::sin(a);
    const Box& b = local.bounds;
    std::vector<Vec2> corners;
    for (Vec2 corner : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x0, b.y1}, Vec2{b.x1, b.y1}})
        corners.push_back(placePoint(corner, origin, angleDeg, scale));
    // Goes the opposite way to placePoint: the point is brought back into local coordinates, and
    // the distance is multiplied by scale to return to outer units. scale must be positive.
    return {[d = local.distance, origin, c, s, scale](Vec2 p) {
                Vec2 q = p - origin;
                return d({(q.x * c + q.y * s) / scale, (-q.x * s + q.y * c) / scale}) * scale;
            },
            boundsOf(corners, 0)};
}

std::vector<Vec2> bezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int n) {
    std::vector<Vec2> out;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double u = 1 - t;
        out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                      p3 * (t * t * t));
    }
    return out;
}

Paint solid(Color c) {
    return [c](Vec2) { return c; };
}

// from and to must differ, since the squared length between them is a divisor. Beyond either end
// the end colour continues.
Paint linearGradient(Vec2 from, Color cFrom, Vec2 to, Color cTo) {
    Vec2 axis = to - from;
    double len2 = dot(axis, axis);
    return [=](Vec2 p) { return mix(cFrom, cTo, std::clamp(dot(p - from, axis) / len2, 0.0, 1.0)); };
}

Paint radialGradient(Vec2 centre, double radius, Color inner, Color outer) {
    return [=](Vec2 p) { return mix(inner, outer, std::clamp(length(p - centre) / radius, 0.0, 1.0)); };
}

Canvas::Canvas(int width, int height, double unit)
    : width_(width), height_(height), unit_(unit),
      premultiplied_(static_cast<size_t>(width) * height, Color{0, 0, 0, 0}) {}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    constexpr int kGrid = 4;  // 16 samples per pixel
    // Bounds are in design units and unit_ is pixels per unit. The extra pixel each side catches
    // partly covered edges, and clamping keeps the indices inside the buffer.
    int x0 = std::max(0, static_cast<int>(std::floor(shape.bounds.x0 * unit_)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(shape.bounds.y0 * unit_)) - 1);
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(shape.bounds.x1 * unit_)) + 1);
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(shape.bounds.y1 * unit_)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Vec2 centre{(x + 0.5) / unit_, (y + 0.5) / unit_};
            double d = shape.distance(centre) * unit_;
            double coverage;
            // A pixel's corner is about 0.71 from its centre, so an edge more than one pixel away
            // cannot cross it and sampling is needed only in between.
            if (d > 1.0) {
                continue;  // clearly outside: skip the sampling
            } else if (d < -1.0) {
                coverage = 1.0;
            } else {
                int inside = 0;
                for (int sy = 0; sy < kGrid; ++sy)
                    for (int sx = 0; sx < kGrid; ++sx)
                        inside += shape.contains({(x + (sx + 0.5) / kGrid) / unit_,
                                                  (y + (sy + 0.5) / kGrid) / unit_});
                if (inside == 0) continue;
                coverage = static_cast<double>(inside) / (kGrid * kGrid);
            }
            // The colour is taken once, at the pixel centre; only coverage is sampled more finely.
            Color c = paint(centre);
            // Paint with alpha 0.75 on a half-covered pixel gives 0.375, and 0.625 of what was
            // there remains.
            double a = c.a * coverage;
            Color& dst = premultiplied_[static_cast<size_t>(y) * width_ + x];
            dst.r = c.r * a + dst.r * (1 - a);
            dst.g = c.g * a + dst.g * (1 - a);
            dst.b = c.b * a + dst.b * (1 - a);
            dst.a = a + dst.a * (1 - a);
        }
    }
}

Color Canvas::pixel(int x, int y) const {
    Color p = premultiplied_[static_cast<size_t>(y) * width_ + x];
    // An empty pixel has no colour to recover, and dividing by its alpha would fail.
    if (p.a <= 0) return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// Replaces the pixel outright, where fill blends.
void Canvas::setPixel(int x, int y, Color c) {
    premultiplied_[static_cast<size_t>(y) * width_ + x] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

RgbaImage Canvas::toRgba() const {
    RgbaImage img{width_, height_, std::vector<std::uint8_t>(static_cast<size_t>(width_) * height_ * 4)};
    auto to8 = [](double v) {
        // Rounds to nearest: an alpha of 0.5 becomes 128, which just passes the cutoff in
        // hardEdges.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Color c = pixel(x, y);
            std::uint8_t* out = img.at(x, y);
            out[0] = to8(c.r);
            out[1] = to8(c.g);
            out[2] = to8(c.b);
            out[3] = to8(c.a);
        }
    }
    return img;
}

}  // namespace assets

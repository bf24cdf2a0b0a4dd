// Small anti-aliased vector rasteriser used to draw the program's pictures.
// Shapes are signed distance functions (negative inside), which makes
// outlines, growing/shrinking and clipping one-liners.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace assets {

struct Vec2 {
    double x = 0;
    double y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
double length(Vec2 v);
double dot(Vec2 a, Vec2 b);
Vec2 lerp(Vec2 a, Vec2 b, double t);

// Straight (not premultiplied) colour, components 0..1.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

Color rgb(int r, int g, int b, double alpha = 1.0);
Color mix(Color a, Color b, double t);
Color withAlpha(Color c, double alpha);
Color scaled(Color c, double factor);  // darken (<1) or brighten (>1)

struct Box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

struct Shape {
    std::function<double(Vec2)> distance;  // < 0 inside
    Box bounds;

    bool contains(Vec2 p) const { return distance(p) < 0; }
};

Shape circle(Vec2 centre, double radius);
Shape ellipse(Vec2 centre, double rx, double ry, double angleDeg = 0);
Shape polygon(std::vector<Vec2> points);
Shape capsule(Vec2 a, Vec2 b, double width);
Shape polyline(std::vector<Vec2> points, double width);
Shape roundedRect(Box box, double radius);
// Pointed leaf/petal: lens from base to tip, widest in the middle.
Shape leaf(Vec2 base, Vec2 tip, double width, double bend = 0);
// Four-pointed glint with concave sides.
Shape starGlint(Vec2 centre, double radius, double angleDeg = 0);

Shape grow(const Shape& s, double by);  // negative shrinks
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape outlineOf(const Shape& s, double width);  // band centred on the edge
// Moves a shape drawn around the origin: scale, then rotate clockwise (y points
// down), then translate to `origin`.
Shape place(const Shape& local, Vec2 origin, double angleDeg, double scale = 1.0);
Vec2 placePoint(Vec2 local, Vec2 origin, double angleDeg, double scale = 1.0);

// Cubic Bezier sampled into n+1 points.
std::vector<Vec2> bezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int n);

using Paint = std::function<Color(Vec2)>;
Paint solid(Color c);
Paint linearGradient(Vec2 from, Color cFrom, Vec2 to, Color cTo);
Paint radialGradient(Vec2 centre, double radius, Color inner, Color outer);

// 8-bit RGBA, straight alpha, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
};

class Canvas {
public:
    Canvas(int width, int height, double unit = 1.0);

    int width() const { return width_; }
    int height() const { return height_; }

    // Draws in design units; one unit is `unit` pixels, so the same drawing
    // code serves every icon size.
    void fill(const Shape& shape, const Paint& paint);
    void fill(const Shape& shape, Color c) { fill(shape, solid(c)); }

    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    RgbaImage toRgba() const;

private:
    int width_;
    int height_;
    double unit_;
    std::vector<Color> premultiplied_;
};

}  // namespace assets

#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace assets {

namespace {

constexpr double kPi = std::numbers::pi;

double smoothstep(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Fixed-seed generator so every run draws the same texture.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t state_;
};

// Smooth value noise on a coarse lattice, for a cloudy texture.
class ValueNoise {
public:
    ValueNoise(int cells, std::uint32_t seed) : cells_(cells), values_(static_cast<size_t>((cells + 1) * (cells + 1))) {
        Lcg rng(seed);
        for (double& v : values_) v = rng.next();
    }
    // u, v in 0..1
    double at(double u, double v) const {
        double fx = u * cells_, fy = v * cells_;
        int ix = std::min(static_cast<int>(fx), cells_ - 1);
        int iy = std::min(static_cast<int>(fy), cells_ - 1);
        double tx = smoothstep(0, 1, fx - ix), ty = smoothstep(0, 1, fy - iy);
        auto val = [&](int x, int y) { return values_[static_cast<size_t>(y * (cells_ + 1) + x)]; };
        double top = val(ix, iy) + (val(ix + 1, iy) - val(ix, iy)) * tx;
        double bottom = val(ix, iy + 1) + (val(ix + 1, iy + 1) - val(ix, iy + 1)) * tx;
        return top + (bottom - top) * ty;
    }

private:
    int cells_;
    std::vector<double> values_;
};

// Fills a shape with a thin darker rim around it first, cartoon style, so
// small pictures stay readable on any background.
void inked(Canvas& canvas, const Shape& shape, const Paint& paint, Color ink, double rim = 0.7) {
    canvas.fill(grow(shape, rim), ink);
    canvas.fill(shape, paint);
}

// Keeps pixels either fully opaque or fully transparent: GIF transparency is
// one bit, and a half-covered edge pixel is better shown in its own colour.
RgbaImage hardEdges(const Canvas& canvas) {
    RgbaImage img = canvas.toRgba();
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[3] = p[3] >= 128 ? 255 : 0;
            if (p[3] == 0) p[0] = p[1] = p[2] = 0;
        }
    return img;
}

// ---- rose parts (local coordinates: flower base at the origin, bud pointing
// up towards negative y) ----------------------------------------------------

struct RoseColours {
    Color petalLight;
    Color petalDark;
    Color petalInk;
    Color leafLight;
    Color leafDark;
    Color leafInk;
};

struct RosePose {
    Vec2 base;
    double angleDeg;
};

// Green cup under the flower. On a drooping flower the sepals fold back
// towards the stem.
Shape drawSepals(Canvas& canvas, const RosePose& pose, const RoseColours& c, bool foldedBack) {
    auto at = [&](const Shape& s) { return place(s, pose.base, pose.angleDeg); };
    auto pt = [&](Vec2 p) { return placePoint(p, pose.base, pose.angleDeg); };
    Paint green = linearGradient(pt({0, -8}), c.leafLight, pt({0, 2}), c.leafDark);
    std::vector<Shape> parts;
    if (foldedBack) {
        parts = {leaf({-1.5, -1.5}, {-5.5, 1.5}, 2.4, 0.5), leaf({1.5, -1.5}, {6, 2}, 2.6, -0.5)};
    } else {
        parts = {leaf({0, 0.5}, {-8, -6.5}, 3.2, -0.8), leaf({0, 0.5}, {8.5, -6}, 3.2, 0.8),
                 leaf({0, 0.5}, {-1.5, -7.5}, 2.6, 0.2)};
    }
    parts.push_back(ellipse({0, 0.3}, 2.8, 2.0));
    Shape all = at(parts[0]);
    for (const Shape& part : parts) {
        inked(canvas, at(part), green, c.leafInk, 0.6);
        all = unite(all, at(part));
    }
    return all;
}

// Closed bud: a dark back, a rolled petal at the top and two petals wrapping
// round from either side. Returns the visible petal area, where glints may go.
Shape drawBud(Canvas& canvas, const RosePose& pose, const RoseColours& c) {
    auto at = [&](const Shape& s) { return place(s, pose.base, pose.angleDeg); };
    auto pt = [&](Vec2 p) { return placePoint(p, pose.base, pose.angleDeg); };
    Color ink = c.petalInk;

    Shape back = at(ellipse({0, -9}, 7.2, 9.2));
    inked(canvas, back, radialGradient(pt({2, -12}), 10, c.petalDark, scaled(c.petalDark, 0.75)), ink);

    Shape inner = at(ellipse({0.5, -16.5}, 4.2, 2.6, -8));
    inked(canvas, inner, solid(scaled(c.petalDark, 0.85)), ink, 0.6);
    canvas.fill(at(polyline(bezier({-2.5, -16.5}, {-1, -18.5}, {2.5, -17.5}, {1.5, -15.5}, 8), 0.8)), ink);

    Shape left = at(leaf({1.5, -0.5}, {-4.5, -17.5}, 10.5, -2.2));
    inked(canvas, left, linearGradient(pt({-6, -14}), c.petalLight, pt({2, -2}), c.petalDark), ink);
    Shape right = at(leaf({-1.5, -0.5}, {5.5, -16}, 9.5, 2.4));
    inked(canvas, right, linearGradient(pt({-1, -14}), scaled(c.petalLight, 1.12), pt({5, -2}), c.petalDark), ink);

    Shape sepals = drawSepals(canvas, pose, c, false);
    return subtract(unite(unite(back, inner), unite(left, right)), grow(sepals, 0.7));
}

// Open flower whose cup of petals flares out at the rim; drawn hanging, the
// rim is at the bottom and one loose petal droops below it.
void drawOpenBloom(Canvas& canvas, const RosePose& pose, const RoseColours& c) {
    auto at = [&](const Shape& s) { return place(s, pose.base, pose.angleDeg); };
    auto pt = [&](Vec2 p) { return placePoint(p, pose.base, pose.angleDeg); };
    Color ink = c.petalInk;
    Paint deep = radialGradient(pt({0, -12}), 9, scaled(c.petalDark, 0.7), c.petalDark);
    auto lit = [&](Vec2 from, Vec2 to, double boost) {
        return linearGradient(pt(from), scaled(c.petalLight, boost), pt(to), c.petalDark);
    };

    // Far petals of the rim, seen from inside the cup.
    inked(canvas, at(ellipse({-5.5, -13.5}, 4.6, 3.6, -25)), deep, ink);
    inked(canvas, at(ellipse({5.5, -13.5}, 4.6, 3.6, 25)), deep, ink);
    inked(canvas, at(ellipse({0, -15}, 5.0, 3.6)), deep, ink);
    // Heart of the flower.
    inked(canvas, at(ellipse({0, -12.5}, 3.2, 2.2)), solid(scaled(c.petalDark, 0.6)), ink, 0.5);
    // Loose petal drooping past the rim.
    inked(canvas, at(leaf({2.5, -10}, {4.5, -21}, 5.5, 1.2)), lit({2, -12}, {5, -20}, 1.0), ink);
    // The cup and the front petals curling outwards at their tips.
    inked(canvas, at(ellipse({0, -6.5}, 6.6, 6.2)), lit({-4, -10}, {3, -1}, 1.0), ink);
    inked(canvas, at(leaf({1, -0.5}, {-8.5, -13.5}, 7.5, -1.6)), lit({-6, -11}, {0, -2}, 1.05), ink);
    inked(canvas, at(leaf({-1, -0.5}, {8, -13}, 7.0, 1.6)), lit({5, -11}, {0, -2}, 0.95), ink);
    inked(canvas, at(leaf({0, -1}, {-1, -14.5}, 6.0, 0.6)), lit({0, -12}, {0, -2}, 1.15), ink);

    drawSepals(canvas, pose, c, true);
}

void drawLeaf(Canvas& canvas, Vec2 base, Vec2 tip, double width, double bend, const RoseColours& c) {
    Shape shape = leaf(base, tip, width, bend);
    Vec2 axis = tip - base;
    Vec2 normal{-axis.y / length(axis), axis.x / length(axis)};
    inked(canvas, shape, linearGradient(base + normal * (width / 2), c.leafLight, base - normal * (width / 2), c.leafDark),
          c.leafInk);
    // Midrib.
    Vec2 mid = lerp(base, tip, 0.5) + normal * (bend * 0.9);
    canvas.fill(polyline(bezier(base, lerp(base, mid, 0.6), lerp(mid, tip, 0.4), lerp(base, tip, 0.85) + normal * (bend * 0.4), 8), 0.7),
                withAlpha(c.leafInk, 0.8));
}

void drawStem(Canvas& canvas, const std::vector<Vec2>& path, Color light, Color ink) {
    canvas.fill(polyline(path, 3.8), ink);
    canvas.fill(polyline(path, 2.4), light);
}

}  // namespace

// ---- board ------------------------------------------------------------------

RgbaImage drawBoard() {
    constexpr int kWidth = 358;
    constexpr int kHeight = 262;
    RgbaImage img{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4)};
    ValueNoise clouds(5, 20240611u);
    ValueNoise detail(13, 7u);

    // The light band runs from the bottom edge up to the right edge.
    const Vec2 bandFrom{150, 262};
    const Vec2 bandTo{358, 128};
    const Vec2 bandDir = (bandTo - bandFrom) * (1.0 / length(bandTo - bandFrom));
    const Vec2 bandNormal{-bandDir.y, bandDir.x};
    const double bandLength = length(bandTo - bandFrom);

    const Color centre = rgb(22, 58, 138);
    const Color edge = rgb(2, 8, 36);
    const Color light = rgb(110, 170, 245);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            double u = (x + 0.5) / kWidth, v = (y + 0.5) / kHeight;
            double dx = (u - 0.48) * 2.0, dy = (v - 0.45) * 2.0;
            double vignette = smoothstep(0.15, 1.9, dx * dx * 0.85 + dy * dy);
            Color c = mix(centre, edge, vignette);
            double cloud = (clouds.at(u, v) - 0.5) * 0.35 + (detail.at(u, v) - 0.5) * 0.12;
            c = scaled(c, 1.0 + cloud);

            Vec2 p{x + 0.5, y + 0.5};
            double across = dot(p - bandFrom, bandNormal);
            double along = std::clamp(dot(p - bandFrom, bandDir) / bandLength, 0.0, 1.0);
            double strength = 0.35 + 0.65 * std::sin(kPi * std::min(1.0, along * 1.3));
            double core = std::exp(-(across * across) / (2 * 2.2 * 2.2));
            double glow = std::exp(-(across * across) / (2 * 16.0 * 16.0)) * 0.22;
            double echo = std::exp(-((across - 11) * (across - 11)) / (2 * 1.2 * 1.2)) * 0.25;
            double band = std::min(1.0, (core * 0.8 + glow + echo) * strength);
            c = mix(c, light, band);

            std::uint8_t* out = img.at(x, y);
            out[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
            out[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
            out[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
            out[3] = 255;
        }
    }
    return img;
}

// ---- right answer -----------------------------------------------------------

std::vector<GifFrame> drawRightAnimation() {
    const RoseColours colours{rgb(238, 62, 78), rgb(170, 14, 38), rgb(90, 0, 18),
                              rgb(110, 190, 70), rgb(40, 120, 45), rgb(18, 70, 25)};
    constexpr int kFrames = 15;
    std::vector<GifFrame> frames;
    for (int n = 0; n < kFrames; ++n) {
        Canvas canvas(48, 48);
        drawStem(canvas, bezier({24, 46.5}, {22.5, 38}, {25.5, 30}, {24, 23}, 24), rgb(70, 150, 55),
                 colours.leafInk);
        drawLeaf(canvas, {23.4, 38}, {9.5, 31.5}, 7.5, -1.6, colours);
        drawLeaf(canvas, {24.8, 32}, {38.5, 26}, 7, 1.6, colours);
        Shape petals = drawBud(canvas, {{24, 23}, 0}, colours);

        // Glints travel round the bud on their own loops and twinkle as they go.
        Shape onPetals = grow(petals, -0.6);
        double t = static_cast<double>(n) / kFrames;
        struct Path {
            double phase, rx, ry, cx, cy, size;
        };
        for (const Path& g : {Path{0.0, 4.0, 5.0, 23.5, 11.5, 4.6}, Path{0.5, 3.5, 3.0, 24.5, 14.5, 3.6}}) {
            double a = 2 * kPi * (t + g.phase);
            Vec2 where{g.cx + g.rx * std::sin(a), g.cy - g.ry * std::cos(a * 2) * 0.8};
            double size = g.size * (0.6 + 0.4 * std::abs(std::cos(3 * a)));
            canvas.fill(intersect(starGlint(where, size, 15 * n), onPetals), rgb(255, 255, 255));
            canvas.fill(intersect(circle(where, 1.2), onPetals), rgb(255, 255, 255));
        }
        frames.push_back({hardEdges(canvas), 8});
    }
    return frames;
}

// ---- wrong answer -----------------------------------------------------------

std::vector<GifFrame> drawWrongAnimation() {
    const RoseColours fresh{rgb(232, 58, 72), rgb(165, 16, 40), rgb(85, 0, 20),
                            rgb(110, 185, 70), rgb(40, 115, 45), rgb(18, 68, 25)};
    const RoseColours wilted{rgb(104, 42, 108), rgb(58, 16, 64), rgb(30, 4, 34),
                             rgb(190, 175, 70), rgb(135, 120, 35), rgb(78, 66, 16)};
    constexpr int kWilting = 21;  // frames over which the colour drains
    constexpr int kFrames = 34;
    std::vector<GifFrame> frames;
    for (int n = 0; n < kFrames; ++n) {
        double t = std::min(1.0, static_cast<double>(n) / (kWilting - 1));
        auto stage = [t](Color a, Color b) { return mix(a, b, t); };
        RoseColours c{stage(fresh.petalLight, wilted.petalLight), stage(fresh.petalDark, wilted.petalDark),
                      stage(fresh.petalInk, wilted.petalInk),     stage(fresh.leafLight, wilted.leafLight),
                      stage(fresh.leafDark, wilted.leafDark),     stage(fresh.leafInk, wilted.leafInk)};

        Canvas canvas(48, 48);
        drawStem(canvas, bezier({31, 46.5}, {32.5, 28}, {31, 6.5}, {17.5, 13}, 32), rgb(80, 140, 55),
                 rgb(30, 70, 25));
        // Leaves droop too.
        drawLeaf(canvas, {31.2, 38}, {41.5, 44}, 6.5, 1.8, c);
        drawLeaf(canvas, {32, 27}, {22.5, 33}, 6.5, -1.8, c);
        drawOpenBloom(canvas, {{17.5, 13.5}, 200}, c);

        int delay = n == 0 ? 20 : (n == kFrames - 1 ? 30 : 8);
        frames.push_back({hardEdges(canvas), delay});
    }
    return frames;
}

// ---- icon -------------------------------------------------------------------

RgbaImage drawIcon(int size) {
    const double unit = size / 128.0;  // design on a 128 grid
    Canvas canvas(size, size, unit);
    // Lines never get thinner than about one pixel, or small sizes lose them.
    auto line = [unit](double w) { return std::max(w, 1.0 / unit); };

    const Color ink = rgb(58, 108, 178);

    // Soft shadow under the folder.
    Shape footprint = roundedRect({10, 52, 122, 120}, 10);
    for (int i = 3; i >= 1; --i) canvas.fill(grow(footprint, i * 1.6), rgb(10, 30, 60, 0.07));

    // Back panel with its tab. Outlines are drawn as bands on top, so the
    // translucent fills stay translucent.
    Shape back = unite(roundedRect({8, 26, 120, 112}, 8), roundedRect({8, 13, 38, 38}, 7));
    canvas.fill(back, linearGradient({0, 13}, rgb(172, 208, 242, 0.8), {0, 112}, rgb(116, 162, 222, 0.8)));
    canvas.fill(outlineOf(back, line(2.2)), withAlpha(ink, 0.95));

    // Sheet of paper standing in the folder, a little tilted.
    const Vec2 paperCentre{74, 46};
    const double tilt = -5;
    Shape sheet = place(roundedRect({-27, -38, 27, 38}, 2.5), paperCentre, tilt);
    canvas.fill(grow(sheet, line(1.6) / 2), rgb(120, 140, 170));
    canvas.fill(sheet, linearGradient({0, 8}, rgb(255, 255, 255), {0, 80}, rgb(236, 241, 248)));
    Shape fold = place(polygon({{15, -38}, {27, -26}, {15, -26}}), paperCentre, tilt);
    canvas.fill(fold, rgb(210, 220, 234));
    canvas.fill(outlineOf(fold, line(1.0)), rgb(150, 165, 190));
    // Text lines need paper between them: where they would come closer than two pixels (below
    // about 27 px) they merge into a grey block, so lines are left out until the rest stand at
    // least three pixels apart.
    const double lineSpacing = 9.5;
    const int lineStep = lineSpacing * unit < 2 ? static_cast<int>(std::ceil(3 / (lineSpacing * unit))) : 1;
    for (int i = 0; i < 6; i += lineStep) {
        double y = -24 + i * lineSpacing;
        double right = i == 0 ? 8 : (i == 5 ? 2 : 18);
        canvas.fill(place(capsule({-19, y}, {right, y}, line(3.2)), paperCentre, tilt), rgb(150, 175, 212));
    }

    // Translucent front panel, slightly narrower at the bottom.
    Shape front = grow(polygon({{11, 55}, {117, 55}, {112, 110}, {16, 110}}), 5);
    canvas.fill(front, linearGradient({0, 50}, rgb(200, 226, 252, 0.62), {0, 115}, rgb(130, 178, 236, 0.76)));
    canvas.fill(outlineOf(front, line(2.4)), withAlpha(ink, 0.98));
    // Light catching the top edge and a soft gloss.
    canvas.fill(capsule({14, 54.5}, {114, 54.5}, line(2.4)), rgb(255, 255, 255, 0.75));
    canvas.fill(intersect(ellipse({44, 66}, 42, 9, -4), grow(front, -3)), rgb(255, 255, 255, 0.22));
    return canvas.toRgba();
}

}  // namespace assets

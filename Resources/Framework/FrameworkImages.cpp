// Draws the framework's own images and writes them as a resource source for the resource
// compiler: the placeholder, the title-strip boxes and the grow box's pictures, the radio
// buttons, the check mark and the dimmed check face, the OK and Cancel icons, the message
// box's icons, the progress bar's fill and the view classes' palette images. A native program, run on the build machine:
//
//     FrameworkImages OUTPUT.rsrcdef
//
// Shapes are drawn with 4 x 4 samples per pixel, so that edges are smooth; pixels that no
// shape covers stay transparent.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Color {
    uint8_t a, r, g, b;
};

constexpr Color Rgb(int r, int g, int b) { return Color{255, uint8_t(r), uint8_t(g), uint8_t(b)}; }

const Color kBlack = Rgb(0, 0, 0);
const Color kWhite = Rgb(255, 255, 255);
const Color kFace = Rgb(204, 204, 204);      // the widgets' light grey
const Color kShadow = Rgb(119, 119, 119);
const Color kDimmed = Rgb(154, 154, 154);

class Canvas {
public:
    Canvas(int width, int height) : fWidth(width), fHeight(height), fPixels(size_t(width) * height, Color{0, 0, 0, 0}) {}

    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    Color At(int x, int y) const { return fPixels[size_t(y) * fWidth + x]; }

    // Covers what the shape holds (a test of a point in pixel units, pixel centres at +0.5)
    // with the colour, blended by how much of each pixel it covers.
    void Fill(const std::function<bool(double, double)>& inside, Color color)
    {
        for (int y = 0; y < fHeight; ++y) {
            for (int x = 0; x < fWidth; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                if (hits)
                    Blend(x, y, color, hits / 16.0);
            }
        }
    }

    void Rect(double left, double top, double right, double bottom, Color color)
    {
        Fill([=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; }, color);
    }
    void Disc(double cx, double cy, double radius, Color color)
    {
        Fill([=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; }, color);
    }
    void Ring(double cx, double cy, double outer, double inner, Color color)
    {
        Fill([=](double x, double y) {
            const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d <= outer * outer && d > inner * inner;
        }, color);
    }
    // A stroke of a width between two points, with round ends.
    void Line(double x0, double y0, double x1, double y1, double width, Color color)
    {
        Fill([=](double x, double y) {
            const double dx = x1 - x0, dy = y1 - y0;
            const double length = dx * dx + dy * dy;
            double t = length > 0 ? ((x - x0) * dx + (y - y0) * dy) / length : 0;
            t = std::max(0.0, std::min(1.0, t));
            const double px = x0 + t * dx - x, py = y0 + t * dy - y;
            return px * px + py * py <= width * width / 4;
        }, color);
    }
    // A frame one pixel wide just inside the rectangle.
    void Frame(int left, int top, int right, int bottom, Color color)
    {
        Rect(left, top, right, top + 1, color);
        Rect(left, bottom - 1, right, bottom, color);
        Rect(left, top, left + 1, bottom, color);
        Rect(right - 1, top, right, bottom, color);
    }
    void Set(int x, int y, Color color)
    {
        if (x >= 0 && y >= 0 && x < fWidth && y < fHeight)
            fPixels[size_t(y) * fWidth + x] = color;
    }

private:
    void Blend(int x, int y, Color color, double coverage)
    {
        Color& p = fPixels[size_t(y) * fWidth + x];
        const double a = coverage * color.a / 255.0;
        const double base = p.a / 255.0;
        const double out = a + base * (1 - a);
        auto mix = [&](uint8_t top, uint8_t under) {
            return out > 0 ? uint8_t(std::lround((top * a + under * base * (1 - a)) / out)) : uint8_t(0);
        };
        p = Color{uint8_t(std::lround(out * 255)), mix(color.r, p.r), mix(color.g, p.g), mix(color.b, p.b)};
    }

    int fWidth;
    int fHeight;
    std::vector<Color> fPixels;
};

std::string Hex(Color c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.a, c.r, c.g, c.b);
    return text;
}

bool Same(Color a, Color b)
{
    return a.a == b.a && a.r == b.r && a.g == b.g && a.b == b.b;
}

// An 'argb' resource: width and height, then runs over the pixels row by row (a count
// byte below 128 repeats the next pixel count + 1 times; 128 + n - 1 precedes n pixels).
std::string Argb(int id, const char* name, const Canvas& canvas)
{
    std::vector<Color> pixels;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            pixels.push_back(canvas.At(x, y));
    std::string out = "resource 'argb' " + std::to_string(id) + " \"" + name + "\" {\n    u32 " +
                      std::to_string(canvas.Width()) + " " + std::to_string(canvas.Height()) + "\n";
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && Same(pixels[i + run], pixels[i]))
            ++run;
        if (run > 1) {
            out += "    u8 " + std::to_string(run - 1) + " hex \"" + Hex(pixels[i]) + "\"\n";
            i += run;
            continue;
        }
        size_t literal = 1;
        while (i + literal < pixels.size() && literal < 128 &&
               !(i + literal + 1 < pixels.size() && Same(pixels[i + literal], pixels[i + literal + 1])))
            ++literal;
        out += "    u8 " + std::to_string(127 + literal) + " hex \"";
        for (size_t k = 0; k < literal; ++k)
            out += (k ? " " : "") + Hex(pixels[i + k]);
        out += "\"\n";
        i += literal;
    }
    return out + "}\n\n";
}

// A version-2 'PICT' of one 32-bit pixel map, rows as they are, drawn with the direct-bits
// operation.
std::string Pict(int id, const char* name, const Canvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    char rowBytes[16];
    std::snprintf(rowBytes, sizeof rowBytes, "0x%04X", 0x8000 | (w * 4));
    const std::string bounds = "i16 0 0 " + std::to_string(h) + " " + std::to_string(w);
    std::string out = "resource 'PICT' " + std::to_string(id) + " \"" + name + "\" {\n";
    out += "    u16 0\n    " + bounds + "\n    u16 0x0011 0x02FF\n    u16 0x009A\n    u32 0\n";
    out += std::string("    u16 ") + rowBytes + "\n    " + bounds + "\n    u16 0\n    u16 1\n    fill 14\n";
    out += "    u16 32 4\n    fill 14\n    " + bounds + "\n    " + bounds + "\n    u16 0\n";
    for (int y = 0; y < h; ++y) {
        out += "    hex \"";
        for (int x = 0; x < w; ++x) {
            Color c = canvas.At(x, y);
            c.a = 255;
            out += (x ? " " : "") + Hex(c);
        }
        out += "\"\n";
    }
    return out + "    u16 0x00FF\n}\n\n";
}

// A 'crsr' colour cursor of a 16 x 16 canvas: the mask from the pixels that are mostly
// opaque, 8-bit pixels through a table of the colours used (at most 256), the hot spot.
std::string Crsr(int id, const char* name, const Canvas& canvas, int hotV, int hotH)
{
    std::vector<Color> table;
    std::string mask, pixels;
    char text[64];
    for (int y = 0; y < 16; ++y) {
        unsigned bits = 0;
        pixels += "    hex \"";
        for (int x = 0; x < 16; ++x) {
            Color c = canvas.At(x, y);
            size_t index = 0;
            if (c.a >= 128) {
                bits |= 0x8000u >> x;
                c.a = 255;
                while (index < table.size() && !Same(table[index], c))
                    ++index;
                if (index == table.size() && table.size() < 256)
                    table.push_back(c);
                if (index >= table.size())
                    index = 0;
            }
            std::snprintf(text, sizeof text, "%s%02X", x ? " " : "", unsigned(index));
            pixels += text;
        }
        pixels += "\"\n";
        std::snprintf(text, sizeof text, "%02X %02X ", (bits >> 8) & 0xFF, bits & 0xFF);
        mask += text;
    }
    if (table.empty())
        table.push_back(kBlack);
    std::string out = "resource 'crsr' " + std::to_string(id) + " \"" + name + "\" {\n";
    out += "    u16 0x8001\n    fill 18\n    fill 32\n    hex \"" + mask + "\"\n";
    out += "    i16 " + std::to_string(hotV) + " " + std::to_string(hotH) + "\n";
    out += "    fill 12\n    u16 0x8010\n    fill 26\n    u16 8\n    fill 16\n" + pixels;
    out += "    fill 6\n    i16 " + std::to_string(table.size() - 1) + "\n";
    for (size_t i = 0; i < table.size(); ++i) {
        std::snprintf(text, sizeof text, "    u16 %u 0x%04X 0x%04X 0x%04X\n", unsigned(i), table[i].r * 257u,
                      table[i].g * 257u, table[i].b * 257u);
        out += text;
    }
    return out + "}\n\n";
}

// --- the images ---------------------------------------------------------------------------

// 'argb' 17: what stands in for an image that is not there: a framed white square with a
// red cross.
Canvas Placeholder()
{
    Canvas c(16, 16);
    c.Rect(0, 0, 16, 16, kWhite);
    c.Frame(0, 0, 16, 16, kShadow);
    c.Line(4, 4, 12, 12, 1.6, Rgb(200, 40, 40));
    c.Line(12, 4, 4, 12, 1.6, Rgb(200, 40, 40));
    return c;
}

// The radio buttons, 12 x 12: a round well, dark at the rim.
Canvas Radio(Color fill, Color rim, bool dot, Color dotColor)
{
    Canvas c(12, 12);
    c.Disc(6, 6, 5.8, rim);
    c.Disc(6, 6, 4.8, fill);
    // A light crescent at the bottom right, as a well lit from the top left shows.
    c.Fill([](double x, double y) {
        const double d = (x - 6) * (x - 6) + (y - 6) * (y - 6);
        return d <= 4.8 * 4.8 && d > 3.8 * 3.8 && x + y > 13;
    }, Rgb(255, 255, 255));
    if (dot)
        c.Disc(6, 6, 2.3, dotColor);
    return c;
}

// 'argb' 5008: the tick on the box's face, 8 x 8, over the face colour.
Canvas CheckMark()
{
    Canvas c(8, 8);
    c.Rect(0, 0, 8, 8, kFace);
    c.Line(1.2, 4.2, 3.2, 6.4, 1.7, kBlack);
    c.Line(3.2, 6.4, 7.0, 1.4, 1.7, kBlack);
    return c;
}

// 'PICT' 5010: the face of a dimmed box, 8 x 8, a fine grey checker.
Canvas DimmedFace()
{
    Canvas c(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            c.Set(x, y, (x + y) % 2 ? kFace : Rgb(170, 170, 170));
    return c;
}

// 'argb' 131 and 130: the OK tick and the Cancel cross, 12 x 12.
Canvas OKIcon()
{
    Canvas c(12, 12);
    c.Line(1.5, 6.5, 4.5, 9.5, 2.2, Rgb(30, 130, 40));
    c.Line(4.5, 9.5, 10.5, 2.5, 2.2, Rgb(30, 130, 40));
    return c;
}

Canvas CancelIcon()
{
    Canvas c(12, 12);
    c.Line(2.5, 2.5, 9.5, 9.5, 2.2, Rgb(190, 35, 35));
    c.Line(9.5, 2.5, 2.5, 9.5, 2.2, Rgb(190, 35, 35));
    return c;
}

// The message box's icons, 32 x 32: 140 a note (a blue disc with an "i"), 141 a broken
// rule (a red octagon with an "!"), 142 a question (a yellow disc with a "?").
Canvas NoteIcon()
{
    Canvas c(32, 32);
    c.Disc(16, 16, 14.5, Rgb(20, 60, 140));
    c.Disc(16, 16, 13.2, Rgb(60, 120, 210));
    c.Disc(16, 9, 2.2, kWhite);
    c.Rect(14, 13, 18, 25, kWhite);
    c.Rect(12, 23, 20, 25, kWhite);
    return c;
}

Canvas StopIcon()
{
    Canvas c(32, 32);
    auto octagon = [](double inset) {
        return [inset](double x, double y) {
            const double dx = std::fabs(x - 16), dy = std::fabs(y - 16);
            const double r = 15 - inset;
            return dx <= r && dy <= r && dx + dy <= r * 1.42;
        };
    };
    c.Fill(octagon(0), Rgb(110, 10, 10));
    c.Fill(octagon(1.4), Rgb(210, 40, 35));
    c.Rect(14, 7, 18, 19, kWhite);
    c.Disc(16, 23.5, 2.2, kWhite);
    return c;
}

Canvas QuestionIcon()
{
    Canvas c(32, 32);
    c.Disc(16, 16, 14.5, Rgb(150, 110, 0));
    c.Disc(16, 16, 13.2, Rgb(250, 205, 40));
    const Color ink = Rgb(60, 45, 0);
    c.Ring(16, 11.5, 5.5, 2.8, ink);
    // The ring is open at the lower left, where the stroke turns down.
    c.Fill([](double x, double y) { return x < 16 && y > 11.5 && y < 17.5 && x > 9; }, Rgb(250, 205, 40));
    c.Rect(14.6, 15.5, 17.4, 20, ink);
    c.Disc(16, 24, 2.0, ink);
    return c;
}

// 'PICT' 14: the progress bar's fill, 6 x 10: the middle is drawn in the colours of
// column 2, the ends are copied from the first and last three columns.
Canvas BarFill()
{
    Canvas c(6, 10);
    for (int y = 0; y < 10; ++y) {
        const double t = y / 9.0;
        const Color middle = Rgb(int(110 - 70 * t), int(170 - 90 * t), int(250 - 70 * t));
        for (int x = 0; x < 6; ++x)
            c.Set(x, y, middle);
        // Slightly darker ends give the fill its rounded look.
        c.Set(0, y, Rgb(int(70 - 40 * t), int(110 - 60 * t), int(200 - 60 * t)));
        c.Set(5, y, Rgb(int(70 - 40 * t), int(110 - 60 * t), int(200 - 60 * t)));
    }
    return c;
}

// The palette images, 16 x 16, one small picture of each class.
Canvas PaletteCheckBox()
{
    Canvas c(16, 16);
    c.Rect(2, 2, 14, 14, kWhite);
    c.Frame(2, 2, 14, 14, kBlack);
    c.Line(4.5, 8, 7, 10.8, 1.6, kBlack);
    c.Line(7, 10.8, 11.5, 4.5, 1.6, kBlack);
    return c;
}

Canvas PaletteDivider()
{
    Canvas c(16, 16);
    c.Rect(1, 7, 15, 8, kShadow);
    c.Rect(1, 8, 15, 9, kWhite);
    return c;
}

Canvas PaletteGroup()
{
    Canvas c(16, 16);
    c.Frame(1, 3, 15, 15, kShadow);
    c.Frame(2, 4, 16, 16, kWhite);
    c.Rect(3, 1, 10, 5, kFace);
    c.Rect(4, 2, 9, 3, kBlack);
    return c;
}

Canvas PalettePicture()
{
    Canvas c(16, 16);
    c.Rect(1, 2, 15, 14, Rgb(150, 200, 245));
    c.Fill([](double x, double y) { return y > 13 - (x < 8 ? x : 16 - x) * 1.1 && y < 14 && x > 1 && x < 15; },
           Rgb(60, 140, 60));
    c.Disc(11.5, 5.5, 1.8, Rgb(250, 210, 40));
    c.Frame(1, 2, 15, 14, kBlack);
    return c;
}

Canvas PaletteButton(Color mark, bool cross)
{
    Canvas c(16, 16);
    c.Fill([](double x, double y) { return x > 1 && x < 15 && y > 3 && y < 13 && !(std::fabs(x - 8) > 6 && std::fabs(y - 8) > 4); },
           kBlack);
    c.Rect(2, 4, 14, 12, kFace);
    c.Rect(2, 4, 14, 5, kWhite);
    c.Rect(2, 11, 14, 12, kShadow);
    if (cross) {
        c.Line(6, 6, 10, 10, 1.4, mark);
        c.Line(10, 6, 6, 10, 1.4, mark);
    } else if (mark.a) {
        c.Line(5.5, 8, 7.5, 10, 1.4, mark);
        c.Line(7.5, 10, 10.5, 6, 1.4, mark);
    } else {
        c.Rect(5, 7, 11, 9, kBlack);
    }
    return c;
}

Canvas PaletteRadio()
{
    Canvas c(16, 16);
    c.Disc(8, 8, 6.5, kBlack);
    c.Disc(8, 8, 5.5, kWhite);
    c.Disc(8, 8, 2.5, kBlack);
    return c;
}

Canvas PaletteText()
{
    Canvas c(16, 16);
    c.Line(3, 13, 6.5, 3, 1.5, kBlack);
    c.Line(6.5, 3, 10, 13, 1.5, kBlack);
    c.Line(4.5, 9.5, 8.5, 9.5, 1.3, kBlack);
    c.Rect(11, 11, 15, 12, kShadow);
    c.Rect(11, 8, 15, 9, kShadow);
    return c;
}

Canvas PaletteTabs()
{
    Canvas c(16, 16);
    c.Rect(1, 5, 15, 15, kFace);
    c.Frame(1, 5, 15, 15, kBlack);
    c.Rect(2, 2, 8, 6, kFace);
    c.Frame(2, 2, 8, 6, kBlack);
    c.Rect(3, 5, 7, 6, kFace);
    c.Rect(9, 3, 14, 5, kDimmed);
    return c;
}

Canvas PaletteWindow()
{
    Canvas c(16, 16);
    c.Rect(1, 2, 15, 14, kFace);
    c.Rect(1, 2, 15, 5, Rgb(60, 90, 160));
    c.Frame(1, 2, 15, 14, kBlack);
    return c;
}

Canvas PaletteBranch()
{
    Canvas c(16, 16);
    c.Rect(3, 1, 13, 15, kWhite);
    c.Frame(3, 1, 13, 15, kShadow);
    c.Rect(5, 4, 11, 5, kDimmed);
    c.Rect(5, 7, 11, 8, kDimmed);
    c.Rect(5, 10, 9, 11, kDimmed);
    return c;
}

}  // namespace

// The outline view's disclosure triangles, 12 x 12: pointing down (open) or right (closed),
// darker while pressed, and the half-turned one of the animation.
Canvas Triangle(int direction, bool pressed)
{
    Canvas c(12, 12);
    const Color fill = pressed ? kBlack : Rgb(90, 90, 90);
    c.Fill([direction](double x, double y) {
        switch (direction) {
        case 0:   // down
            return y >= 3.5 && y <= 9.0 && x >= 1.5 + (y - 3.5) && x <= 10.5 - (y - 3.5);
        case 1:   // right
            return x >= 3.5 && x <= 9.0 && y >= 1.5 + (x - 3.5) && y <= 10.5 - (x - 3.5);
        default:  // half-way: pointing down and to the right
            return x + y >= 10.0 && x <= 10.0 && y <= 10.0;
        }
    }, fill);
    return c;
}

// The outline view's column symbols, 11 x 11: a mark (a dot), a check and a choice (a
// diamond).
Canvas ColumnMark()
{
    Canvas c(11, 11);
    c.Disc(5.5, 5.5, 3.2, Rgb(200, 40, 40));
    return c;
}

Canvas ColumnCheck()
{
    Canvas c(11, 11);
    c.Line(1.8, 5.8, 4.3, 8.6, 1.8, kBlack);
    c.Line(4.3, 8.6, 9.3, 2.0, 1.8, kBlack);
    return c;
}

Canvas ColumnChoice()
{
    Canvas c(11, 11);
    c.Fill([](double x, double y) { return std::fabs(x - 5.5) + std::fabs(y - 5.5) <= 4.2; }, Rgb(30, 90, 190));
    return c;
}

// The pop-up button's arrow, 9 x 5, pointing down.
Canvas PopupArrow()
{
    Canvas c(9, 5);
    c.Fill([](double x, double y) { return y <= 4.5 && x >= y && x <= 9.0 - y; }, kBlack);
    return c;
}

// The cursors: help (an arrow with a question mark), the open and the closed hand.
Canvas HelpCursor()
{
    Canvas c(16, 16);
    c.Fill([](double x, double y) { return x >= 0 && y >= 0 && y <= 11 && x <= y * 0.62 + 0.8; }, kWhite);
    c.Fill([](double x, double y) { return x >= 1 && y >= 1.6 && y <= 9.6 && x <= (y - 1) * 0.62 + 0.6; }, kBlack);
    c.Disc(11.5, 5.0, 4.3, kWhite);
    c.Ring(11.5, 4.2, 2.6, 1.3, kBlack);
    c.Rect(10.9, 6.0, 12.1, 8.4, kBlack);
    c.Rect(10.9, 9.2, 12.1, 10.4, kBlack);
    return c;
}

Canvas Hand(bool closed)
{
    Canvas c(16, 16);
    const double top = closed ? 5.5 : 1.5;
    // The palm, then four fingers; a white rim so that it shows on dark content.
    c.Rect(3, 7, 13, 14.5, kBlack);
    for (int f = 0; f < 4; ++f)
        c.Rect(3.0 + f * 2.5, top, 5.0 + f * 2.5, 9, kBlack);
    c.Rect(4, 8, 12, 13.5, kWhite);
    for (int f = 0; f < 4; ++f)
        c.Rect(3.8 + f * 2.5, top + 0.8, 4.3 + f * 2.5, 9, kWhite);
    if (!closed)
        c.Line(1.2, 8.5, 3.2, 11.0, 1.6, kBlack);
    return c;
}

// The swatch cells' cursors: a dropper that picks, and the dropper with a plus (adds the
// colour) or a minus (takes the cell out).
Canvas Dropper(int sign)
{
    Canvas c(16, 16);
    c.Line(1.5, 14.5, 9.5, 6.5, 3.2, kWhite);
    c.Line(1.5, 14.5, 9.5, 6.5, 1.4, kBlack);
    c.Disc(11.5, 4.5, 3.6, kWhite);
    c.Disc(11.5, 4.5, 2.4, kBlack);
    if (sign != 0) {
        c.Rect(8, 11, 15.5, 14, kWhite);
        c.Rect(9, 12, 14.5, 13, kBlack);
    }
    if (sign > 0) {
        c.Rect(10.3, 9, 13.2, 16, kWhite);
        c.Rect(11.3, 10, 12.2, 15, kBlack);
    }
    return c;
}

Canvas PalettePopup()
{
    Canvas c(16, 16);
    c.Rect(1, 4, 15, 12, kWhite);
    c.Frame(1, 4, 15, 12, kBlack);
    c.Fill([](double x, double y) { return y >= 7 && y <= 9.5 && x >= 8 + (y - 7) && x <= 13 - (y - 7); }, kBlack);
    c.Rect(3, 7, 7, 8, kShadow);
    return c;
}

Canvas PaletteEditText()
{
    Canvas c(16, 16);
    c.Rect(1, 4, 15, 12, kWhite);
    c.Frame(1, 4, 15, 12, kBlack);
    c.Rect(4, 6, 5, 10, kBlack);
    c.Rect(6, 8, 11, 9, kShadow);
    return c;
}

// A button face of three colour bands, for the colour button in a palette.
Canvas PaletteColorButton()
{
    Canvas c(16, 16);
    c.Rect(2, 3, 14, 13, kFace);
    c.Rect(4, 5, 7, 11, Rgb(220, 40, 40));
    c.Rect(7, 5, 10, 11, Rgb(40, 170, 60));
    c.Rect(10, 5, 12, 11, Rgb(40, 80, 220));
    c.Frame(2, 3, 14, 13, kBlack);
    return c;
}

// A ramp from black to red over a small triangle, for the colour slider.
Canvas PaletteColorSlider()
{
    Canvas c(16, 16);
    for (int x = 1; x < 15; ++x)
        c.Rect(x, 3, x + 1, 8, Rgb(x * 18, 0, 0));
    c.Frame(1, 3, 15, 8, kShadow);
    c.Fill([](double x, double y) { return y >= 9 && y <= 13 && x >= 8 - (y - 9) && x <= 8 + (y - 9); },
           kBlack);
    return c;
}

// The colour pickers' icons, 22 pixels square: bands of their models.
Canvas PickerRGB()
{
    Canvas c(22, 22);
    c.Rect(0, 0, 22, 22, kFace);
    c.Rect(3, 3, 19, 8, Rgb(220, 40, 40));
    c.Rect(3, 9, 19, 14, Rgb(40, 180, 60));
    c.Rect(3, 15, 19, 20, Rgb(40, 80, 220));
    return c;
}

Canvas PickerHSV()
{
    Canvas c(22, 22);
    c.Rect(0, 0, 22, 22, kFace);
    const Color hues[6] = {Rgb(255, 0, 0), Rgb(255, 255, 0), Rgb(0, 255, 0), Rgb(0, 255, 255), Rgb(0, 0, 255),
                           Rgb(255, 0, 255)};
    for (int i = 0; i < 6; ++i)
        c.Rect(2 + 3 * i, 3, 5 + 3 * i, 12, hues[i]);
    for (int x = 2; x < 20; ++x)
        c.Rect(x, 14, x + 1, 20, Rgb(x * 13, x * 13, x * 13));
    return c;
}

Canvas PickerCMYK()
{
    Canvas c(22, 22);
    c.Rect(0, 0, 22, 22, kFace);
    c.Disc(8, 8, 5, Rgb(0, 200, 230));
    c.Disc(14, 8, 5, Rgb(230, 0, 160));
    c.Disc(8, 14, 5, Rgb(250, 230, 0));
    c.Disc(14, 14, 5, kBlack);
    return c;
}

Canvas PickerMixer()
{
    Canvas c(22, 22);
    c.Rect(0, 0, 22, 22, kFace);
    for (int x = 2; x < 20; ++x)
        c.Rect(x, 3, x + 1, 19, Rgb(255 - x * 10, x * 12, 128));
    return c;
}

Canvas PickerSwatch()
{
    Canvas c(22, 22);
    c.Rect(0, 0, 22, 22, kFace);
    const Color cells[4] = {Rgb(200, 60, 60), Rgb(60, 160, 60), Rgb(60, 60, 200), Rgb(230, 200, 40)};
    for (int i = 0; i < 4; ++i)
        c.Rect(3 + (i % 2) * 9, 3 + (i / 2) * 9, 10 + (i % 2) * 9, 10 + (i / 2) * 9, cells[i]);
    return c;
}

// The pieces of the insertion marker that shows where a dragged panel would go.
Canvas PickerMarker()
{
    Canvas c(16, 16);
    c.Rect(0, 0, 16, 16, kWhite);
    c.Rect(0, 6, 16, 10, kBlack);
    c.Rect(6, 0, 10, 16, kBlack);
    return c;
}

// The title-strip boxes: a framed, lightly bevelled button face with its symbol; the
// pressed image is the same box sunk, its face dark and its symbol light, so that a press
// reads on any title-strip colour. Document windows get 13 x 13 boxes, palettes 10 x 10.
enum class BoxSymbol { Close, Handler, Zoom };

Canvas TitleBox(int size, BoxSymbol symbol, bool pressed)
{
    Canvas c(size, size);
    const double s = size;
    const Color frame = pressed ? kBlack : Rgb(48, 48, 48);
    const Color face = pressed ? Rgb(96, 96, 96) : Rgb(236, 236, 236);
    const Color light = pressed ? Rgb(64, 64, 64) : kWhite;
    const Color shade = pressed ? Rgb(128, 128, 128) : Rgb(150, 150, 150);
    const Color ink = pressed ? kWhite : Rgb(40, 40, 40);
    c.Rect(0, 0, s, s, frame);
    c.Rect(1, 1, s - 1, s - 1, face);
    // Lit from the top left when raised; the sunk box has its shadow there.
    c.Rect(1, 1, s - 1, 2, light);
    c.Rect(1, 1, 2, s - 1, light);
    c.Rect(1, s - 2, s - 1, s - 1, shade);
    c.Rect(s - 2, 1, s - 1, s - 1, shade);
    const double m = s / 2;
    const double reach = s * 0.23;
    switch (symbol) {
    case BoxSymbol::Close:
        c.Line(m - reach, m - reach, m + reach, m + reach, s * 0.13, ink);
        c.Line(m + reach, m - reach, m - reach, m + reach, s * 0.13, ink);
        break;
    case BoxSymbol::Handler:
        c.Rect(m - reach - 0.5, m - 0.75, m + reach + 0.5, m + 0.75, ink);
        break;
    case BoxSymbol::Zoom:
        // A small window inside the box, at its top left: the smaller of the two sizes.
        c.Frame(int(s * 0.25), int(s * 0.25), int(s * 0.62 + 0.5), int(s * 0.62 + 0.5), ink);
        c.Frame(int(s * 0.25), int(s * 0.25), int(s - s * 0.25 + 0.5), int(s - s * 0.25 + 0.5), ink);
        break;
    }
    return c;
}

// The grow box's pictures. 400, tiled when several edges resize: a 4 x 4 piece of
// diagonal ridges. 401 to 404, drawn once when one edge alone resizes: an arrow toward the
// bottom, the top, the right or the left edge, 8 x 8.
Canvas GrowPattern()
{
    Canvas c(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int d = (x + y) % 4;
            c.Set(x, y, d == 0 ? kWhite : d == 2 ? Rgb(102, 102, 102) : kFace);
        }
    return c;
}

Canvas GrowArrow(int dx, int dy)
{
    Canvas c(8, 8);
    c.Rect(0, 0, 8, 8, kFace);
    // The arrow points along (dx, dy): a triangle whose tip touches that edge.
    c.Fill([dx, dy](double x, double y) {
        const double along = (x - 4) * dx + (y - 4) * dy;    // toward the tip, -4 .. 4
        const double across = std::fabs((x - 4) * dy - (y - 4) * dx);
        return along >= -2.5 && along <= 3.5 && across <= (3.5 - along) * 0.75;
    }, kBlack);
    return c;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: FrameworkImages OUTPUT.rsrcdef\n");
        return 2;
    }
    std::string out =
        "# Made by Resources/Framework/FrameworkImages.cpp at build time; edit that program, not this.\n\n";
    out += Argb(17, "placeholder", Placeholder());
    out += Argb(5005, "radio selected", Radio(kWhite, kShadow, true, kBlack));
    out += Argb(5006, "radio", Radio(kWhite, kShadow, false, kBlack));
    out += Argb(5007, "radio pressed", Radio(Rgb(160, 160, 160), kBlack, false, kBlack));
    out += Argb(5003, "radio dimmed", Radio(kFace, kDimmed, false, kDimmed));
    out += Argb(5008, "check mark", CheckMark());
    out += Pict(5010, "check dimmed", DimmedFace());
    out += Argb(60, "close box", TitleBox(13, BoxSymbol::Close, false));
    out += Argb(61, "close box pressed", TitleBox(13, BoxSymbol::Close, true));
    out += Argb(62, "handler box", TitleBox(13, BoxSymbol::Handler, false));
    out += Argb(63, "handler box pressed", TitleBox(13, BoxSymbol::Handler, true));
    out += Argb(64, "zoom box", TitleBox(13, BoxSymbol::Zoom, false));
    out += Argb(65, "zoom box pressed", TitleBox(13, BoxSymbol::Zoom, true));
    out += Argb(66, "palette close box", TitleBox(10, BoxSymbol::Close, false));
    out += Argb(67, "palette close box pressed", TitleBox(10, BoxSymbol::Close, true));
    out += Argb(68, "palette handler box", TitleBox(10, BoxSymbol::Handler, false));
    out += Argb(69, "palette handler box pressed", TitleBox(10, BoxSymbol::Handler, true));
    out += Argb(70, "palette zoom box", TitleBox(10, BoxSymbol::Zoom, false));
    out += Argb(71, "palette zoom box pressed", TitleBox(10, BoxSymbol::Zoom, true));
    out += Pict(400, "grow pattern", GrowPattern());
    out += Pict(401, "grow bottom", GrowArrow(0, 1));
    out += Pict(402, "grow top", GrowArrow(0, -1));
    out += Pict(403, "grow right", GrowArrow(1, 0));
    out += Pict(404, "grow left", GrowArrow(-1, 0));
    out += Argb(130, "cancel", CancelIcon());
    out += Argb(131, "ok", OKIcon());
    out += Argb(140, "note", NoteIcon());
    out += Argb(141, "assertion", StopIcon());
    out += Argb(142, "question", QuestionIcon());
    out += Pict(14, "progress fill", BarFill());
    out += Argb(2000, "CheckBox", PaletteCheckBox());
    out += Argb(2002, "Popup", PalettePopup());
    out += Argb(2003, "ColorButton", PaletteColorButton());
    out += Argb(2004, "ColorSlider", PaletteColorSlider());
    out += Argb(2005, "Divider", PaletteDivider());
    out += Argb(2006, "EditText", PaletteEditText());
    out += Argb(2007, "Group", PaletteGroup());
    out += Argb(2008, "PictureBox", PalettePicture());
    out += Argb(2009, "PushButton", PaletteButton(Color{0, 0, 0, 0}, false));
    out += Argb(2010, "RadioButtonSet", PaletteRadio());
    out += Argb(2012, "StaticText", PaletteText());
    out += Argb(2013, "TabControl", PaletteTabs());
    out += Argb(2014, "Window", PaletteWindow());
    out += Argb(2015, "Branch", PaletteBranch());
    out += Argb(2016, "OKButton", PaletteButton(Rgb(30, 130, 40), false));
    out += Argb(2017, "CancelButton", PaletteButton(Rgb(190, 35, 35), true));
    out += Pict(900, "RGB picker", PickerRGB());
    out += Pict(901, "HSV picker", PickerHSV());
    out += Pict(902, "CMYK picker", PickerCMYK());
    out += Pict(903, "Mixer picker", PickerMixer());
    out += Pict(904, "Swatch picker", PickerSwatch());
    out += Pict(905, "picker insertion marker", PickerMarker());
    out += Argb(700, "popup arrow", PopupArrow());
    out += Argb(710, "triangle open", Triangle(0, false));
    out += Argb(711, "triangle closed", Triangle(1, false));
    out += Argb(712, "triangle open pressed", Triangle(0, true));
    out += Argb(713, "triangle closed pressed", Triangle(1, true));
    out += Argb(714, "triangle turning", Triangle(2, false));
    out += Argb(720, "mark", ColumnMark());
    out += Argb(721, "check", ColumnCheck());
    out += Argb(722, "choice", ColumnChoice());
    out += Crsr(1000, "help", HelpCursor(), 1, 1);
    out += Crsr(10001, "open hand", Hand(false), 8, 8);
    out += Crsr(10002, "closed hand", Hand(true), 8, 8);
    out += Crsr(11001, "swatch pick", Dropper(0), 14, 1);
    out += Crsr(11002, "swatch add", Dropper(1), 14, 1);
    out += Crsr(11003, "swatch remove", Dropper(-1), 14, 1);

    const std::string temporary = std::string(argv[1]) + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "%s: the file cannot be written\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "%s: the file cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}

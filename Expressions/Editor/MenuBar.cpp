/*
 * Builds the editor's menu bar and paints its banner, about, gear and status pictures in memory,
 * so no image files are needed. A picture starts as a white Canvas, may take strokes, a gear or
 * dot-font text, and becomes a bitmap by one of two routes: FromXpm with a short palette, FromRgb
 * without one. The two picture functions choose by index and answer wxNullBitmap for an index they
 * do not know. Nothing is cached between calls.
 */
#include "MenuBar.h"

#include <wx/image.h>
#include <wx/menu.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "EditorIds.h"

// Each menu is filled and then appended to the bar, which owns it from then on; a submenu likewise
// belongs to the menu it is appended to. In an item's text the part after the tab is its
// accelerator.
wxMenuBar* MyMenuBarFunc() {
  wxMenuBar* bar = new wxMenuBar;

  wxMenu* file = new wxMenu;
  file->Append(wxID_OPEN, "Open...\tCtrl-O", "Open Expression");
  file->Append(ID_MENU_INSERT, "Insert...\tCtrl-I", "Insert Expression");
  file->Append(ID_MENU_REVERT, "Revert\tCtrl-R", "Load last Expression");
  file->AppendSeparator();
  file->Append(wxID_SAVE, "Save\tCtrl-S", "Save Expression");
  file->Append(wxID_SAVEAS, "Save As...\tShift-Ctrl-S", "Save Expression again");
  file->AppendSeparator();
  file->Append(ID_MENU_COMPILE, "Compile\tCtrl-K", "", wxITEM_CHECK);
  file->Append(ID_MENU_COMPILE_AS, "Compile As...\tShift-Ctrl-K", "");
  bar->Append(file, "File");

  wxMenu* edit = new wxMenu;
  edit->Append(wxID_UNDO, "Undo\tCtrl-Z", "Undo last Change");
  edit->Append(wxID_REDO, "Redo\tCtrl-R", "Redo last Change");
  edit->AppendSeparator();
  edit->Append(wxID_CUT, "Cut\tCtrl-X", "Cut selected Text");
  edit->Append(wxID_COPY, "Copy\tCtrl-C", "Copy selected Text");
  edit->Append(wxID_PASTE, "Paste\tCtrl-P", "Paste Text");
  edit->AppendSeparator();
  edit->Append(wxID_SELECTALL, "Select All\tCtrl-A", "Select entire Expression");
  edit->AppendSeparator();
  edit->Append(ID_MENU_FIND, "Find...\tCtrl-F", "");
  bar->Append(edit, "Edit");

  wxMenu* functions = new wxMenu;
  const char* groups[] = {"Limit Functions",      "Exponential Functions", "Trigonometric Functions",
                          "Random Functions",     "Vector Functions",      "Other Math Functions",
                          "Curve Functions",      "Utility Functions",     "Create Functions"};
  // The groups take consecutive ids, ID_MENU_LIMIT_FUNCTIONS + 0 to + 8, so the ids and the order
  // of the groups must change together. The submenus start empty.
  for (int i = 0; i < 9; ++i) functions->Append(ID_MENU_LIMIT_FUNCTIONS + i, groups[i], new wxMenu, "");
  bar->Append(functions, "Functions");

  wxMenu* help = new wxMenu;
  help->Append(ID_MENU_MANUAL, "Manual\tF10", "");
  help->Append(wxID_ABOUT, "About Ravlex...", "");
  help->Append(ID_MENU_BUGREPORT, "Report a Bug", "");
  bar->Append(help, "RV-Help");
  return bar;
}

namespace {

// A small raster of 0xRRGGBB pixels, with what the pictures are drawn of.
struct Canvas {
  int width, height;
  std::vector<uint32_t> pixels;
  Canvas(int w, int h, uint32_t background) : width(w), height(h), pixels(size_t(w) * h, background) {}
  // Pixels outside the raster are dropped here, so the drawing methods may run over an edge
  // without checking.
  void Set(int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = colour;
  }
  // A stroke from (x0, y0) to (x1, y1) of the given thickness.
  void Line(double x0, double y0, double x1, double y1, double thickness, uint32_t colour) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The pixel's centre is projected onto the stroke: t is 0 at the start and 1 at the end.
        // Clamping t measures the distance beyond an end from that end, which rounds the caps. The
        // two ends must differ, since their squared distance is the divisor.
        double dx = x1 - x0, dy = y1 - y0, px = x + 0.5 - x0, py = y + 0.5 - y0;
        double t = (px * dx + py * dy) / (dx * dx + dy * dy);
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        double ex = px - t * dx, ey = py - t * dy;
        if (ex * ex + ey * ey <= thickness * thickness / 4) Set(x, y, colour);
      }
  }
  // A gear wheel of that outer radius with a hole.
  void Gear(double cx, double cy, double radius, uint32_t colour) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::sqrt(dx * dx + dy * dy);
        double a = std::atan2(dy, dx);
        // cos(8a) runs through eight periods in a full turn, which gives eight teeth; the
        // threshold 0.2 makes a tooth a little narrower than a gap. With radius 15 the teeth reach
        // 15, the gaps 11.7 and the hole 4.5.
        bool tooth = std::cos(8 * a) > 0.2;
        double outer = tooth ? radius : radius * 0.78;
        if (r <= outer && r >= radius * 0.3) Set(x, y, colour);
      }
  }
  // Text in a 5 x 7 dot font, each dot scale x scale pixels.
  void Text(int x, int y, const std::string& text, int scale, uint32_t colour);
  wxImage Image() const {
    wxImage image(width, height);
    // GetData answers the image's own buffer, three bytes a pixel in the same row order as pixels,
    // so writing here fills the image and nothing has to be freed.
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < pixels.size(); ++i) {
      rgb[3 * i] = uint8_t(pixels[i] >> 16);
      rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
      rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    return image;
  }
};

// Rows of five dots, top first, bit 4 the left one.
struct Glyph {
  char c;
  uint8_t rows[7];
};
const Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 25, 21, 19, 17, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'0', {14, 17, 19, 21, 25, 17, 14}}, {'3', {30, 1, 1, 14, 1, 1, 30}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
};

void Canvas::Text(int x, int y, const std::string& text, int scale, uint32_t colour) {
  // A character that kFont lacks, such as the space, draws nothing but still moves x on.
  for (char c : text) {
    for (const Glyph& g : kFont) {
      if (g.c != c) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g.rows[row] & (16 >> col))
            for (int sy = 0; sy < scale; ++sy)
              for (int sx = 0; sx < scale; ++sx) Set(x + col * scale + sx, y + row * scale + sy, colour);
    }
    // Five dot columns and an empty one: at scale 4 a character takes 24 pixels.
    x += 6 * scale;
  }
}

constexpr uint32_t kWhite = 0xFFFFFF;

// A picture as an XPM text of its palette (at most 16 colours, one character each), read
// back by the toolkit's XPM reader.
wxBitmap FromXpm(const Canvas& canvas, const std::vector<uint32_t>& palette) {
  const char keys[] = "abcdefghijklmnop";
  std::vector<std::string> lines;
  // The XPM header gives width, height, number of colours and characters per pixel; the banner's
  // is "351 32 16 1".
  lines.push_back(std::to_string(canvas.width) + " " + std::to_string(canvas.height) + " " +
                  std::to_string(palette.size()) + " 1");
  for (size_t i = 0; i < palette.size(); ++i) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%06X", unsigned(palette[i]));
    lines.push_back(std::string(1, keys[i]) + " c " + colour);
  }
  for (int y = 0; y < canvas.height; ++y) {
    std::string row;
    for (int x = 0; x < canvas.width; ++x) {
      uint32_t p = canvas.pixels[size_t(y) * canvas.width + x];
      // The search stops at the last entry, so a colour missing from the palette is written with
      // the last key.
      size_t k = 0;
      while (k + 1 < palette.size() && palette[k] != p) ++k;
      row += keys[k];
    }
    lines.push_back(row);
  }
  // The pointers are taken only once lines is complete, since a growing vector moves its strings;
  // lines must then live until the bitmap is built.
  std::vector<const char*> xpm;
  for (const std::string& l : lines) xpm.push_back(l.c_str());
  return wxBitmap(xpm.data());
}

wxBitmap FromRgb(const Canvas& canvas) { return wxBitmap(canvas.Image()); }

// The banner's light grey-blue and its shades, white first.
std::vector<uint32_t> BannerPalette() {
  std::vector<uint32_t> palette;
  for (int i = 0; i < 16; ++i) {
    // The parts fall evenly from 255 at i = 0 to 150, 170 and 205 at i = 15, in whole numbers:
    // entry 6 is 213, 221, 235.
    int r = 255 - i * (255 - 150) / 15, g = 255 - i * (255 - 170) / 15, b = 255 - i * (255 - 205) / 15;
    palette.push_back(uint32_t(r << 16 | g << 8 | b));
  }
  return palette;
}

}  // namespace

wxBitmap MyInterfaceBitmapsFunc(unsigned index) {
  switch (index) {
    case 0: {
      std::vector<uint32_t> palette = BannerPalette();
      Canvas c(351, 32, kWhite);
      c.Text(9, 3, "RAVLEX", 4, palette[6]);  // a shadow, one shade lighter
      c.Text(8, 2, "RAVLEX", 4, palette[15]);
      return FromXpm(c, palette);
    }
    case 1: {
      Canvas c(400, 32, kWhite);
      return FromXpm(c, {kWhite});
    }
    case 2: {
      Canvas c(272, 94, kWhite);
      c.Text(64, 10, "RAVLEX", 4, 0x96AACD);
      c.Text(40, 54, "EXPRESSIONS FOR", 2, 0x404040);
      c.Text(46, 74, "ANIMATION V3.0", 2, 0x404040);
      return FromRgb(c);
    }
    case 3: {
      Canvas c(32, 32, kWhite);
      c.Gear(16, 16, 15, 0x6070A0);
      return FromRgb(c);
    }
    default: return wxNullBitmap;
  }
}

wxBitmap MyStatusBitmapsFunc(unsigned index) {
  // White has to stay the background, as executeButtonStatus masks it out; a picture drawn with
  // white would get holes there.
  Canvas c(26, 26, kWhite);
  switch (index) {
    case 0:
      c.Line(6, 6, 20, 20, 4, 0xD01010);
      c.Line(20, 6, 6, 20, 4, 0xD01010);
      break;
    case 1:
      c.Line(5, 14, 11, 20, 4, 0x10A020);
      c.Line(11, 20, 21, 6, 4, 0x10A020);
      break;
    case 2:
      c.Line(5, 14, 11, 20, 4, 0x909090);
      c.Line(11, 20, 21, 6, 4, 0x909090);
      break;
    case 3: c.Gear(13, 13, 12, 0xB0763A); break;
    default: return wxNullBitmap;
  }
  return FromRgb(c);
}

// Paints the default background picture, a dusk sky over layered mountains,
// and writes it as a 24-bit BMP: make_default_picture <output.bmp>.
// The keys sit on the left and along the bottom, so the glow, the moon and
// the brighter stars keep to the upper right, and the ground is dark.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "picture/bmp_writer.h"

namespace {

struct Rgb {
  double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Add(Rgb a, Rgb b, double k) { return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k}; }
double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double Smooth(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
Rgb Hex(std::uint32_t c) { return {(c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0}; }

// A small deterministic generator, so that every build paints the same.
struct Random {
  std::uint64_t state;
  double Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return double(state >> 11) / double(1ull << 53);
  }
};

// Smooth 1-D value noise.
double Noise(double x, std::uint32_t seed) {
  auto hash = [seed](std::int64_t i) {
    std::uint64_t h = std::uint64_t(i) * 0x9E3779B97F4A7C15ull ^ seed * 0xD1B54A32D192ED03ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
  };
  double f = std::floor(x), t = x - f;
  t = t * t * (3 - 2 * t);
  return hash(std::int64_t(f)) * (1 - t) + hash(std::int64_t(f) + 1) * t;
}

// Height of a ridge at column x: ridged noise (sharp peaks, rounded
// valleys) in a few octaves over a base line.
double Ridge(double x, double base, double amplitude, double scale, std::uint32_t seed) {
  double h = 0, a = 1, f = 1, total = 0;
  for (int octave = 0; octave < 6; ++octave) {
    double n = 1 - std::abs(2 * Noise(x * f / scale, seed + octave) - 1);
    h += (octave < 2 ? n * n : n - 0.5) * a;
    total += a;
    a *= 0.38;
    f *= 2.3;
  }
  return base - h / total * 2 * amplitude;
}

constexpr int kW = kBackgroundWidth, kH = kBackgroundHeight;

// The sky without stars: night above, dusk at the horizon, the glow
// gathered to the right where no keys are.
Rgb Sky(double x, double y) {
  const Rgb top = Hex(0x060918), upper = Hex(0x121538), middle = Hex(0x2c1f4f), low = Hex(0x5a2a5c),
            horizon = Hex(0xc0604a);
  double t = y / kH;
  Rgb c = t < 0.35  ? Mix(top, upper, t / 0.35)
          : t < 0.6 ? Mix(upper, middle, (t - 0.35) / 0.25)
                    : Mix(middle, low, Clamp01((t - 0.6) / 0.15));
  // The glow: a warm ellipse low on the right.
  double dx = (x - 300) / 190, dy = (y - 215) / 70;
  double glow = std::exp(-(dx * dx + dy * dy) * 1.6);
  c = Mix(c, horizon, glow * 0.85);
  return c;
}

// Brightness falls off with depth, colours shift to blue toward the viewer.
struct Layer {
  double base, amplitude, scale;
  std::uint32_t seed;
  Rgb top, bottom;  // colour at the ridge line and further down
  double rim;       // warm light on the ridge line toward the glow
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
    return 2;
  }
  std::vector<Rgb> img(std::size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) img[std::size_t(y) * kW + x] = Sky(x + 0.5, y + 0.5);

  // Stars: many faint, a few bright; fewer and dimmer over the keys and near
  // the horizon, where the glow washes them out.
  Random rng{20240601};
  for (int i = 0; i < 420; ++i) {
    double x = rng.Next() * kW, y = std::pow(rng.Next(), 1.4) * 215;
    double b = std::pow(rng.Next(), 3.0) * 0.9 + 0.08;
    double overKeys = (x > 10 && x < 218 && y > 84) ? 0.35 : 1.0;
    b *= overKeys * (1 - Smooth(120, 215, y));
    double size = 0.55 + b * 0.9;
    Rgb tint = rng.Next() < 0.25 ? Hex(0xffe2c0) : rng.Next() < 0.5 ? Hex(0xc8d8ff) : Hex(0xffffff);
    for (int py = int(y) - 3; py <= int(y) + 3; ++py)
      for (int px = int(x) - 3; px <= int(x) + 3; ++px) {
        if (px < 0 || py < 0 || px >= kW || py >= kH) continue;
        double d2 = (px + 0.5 - x) * (px + 0.5 - x) + (py + 0.5 - y) * (py + 0.5 - y);
        double k = b * (std::exp(-d2 / (size * size * 0.5)) + 0.12 * b * std::exp(-d2 / 4.0));
        Rgb& p = img[std::size_t(py) * kW + px];
        p = Add(p, tint, k);
      }
  }

  // A thin crescent moon with a soft halo, right of the keys.
  const double mx = 318, my = 128, mr = 13;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double dx = x + 0.5 - mx, dy = y + 0.5 - my;
      double d = std::sqrt(dx * dx + dy * dy);
      Rgb& p = img[std::size_t(y) * kW + x];
      p = Add(p, Hex(0xffe7c4), 0.10 * std::exp(-d * d / (2 * 38.0 * 38.0)));
      double lit = Clamp01(mr - d + 0.5);
      double sx = dx - 5.5, sy = dy + 3.0;  // the shadowing disc
      double shade = Clamp01(mr * 0.92 - std::sqrt(sx * sx + sy * sy) + 0.5);
      double k = lit * (1 - shade);
      p = Mix(p, Hex(0xfff1d6), k * 0.95);
    }

  const Layer layers[] = {
      {200, 42, 90, 11, Hex(0x3d2e5e), Hex(0x2a2248), 0.35},
      {228, 34, 70, 23, Hex(0x221b3d), Hex(0x17142c), 0.22},
      {258, 26, 55, 37, Hex(0x100e20), Hex(0x0a0914), 0.12},
      {284, 14, 40, 51, Hex(0x06060d), Hex(0x040409), 0.05},
  };
  for (const Layer& layer : layers) {
    for (int x = 0; x < kW; ++x) {
      double ridge = Ridge(x + 0.5, layer.base, layer.amplitude, layer.scale, layer.seed);
      double towardGlow = std::exp(-std::pow((x - 300) / 150.0, 2));
      for (int y = 0; y < kH; ++y) {
        double cover = Clamp01(y + 0.5 - ridge + 0.5);  // anti-aliased edge
        if (cover <= 0) continue;
        double depth = Clamp01((y - ridge) / 60);
        Rgb c = Mix(layer.top, layer.bottom, depth);
        c = Add(c, Hex(0xd07050), layer.rim * towardGlow * std::exp(-(y - ridge) / 3.0));
        Rgb& p = img[std::size_t(y) * kW + x];
        p = Mix(p, c, cover);
      }
    }
    // Mist in the valley in front of each layer but the nearest.
    if (layer.base < 270)
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          double m = std::exp(-std::pow((y - (layer.base + 6)) / 8.0, 2)) *
                     (0.5 + 0.5 * Noise(x / 40.0, layer.seed + 99)) * 0.11;
          Rgb& p = img[std::size_t(y) * kW + x];
          p = Mix(p, Hex(0x6a5478), m);
        }
  }

  // To 8 bits a channel, with a touch of noise against banding.
  Raster raster(24);
  Random dither{7};
  for (std::size_t i = 0; i < img.size(); ++i) {
    auto channel = [&](double v) {
      return std::uint32_t(std::clamp(v * 255 + dither.Next() - 0.5, 0.0, 255.0) + 0.5);
    };
    raster.pixels[i] = channel(img[i].r) << 16 | channel(img[i].g) << 8 | channel(img[i].b);
  }

  const std::vector<std::uint8_t> bytes = EncodeBmp(raster);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}

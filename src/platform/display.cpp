#include "platform/display.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/blit_math.h"
#include "platform/errors.h"
#include "platform/png.h"

namespace {
struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

constexpr int kWindowX = 376, kWindowY = 233;  // where the window opens
const char* const kCaption = "Тумики... Loading... :)";

struct Display {
  int headless = -1;  // -1: not decided yet
  bool started = false;
  bool initialized = false;
  bool fullscreen = false;
  int saved_x = kWindowX, saved_y = kWindowY;
  int flips = 0;
  int presents = 0;
  Surface back{SCREEN_W, SCREEN_H};
  // SDL's software renderer: the window keeps what was drawn into it, so the
  // borders around a scaled picture are cleared only when the window changed.
  bool software = false;
  // The window must be drawn again whatever the picture (shown, exposed,
  // resized, a new texture).
  bool stale = true;
  Surface shown{SCREEN_W, SCREEN_H};  // the picture on the screen
  std::function<void()> on_initialize, on_finalize;
  std::function<void(Surface&)> overlay;
  // Destroyed in reverse order: texture, renderer, window.
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture;
};
Display& d() {
  static Display s;
  return s;
}

void sdl_fail(const char* what) { report_error(std::string(what) + ": " + SDL_GetError()); }

// 32-bit, filled by our own widening: SDL's software renderer scales it to
// the window without converting, and every renderer shows the same colours.
bool make_texture() {
  Display& s = d();
  s.texture.reset(
      SDL_CreateTexture(s.renderer.get(), SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H));
  if (!s.texture) sdl_fail("SDL_CreateTexture");
  s.stale = true;
  return s.texture != nullptr;
}

// A GPU the kernel offers: without one no renderer is accelerated, and
// trying the OpenGL one would only load a software rasteriser.
bool has_gpu_device() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

// An OpenGL renderer drawing on the CPU (Mesa's llvmpipe, softpipe, swrast)
// costs far more than SDL's own software renderer.
bool rasterises_in_software(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
  if (std::string_view(info.name).rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = get_string ? get_string(0x1F01) : nullptr;  // GL_RENDERER
  if (!text) return false;
  std::string name(reinterpret_cast<const char*>(text));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

SDL_Renderer* software_renderer(SDL_Window* w) {
  // The window's own framebuffer (shared memory on X11), not one more
  // OpenGL texture behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software")
      return SDL_CreateRenderer(w, i, SDL_RENDERER_SOFTWARE);
  }
  SDL_SetError("SDL has no software renderer");
  return nullptr;
}

// The display path by what the machine has: a renderer that the GPU
// accelerates, else SDL's software renderer. A renderer named in
// SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* make_renderer(SDL_Window* w, bool* software) {
  SDL_Renderer* r = nullptr;
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (named && std::string_view(named) != "software") {
    r = SDL_CreateRenderer(w, -1, 0);
  } else if (!named && has_gpu_device()) {
    r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (r && rasterises_in_software(r)) {
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
  }
  if (!r) r = software_renderer(w);
  SDL_RendererInfo info;
  *software = r && SDL_GetRendererInfo(r, &info) == 0 && std::string_view(info.name) == "software";
  return r;
}

// Window changes that lose or resize what the window shows.
int watch_window(void*, SDL_Event* e) {
  if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET) d().stale = true;
  if (e->type != SDL_WINDOWEVENT) return 0;
  switch (e->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: d().stale = true; break;
    default: break;
  }
  return 0;
}

// The picture into the renderer's frame: widened into the texture, then
// copied (scaled) over the window.
bool render_picture(const Surface& picture) {
  Display& s = d();
  if (!s.texture && !make_texture()) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(s.texture.get(), nullptr, &pixels, &pitch) != 0) {
    sdl_fail("SDL_LockTexture");
    s.texture.reset();  // a lost device: made again at the next flip
    return false;
  }
  for (int y = 0; y < SCREEN_H; ++y)
    rgb565_to_xrgb8888(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch), picture.row(y),
                       SCREEN_W);
  SDL_UnlockTexture(s.texture.get());
  if (!s.software || s.stale) {
    if (SDL_SetRenderDrawColor(s.renderer.get(), 0, 0, 0, 255) != 0) sdl_fail("SDL_SetRenderDrawColor");
    if (SDL_RenderClear(s.renderer.get()) != 0) sdl_fail("SDL_RenderClear");
  }
  if (SDL_RenderCopy(s.renderer.get(), s.texture.get(), nullptr, nullptr) != 0) {
    sdl_fail("SDL_RenderCopy");
    return false;
  }
  return true;
}

bool same_picture(const Surface& a, const Surface& b) {
  return std::memcmp(a.pixels(), b.pixels(), size_t{SCREEN_W} * SCREEN_H * 2) == 0;
}
}  // namespace

void display_use_headless(bool on) { d().headless = on ? 1 : 0; }

bool display_is_headless() {
  Display& s = d();
  if (s.headless < 0) {
    const char* v = std::getenv("SHOOTER_HEADLESS");
    s.headless = (v && std::strcmp(v, "1") == 0) ? 1 : 0;
  }
  return s.headless == 1;
}

bool display_start(std::string* error) {
  Display& s = d();
  if (s.started) return true;
  if (!display_is_headless()) {
    auto fail = [&](const char* what) {
      if (error) *error = std::string(what) + ": " + SDL_GetError();
      s.texture.reset();
      s.renderer.reset();
      s.window.reset();
      return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL_InitSubSystem(video)");
    s.window.reset(SDL_CreateWindow(kCaption, kWindowX, kWindowY, SCREEN_W, SCREEN_H, SDL_WINDOW_SHOWN));
    if (!s.window) return fail("SDL_CreateWindow");
    s.renderer.reset(make_renderer(s.window.get(), &s.software));
    if (!s.renderer) return fail("SDL_CreateRenderer");
    if (SDL_RenderSetLogicalSize(s.renderer.get(), SCREEN_W, SCREEN_H) != 0) sdl_fail("SDL_RenderSetLogicalSize");
    if (!make_texture()) return fail("SDL_CreateTexture");
    SDL_AddEventWatch(watch_window, nullptr);
    SDL_StartTextInput();
  }
  s.started = true;
  s.flips = 0;
  s.stale = true;
  display_initialize();
  return true;
}

void display_stop() {
  Display& s = d();
  if (!s.started) return;
  display_finalize();
  if (s.window) SDL_DelEventWatch(watch_window, nullptr);
  s.texture.reset();
  s.renderer.reset();
  s.window.reset();
  if (!display_is_headless()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.started = false;
  s.fullscreen = false;
}

Surface& back_buffer() { return d().back; }

bool display_can_draw() { return d().initialized; }

void display_flip() {
  Display& s = d();
  if (s.overlay) s.overlay(s.back);
  ++s.flips;
  if (display_is_headless() || !s.renderer) return;
  // The menu draws the same picture frame after frame: the screen has it.
  if (!s.stale && same_picture(s.back, s.shown)) return;
  if (!render_picture(s.back)) return;
  SDL_RenderPresent(s.renderer.get());
  ++s.presents;
  s.shown = s.back;
  s.stale = false;
}

std::vector<uint32_t> display_screen_pixels(int* w, int* h) {
  Display& s = d();
  *w = *h = 0;
  if (!s.renderer || SDL_GetRendererOutputSize(s.renderer.get(), w, h) != 0 || !render_picture(s.shown)) return {};
  std::vector<uint32_t> out(static_cast<size_t>(*w) * *h);
  if (SDL_RenderReadPixels(s.renderer.get(), nullptr, SDL_PIXELFORMAT_XRGB8888, out.data(), *w * 4) != 0) {
    sdl_fail("SDL_RenderReadPixels");
    out.clear();
  }
  for (uint32_t& p : out) p |= 0xFF000000u;  // the unused byte, as each renderer leaves it
  return out;
}

void display_finalize() {
  Display& s = d();
  if (!s.initialized) return;
  if (s.on_finalize) run_guarded("display finalize", s.on_finalize);
  s.initialized = false;
}

void display_initialize() {
  Display& s = d();
  if (s.initialized) return;
  s.initialized = true;
  if (s.on_initialize) run_guarded("display initialize", s.on_initialize);
}

void display_set_overlay(std::function<void(Surface&)> draw) { d().overlay = std::move(draw); }

void display_set_hooks(std::function<void()> on_initialize, std::function<void()> on_finalize) {
  Display& s = d();
  s.on_initialize = std::move(on_initialize);
  s.on_finalize = std::move(on_finalize);
  // Hooks put into a display that is up already see its initialise now.
  if (s.initialized && s.on_initialize) run_guarded("display initialize", s.on_initialize);
}

std::string display_path_name() {
  SDL_RendererInfo info;
  if (!d().renderer || SDL_GetRendererInfo(d().renderer.get(), &info) != 0) return "headless";
  return info.name;
}

bool display_is_fullscreen() { return d().fullscreen; }

void display_set_fullscreen(bool on) {
  Display& s = d();
  if (on == s.fullscreen) return;
  if (s.window) {
    if (on) {
      // A borderless window over the whole display: it works with and without
      // a window manager (a fullscreen request that no manager serves would
      // leave the window small while the renderer draws for the desktop).
      SDL_GetWindowPosition(s.window.get(), &s.saved_x, &s.saved_y);
      SDL_Rect bounds;
      int index = SDL_GetWindowDisplayIndex(s.window.get());
      if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) {
        sdl_fail("SDL_GetDisplayBounds");
        return;
      }
      SDL_SetWindowBordered(s.window.get(), SDL_FALSE);
      SDL_SetWindowPosition(s.window.get(), bounds.x, bounds.y);
      SDL_SetWindowSize(s.window.get(), bounds.w, bounds.h);
      SDL_RaiseWindow(s.window.get());
    } else {
      SDL_SetWindowBordered(s.window.get(), SDL_TRUE);
      SDL_SetWindowSize(s.window.get(), SCREEN_W, SCREEN_H);
      SDL_SetWindowPosition(s.window.get(), s.saved_x, s.saved_y);
    }
  }
  s.fullscreen = on;
  s.stale = true;
}

void hide_system_cursor() {
  if (display_is_headless()) return;
  if (SDL_ShowCursor(SDL_DISABLE) < 0) sdl_fail("SDL_ShowCursor");
}

int display_flip_count() { return d().flips; }
int display_present_count() { return d().presents; }

bool display_save_png(const std::string& path, std::string* error) {
  const Surface& b = d().back;
  return write_png_rgb565(path, b.width(), b.height(), b.pixels(), error);
}
